// One-pixel lines: clipped to the clip rectangle by Cohen-Sutherland, then
// walked by Bresenham from the clipped first endpoint to the clipped second.
#include <algorithm>
#include <cstdlib>

#include "raster/blend.h"
#include "raster/shapes.h"

namespace {

enum Outcode { kLeft = 1, kRight = 2, kAbove = 4, kBelow = 8 };

int outcode(int32_t x, int32_t y, int32_t xmin, int32_t ymin, int32_t xmax, int32_t ymax) {
    int code = 0;
    if (x < xmin) code |= kLeft;
    else if (x > xmax) code |= kRight;
    if (y < ymin) code |= kAbove;
    else if (y > ymax) code |= kBelow;
    return code;
}

// Where the segment (a1, b1)-(a2, b2) meets the line b = `at`:
// a1 + (a2 - a1) * (at - b1) / (b2 - b1), truncated toward zero. Both
// differences can need 33 bits, so the product is formed in 128; the point
// lies between the endpoints, so the result fits in 32 bits.
int32_t cross(int32_t a1, int32_t a2, int32_t b1, int32_t b2, int32_t at) {
    const __int128 q = __int128{int64_t{a2} - a1} * (int64_t{at} - b1) / (int64_t{b2} - b1);
    return static_cast<int32_t>(a1 + static_cast<int64_t>(q));
}

// Bresenham from (x, y) to (x2, y2). Every pixel on the way lies in the
// bounding box of the endpoints, which the clipper put inside the clip
// rectangle, so no pixel needs a clip test.
template <bool Opaque>
void walk(const Canvas& c, int32_t x, int32_t y, int32_t x2, int32_t y2, uint32_t color) {
    const int32_t dx = std::abs(x2 - x), dy = std::abs(y2 - y);
    const int32_t sx = x < x2 ? 1 : -1, sy = y < y2 ? 1 : -1;
    const int64_t row_step = sy * int64_t{c.width};
    uint32_t* p = c.row(y) + x;
    int32_t err = dx - dy;
    for (;;) {
        if (Opaque) *p = color;
        else blend_pixel(p, color);
        if (x == x2 && y == y2) return;
        const int32_t e2 = 2 * err;
        if (e2 > -dy) {
            err -= dy;
            x += sx;
            p += sx;
        }
        if (e2 < dx) {
            err += dx;
            y += sy;
            p += row_step;
        }
    }
}

}  // namespace

bool clip_line(int32_t xmin, int32_t ymin, int32_t xmax, int32_t ymax, int32_t& x1, int32_t& y1, int32_t& x2,
               int32_t& y2) {
    int c1 = outcode(x1, y1, xmin, ymin, xmax, ymax);
    int c2 = outcode(x2, y2, xmin, ymin, xmax, ymax);
    for (;;) {
        if ((c1 | c2) == 0) return true;
        if ((c1 & c2) != 0) return false;
        // The first endpoint moves first; boundaries in the order above, below, right, left.
        const int c = c1 != 0 ? c1 : c2;
        int32_t x, y;
        if (c & kAbove) {
            if (y2 == y1) return false;
            x = cross(x1, x2, y1, y2, ymin);
            y = ymin;
        } else if (c & kBelow) {
            if (y2 == y1) return false;
            x = cross(x1, x2, y1, y2, ymax);
            y = ymax;
        } else if (c & kRight) {
            if (x2 == x1) return false;
            y = cross(y1, y2, x1, x2, xmax);
            x = xmax;
        } else {
            if (x2 == x1) return false;
            y = cross(y1, y2, x1, x2, xmin);
            x = xmin;
        }
        if (c1 != 0) {
            x1 = x;
            y1 = y;
            c1 = outcode(x1, y1, xmin, ymin, xmax, ymax);
        } else {
            x2 = x;
            y2 = y;
            c2 = outcode(x2, y2, xmin, ymin, xmax, ymax);
        }
    }
}

// Draws the line with both endpoints; every pixel is written exactly once.
void draw_line(Canvas& c, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t color) {
    if (!c.drawable()) return;
    const uint32_t a = color >> 24;
    if (a == 0) return;
    if (!clip_line(c.clip_x, c.clip_y, c.clip_right() - 1, c.clip_bottom() - 1, x1, y1, x2, y2)) return;
    if (y1 == y2) {
        // A horizontal walk visits exactly this run.
        fill_run(c.row(y1) + std::min(x1, x2), std::abs(x2 - x1) + 1, color);
        return;
    }
    if (a == 255) walk<true>(c, x1, y1, x2, y2, color);
    else walk<false>(c, x1, y1, x2, y2, color);
}
