// Small stateless helpers that games need often: a random integer in a
// range, the distance between two points and overlap tests. Plain functions
// with no engine object; none of them fails.
//
// Coordinates are 32-bit integers, but sums and differences are taken with
// enough bits that they never wrap, so extreme coordinates give true answers.
#pragma once

#include <cstdint>

// A random integer from `min_val` to `max_val`, both included, in either order.
int32_t random(int32_t min_val, int32_t max_val);

// Distance between two points, computed in single precision.
float distance(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

// True when the two rectangles share an area; touching edges do not count.
bool rect_overlap(int32_t x1, int32_t y1, int32_t w1, int32_t h1, int32_t x2, int32_t y2, int32_t w2, int32_t h2);

// True when the two circles overlap or touch.
bool circle_overlap(int32_t cx1, int32_t cy1, int32_t r1, int32_t cx2, int32_t cy2, int32_t r2);

// True when the point lies inside the rectangle (left and top edges inside,
// right and bottom edges outside).
bool point_in_rect(int32_t px, int32_t py, int32_t x, int32_t y, int32_t w, int32_t h);
