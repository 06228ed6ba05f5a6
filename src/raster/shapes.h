// The shapes: lines, rectangles, circles, ellipses and triangles, drawn into
// a Canvas inside its clip rectangle. Outlines write each pixel by the blend
// rule of `set_pixel`; fills write whole spans by the fill rule (alpha 255
// stores, alpha 0 writes nothing, anything else blends each pixel once).
#pragma once

#include <cstdint>

#include "raster/canvas.h"

// Lines and rectangles (lines.cpp, rects.cpp).

// Cohen-Sutherland: clips the segment to the inclusive box in place. Returns
// false when no part of it lies in the box.
bool clip_line(int32_t xmin, int32_t ymin, int32_t xmax, int32_t ymax, int32_t& x1, int32_t& y1, int32_t& x2,
               int32_t& y2);
void draw_line(Canvas& c, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t color);
void draw_rect(Canvas& c, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t color);
void fill_rect(Canvas& c, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t color);
// The outline behind `draw_rect`, without its size guard (the widgets call it
// with w >= 1 and h >= 1).
void stroke_rect(Canvas& c, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t color);

// Circles and ellipses (circles.cpp).
void draw_circle(Canvas& c, int32_t cx, int32_t cy, int32_t r, uint32_t color);
void fill_circle(Canvas& c, int32_t cx, int32_t cy, int32_t r, uint32_t color);
void draw_ellipse(Canvas& c, int32_t cx, int32_t cy, int32_t rx, int32_t ry, uint32_t color);
void fill_ellipse(Canvas& c, int32_t cx, int32_t cy, int32_t rx, int32_t ry, uint32_t color);

// Triangles (triangles.cpp).
void draw_triangle(Canvas& c, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3,
                   uint32_t color);
void fill_triangle(Canvas& c, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3,
                   uint32_t color);
