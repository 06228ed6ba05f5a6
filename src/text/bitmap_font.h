// The built-in 8x8 bitmap font: printable ASCII (bytes 32 … 126) drawn
// straight into a canvas without any font file. `draw_text` is also the
// renderer the widgets use for all their labels.
//
// Layout: every glyph byte advances the pen 8 pixels, "\n" returns to the
// starting x one line step lower (10 pixels unscaled), and every other byte
// (control characters, 127, each byte of a multi-byte UTF-8 sequence) is
// skipped without moving the pen. Only foreground pixels are written: alpha
// 255 stores the colour, alpha 0 writes nothing, anything else blends.
#pragma once

#include <cstdint>
#include <memory>

#include "raster/canvas.h"

constexpr int32_t kGlyphSize = 8;        // glyph cell width and height in pixels
constexpr int32_t kGlyphAdvance = 8;     // pen step per drawn character
constexpr int32_t kLineStep = 10;        // pen step per "\n", unscaled
constexpr int32_t kMaxGlyphScale = 1024; // largest scaled glyph width or height
constexpr int kFirstGlyph = 32;
constexpr int kLastGlyph = 126;

// One glyph per byte 32 … 126, in code order. Byte r is pixel row r (top row
// first); bit 7 is the leftmost column, a set bit is a foreground pixel.
extern const uint8_t kGlyphTable[kLastGlyph - kFirstGlyph + 1][kGlyphSize];

// The eight rows of byte b's glyph, or null when b has no glyph.
inline const uint8_t* glyph_rows(unsigned char b) {
    return (b >= kFirstGlyph && b <= kLastGlyph) ? kGlyphTable[b - kFirstGlyph] : nullptr;
}

// Scratch tables of the scaled renderer, owned by the engine: the source glyph
// row for each output row and the source column for each output column.
// Allocated by the first scaled call, kept until the engine's teardown.
struct TextScratch {
    std::unique_ptr<int32_t[]> scale_rows;
    std::unique_ptr<int32_t[]> scale_cols;

    // Allocates whichever table is missing; false if either could not be had.
    bool ensure();
    void release() {
        scale_rows.reset();
        scale_cols.reset();
    }
};

// Draws `text` (UTF-8, may be null) with its top-left corner at (x, y).
void draw_text(Canvas& c, int32_t x, int32_t y, const char* text, uint32_t color);

// Draws the signed decimal form of `number`.
void draw_number(Canvas& c, int32_t x, int32_t y, int32_t number, uint32_t color);

// Draws `text` with every glyph scaled to w x h pixels (nearest neighbour,
// each in 1 … 1024; other sizes draw nothing). The line step is h + h / 4.
void draw_text_scale(Canvas& c, TextScratch& scratch, int32_t x, int32_t y, const char* text, uint32_t color,
                     int32_t w, int32_t h);
