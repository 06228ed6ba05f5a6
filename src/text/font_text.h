// TrueType text: drawing and measuring lines in a font from the font cache.
//
// A text is cut into lines at every "\n" (one "\r" before it is dropped, so
// CRLF line ends work; a text ending in "\n" has an empty last line). Each
// non-empty line is rendered anti-aliased by SDL2_ttf and composited into the
// canvas inside the clip rectangle, each pixel by its own alpha: 0 leaves the
// pixel, 255 stores it, anything else blends. A colour whose alpha is 0 draws
// nothing at all. The next line starts one step lower: the height of the last
// rendered line, or the font height before any.
//
// A null text, a size outside 1 .. kMaxFontSize or no usable font draws
// nothing and measures 0. The measures need no window.
#pragma once

#include <cstdint>

#include "raster/canvas.h"
#include "text/font_cache.h"

// Draws `text` with its top-left corner at (x, y) in the font that `font_name`
// resolves to (null or "" for the default font) at `font_size` pixels.
void draw_text_font(Canvas& c, FontCache& fonts, int32_t x, int32_t y, const char* text, uint32_t color,
                    const char* font_name, int32_t font_size);

// The width of the widest line of `text`, in pixels.
int32_t get_text_width_font(FontCache& fonts, const char* text, const char* font_name, int32_t font_size);

// The number of lines of `text` (empty ones included) times the font height.
int32_t get_text_height_font(FontCache& fonts, const char* text, const char* font_name, int32_t font_size);
