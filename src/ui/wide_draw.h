// Drawing at 64-bit positions, for the widgets whose geometry is a sum or a
// product of caller values (list rows, tabs, menus placed on the screen):
// those are formed in 64 bits so that they never wrap around, and only what
// can reach the framebuffer is handed on to the 32-bit raster operations.
//
// Each helper gives exactly the pixels of its raster twin wherever the
// positions fit in 32 bits.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

#include "raster/canvas.h"
#include "raster/shapes.h"
#include "text/bitmap_font.h"

namespace wide {

constexpr int64_t kMin32 = std::numeric_limits<int32_t>::min();
constexpr int64_t kMax32 = std::numeric_limits<int32_t>::max();

inline bool fits32(int64_t v) { return v >= kMin32 && v <= kMax32; }

// Rounds a quotient toward minus infinity (C++ division truncates toward zero).
inline int64_t floor_div(int64_t a, int64_t b) {
    const int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// `fill_rect` for a rectangle given in 64 bits: only its part on the
// framebuffer is filled (the fill rule is per pixel, so cutting changes nothing).
inline void fill(Canvas& c, int64_t x, int64_t y, int64_t w, int64_t h, uint32_t color) {
    if (w <= 0 || h <= 0) return;
    const int64_t x0 = std::max<int64_t>(x, 0), x1 = std::min<int64_t>(x + w, c.width);
    const int64_t y0 = std::max<int64_t>(y, 0), y1 = std::min<int64_t>(y + h, c.height);
    if (x0 >= x1 || y0 >= y1) return;
    fill_rect(c, static_cast<int32_t>(x0), static_cast<int32_t>(y0), static_cast<int32_t>(x1 - x0),
              static_cast<int32_t>(y1 - y0), color);
}

// A horizontal `draw_line` from (x1, y) to (x2, y), either way round.
inline void hline(Canvas& c, int64_t x1, int64_t x2, int64_t y, uint32_t color) {
    const int64_t lo = std::min(x1, x2);
    fill(c, lo, y, std::max(x1, x2) - lo + 1, 1, color);
}

// A vertical `draw_line` from (x, y1) to (x, y2), either way round.
inline void vline(Canvas& c, int64_t x, int64_t y1, int64_t y2, uint32_t color) {
    const int64_t lo = std::min(y1, y2);
    fill(c, x, lo, 1, std::max(y1, y2) - lo + 1, color);
}

// `stroke_rect` (w, h >= 1): top and bottom rows, corners included, then the
// two sides between them; a box one pixel high or wide gets those pixels twice.
inline void outline(Canvas& c, int64_t x, int64_t y, int64_t w, int64_t h, uint32_t color) {
    const int64_t r = x + w - 1, b = y + h - 1;
    fill(c, x, y, w, 1, color);
    fill(c, x, b, w, 1, color);
    fill(c, x, y + 1, 1, h - 2, color);
    fill(c, r, y + 1, 1, h - 2, color);
}

// `draw_text` at a 64-bit pen position. A text whose start lies beyond the
// 32-bit range is far off the framebuffer: lines only run right and down
// from there, 8 and 10 pixels a step.
inline void text(Canvas& c, int64_t x, int64_t y, const char* t, uint32_t color) {
    if (!t || !*t || !fits32(x) || !fits32(y)) return;
    draw_text(c, static_cast<int32_t>(x), static_cast<int32_t>(y), t, color);
}

// The rows k = 0 … count - 1 of a column of rows, row k covering
// top + pitch * k … top + pitch * k + height - 1, that meet the band of
// framebuffer rows [band_top, band_bottom): returns them as [first, last).
struct Range {
    int64_t first = 0;
    int64_t last = 0;
};
inline Range rows_meeting(int64_t top, int64_t pitch, int64_t height, int64_t count, int64_t band_top,
                          int64_t band_bottom) {
    if (count <= 0 || band_top >= band_bottom) return {};
    const int64_t first = std::max<int64_t>(0, floor_div(band_top - height - top, pitch) + 1);
    const int64_t last = std::min<int64_t>(count, floor_div(band_bottom - top + pitch - 1, pitch));
    return first < last ? Range{first, last} : Range{};
}

}  // namespace wide
