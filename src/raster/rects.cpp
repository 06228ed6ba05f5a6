// Filled rectangles and rectangle outlines.
#include <algorithm>
#include <cstring>
#include <limits>

#include "raster/blend.h"
#include "raster/shapes.h"

namespace {

// Writes `color` by the blend rule into column x, rows y0 .. y1 - 1 (inside the clip).
void fill_column(const Canvas& c, int32_t x, int32_t y0, int32_t y1, uint32_t color) {
    uint32_t* p = c.row(y0) + x;
    const bool opaque = (color >> 24) == 255;
    for (int32_t k = y0; k < y1; ++k, p += c.width) {
        if (opaque) *p = color;
        else blend_pixel(p, color);
    }
}

}  // namespace

// Opaque: the first row is stored, the others are copies of it. Translucent:
// each row is one blended run (the whole rectangle, when it spans full rows).
void fill_rect(Canvas& c, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t color) {
    if (!c.drawable() || w <= 0 || h <= 0) return;
    const uint32_t a = color >> 24;
    if (a == 0) return;
    // The right and bottom edges are summed in 64 bits, so huge sizes clip instead of wrapping.
    const int32_t x0 = std::max(x, c.clip_x);
    const int32_t x1 = static_cast<int32_t>(std::min<int64_t>(int64_t{x} + w, c.clip_right()));
    const int32_t y0 = std::max(y, c.clip_y);
    const int32_t y1 = static_cast<int32_t>(std::min<int64_t>(int64_t{y} + h, c.clip_bottom()));
    if (x0 >= x1 || y0 >= y1) return;
    const int32_t n = x1 - x0;
    uint32_t* first = c.row(y0) + x0;
    if (a == 255) {
        store_run(first, n, color);
        const size_t bytes = static_cast<size_t>(n) * sizeof(uint32_t);
        for (int32_t k = y0 + 1; k < y1; ++k) std::memcpy(c.row(k) + x0, first, bytes);
        return;
    }
    if (n == c.width) {
        blend_run(first, n * (y1 - y0), color);
        return;
    }
    for (int32_t k = y0; k < y1; ++k) blend_run(c.row(k) + x0, n, color);
}

void draw_rect(Canvas& c, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t color) {
    if (w <= 0 || h <= 0) return;
    stroke_rect(c, x, y, w, h, color);
}

// Top and bottom edges as spans (corners included), then the two sides
// between them. A rectangle one pixel high or wide gets its pixels twice.
void stroke_rect(Canvas& c, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t color) {
    if (!c.drawable() || (color >> 24) == 0) return;
    const int64_t r = int64_t{x} + w - 1;
    const int64_t b = int64_t{y} + h - 1;
    fill_span(c, x, clamp32(r), y, color);
    fill_span(c, x, clamp32(r), clamp32(b), color);
    const int32_t k0 = clamp32(std::max<int64_t>(int64_t{y} + 1, c.clip_y));
    const int32_t k1 = clamp32(std::min<int64_t>(b, c.clip_bottom()));
    if (k0 >= k1) return;
    if (x >= c.clip_x && x < c.clip_right()) fill_column(c, x, k0, k1, color);
    if (r >= c.clip_x && r < c.clip_right()) fill_column(c, static_cast<int32_t>(r), k0, k1, color);
}
