// The bitmap font renderers. Both walk the text line by line: the visible
// glyph rows of a line and the visible columns of each glyph are computed
// once, then every glyph row is written as runs of set bits, so the inner
// loops hold no clip tests. Pen positions are kept in 64 bits: a text that
// runs far off the right or bottom edge stays off the canvas and never wraps
// around to reappear.
#include "text/bitmap_font.h"

#include "raster/blend.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

// Writes `n` pixels from `p`: stores the colour when opaque, else blends
// each (runs of a few pixels and more go through the vector blend).
template <bool Opaque>
inline void paint_run(uint32_t* p, int64_t n, uint32_t color) {
    if constexpr (Opaque) {
        for (int64_t i = 0; i < n; ++i) p[i] = color;
    } else if (n >= 4) {
        blend_run(p, static_cast<int32_t>(n), color);
    } else {
        for (int64_t i = 0; i < n; ++i) blend_pixel(p + i, color);
    }
}

// Calls f(first, length) for each run of set bits in the 8-bit `bits`,
// columns counted from bit 7 (column 0) down to bit 0 (column 7).
template <typename F>
inline void for_each_run(uint32_t bits, F f) {
    while (bits) {
        const int first = __builtin_clz(bits) - 24;  // leftmost set column
        const int length = __builtin_clz(~(bits << (first + 24)));  // ones from there on
        f(first, length);
        bits &= 0xFFu >> (first + length);
    }
}

// The first char after the end of the current line: the next "\n" or the
// terminating zero.
inline const unsigned char* line_end(const unsigned char* s) {
    const void* nl = std::strchr(reinterpret_cast<const char*>(s), '\n');
    return nl ? static_cast<const unsigned char*>(nl) : s + std::strlen(reinterpret_cast<const char*>(s));
}

// The unscaled renderer for one colour class (opaque or translucent).
template <bool Opaque>
void render_text(Canvas& c, int64_t x, int64_t y, const unsigned char* s, uint32_t color) {
    const int64_t left = c.clip_x, right = c.clip_right();
    const int64_t top = c.clip_y, bottom = c.clip_bottom();
    int64_t pen_y = y;
    for (;;) {
        // One line per pass; lines only move down, so the first line below
        // the clip rectangle ends the text.
        if (pen_y >= bottom) return;
        const int64_t r0 = std::max<int64_t>(0, top - pen_y);
        const int64_t r1 = std::min<int64_t>(kGlyphSize, bottom - pen_y);
        int64_t pen_x = x;
        if (r0 < r1) {
            for (; *s && *s != '\n'; ++s) {
                const uint8_t* glyph = glyph_rows(*s);
                if (!glyph) continue;
                const int64_t gx = pen_x;
                pen_x += kGlyphAdvance;
                if (gx >= right) {  // the rest of this line is off to the right
                    s = line_end(s);
                    break;
                }
                if (pen_x <= left) continue;
                // Mask off the glyph columns outside the clip rectangle.
                const int64_t c0 = std::max<int64_t>(0, left - gx);
                const int64_t c1 = std::min<int64_t>(kGlyphSize, right - gx);
                const uint32_t mask = (0xFFu >> c0) & (0xFFu << (kGlyphSize - c1));
                for (int64_t r = r0; r < r1; ++r) {
                    const uint32_t bits = glyph[r] & mask;
                    if (!bits) continue;
                    uint32_t* row = c.row(static_cast<int32_t>(pen_y + r));
                    for_each_run(bits, [&](int first, int length) { paint_run<Opaque>(row + (gx + first), length, color); });
                }
            }
        } else {
            s = line_end(s);  // the whole line is above the clip rectangle
        }
        if (*s != '\n') return;
        ++s;
        pen_y += kLineStep;
    }
}

// The scaled renderer. `rows[i]` is the glyph row shown in output row i;
// `col_start[k]` is the first output column showing glyph column k
// (col_start[8] = w), so a run of set glyph columns [a, b) becomes the output
// run [col_start[a], col_start[b]).
template <bool Opaque>
void render_text_scaled(Canvas& c, int64_t x, int64_t y, const unsigned char* s, uint32_t color, int32_t w, int32_t h,
                        const int32_t* rows, const int32_t* col_start) {
    const int64_t left = c.clip_x, right = c.clip_right();
    const int64_t top = c.clip_y, bottom = c.clip_bottom();
    const int64_t step = h + h / 4;
    int64_t pen_y = y;
    for (;;) {
        if (pen_y >= bottom) return;
        const int64_t i0 = std::max<int64_t>(0, top - pen_y);
        const int64_t i1 = std::min<int64_t>(h, bottom - pen_y);
        int64_t pen_x = x;
        if (i0 < i1) {
            for (; *s && *s != '\n'; ++s) {
                const uint8_t* glyph = glyph_rows(*s);
                if (!glyph) continue;
                const int64_t gx = pen_x;
                pen_x += w;
                if (gx >= right) {
                    s = line_end(s);
                    break;
                }
                if (pen_x <= left) continue;
                const int64_t j0 = std::max<int64_t>(0, left - gx);
                const int64_t j1 = std::min<int64_t>(w, right - gx);
                for (int64_t i = i0; i < i1; ++i) {
                    const uint32_t bits = glyph[rows[i]];
                    if (!bits) continue;
                    uint32_t* row = c.row(static_cast<int32_t>(pen_y + i));
                    for_each_run(bits, [&](int first, int length) {
                        const int64_t a = std::max<int64_t>(col_start[first], j0);
                        const int64_t b = std::min<int64_t>(col_start[first + length], j1);
                        if (a < b) paint_run<Opaque>(row + (gx + a), b - a, color);
                    });
                }
            }
        } else {
            s = line_end(s);
        }
        if (*s != '\n') return;
        ++s;
        pen_y += step;
    }
}

}  // namespace

bool TextScratch::ensure() {
    if (!scale_rows) scale_rows.reset(new (std::nothrow) int32_t[kMaxGlyphScale]);
    if (!scale_cols) scale_cols.reset(new (std::nothrow) int32_t[kMaxGlyphScale]);
    return scale_rows && scale_cols;
}

void draw_text(Canvas& c, int32_t x, int32_t y, const char* text, uint32_t color) {
    if (!text || !c.drawable()) return;
    const uint32_t alpha = color >> 24;
    if (alpha == 0) return;
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    if (alpha == 255) render_text<true>(c, x, y, s, color);
    else render_text<false>(c, x, y, s, color);
}

void draw_number(Canvas& c, int32_t x, int32_t y, int32_t number, uint32_t color) {
    char digits[32];
    std::snprintf(digits, sizeof digits, "%d", static_cast<int>(number));
    draw_text(c, x, y, digits, color);
}

void draw_text_scale(Canvas& c, TextScratch& scratch, int32_t x, int32_t y, const char* text, uint32_t color,
                     int32_t w, int32_t h) {
    if (!text || w < 1 || w > kMaxGlyphScale || h < 1 || h > kMaxGlyphScale) return;
    if (w == kGlyphSize && h == kGlyphSize) {
        draw_text(c, x, y, text, color);
        return;
    }
    if (!scratch.ensure()) return;  // out of memory: draw nothing, retry next call

    // Nearest-neighbour sampling, the source pixel taken at the top/left of
    // each output cell.
    int32_t* rows = scratch.scale_rows.get();
    int32_t* cols = scratch.scale_cols.get();
    for (int32_t i = 0; i < h; ++i) rows[i] = i * kGlyphSize / h;
    for (int32_t j = 0; j < w; ++j) cols[j] = j * kGlyphSize / w;

    const uint32_t alpha = color >> 24;
    if (!c.drawable() || !*text || alpha == 0) return;

    // The column table is non-decreasing, so each glyph column covers one
    // contiguous range of output columns (empty when w < 8 drops it).
    int32_t col_start[kGlyphSize + 1];
    int32_t j = 0;
    for (int32_t k = 0; k <= kGlyphSize; ++k) {
        while (j < w && cols[j] < k) ++j;
        col_start[k] = j;
    }

    const auto* s = reinterpret_cast<const unsigned char*>(text);
    if (alpha == 255) render_text_scaled<true>(c, x, y, s, color, w, h, rows, col_start);
    else render_text_scaled<false>(c, x, y, s, color, w, h, rows, col_start);
}
