// The colour picker, the tooltip, the label and the two etched separators.
// Apart from the picker's selection they hold no state and report nothing;
// none of them uses `active_id`.
#pragma once

#include <cstdint>

#include "raster/canvas.h"
#include "ui/widget_core.h"

// A 162-pixel wide grid of swatches, eight to a row; a press on a swatch
// selects it. Returns true when the selection changed.
bool color_picker(Ui& ui, Canvas& c, int32_t x, int32_t y, const uint32_t* colors, int64_t n,
                  int32_t& selected_index);

// A pale box with black text near (x, y), moved back onto the framebuffer
// (above the point when it would pass the bottom edge).
void tooltip(Canvas& c, int32_t x, int32_t y, const char* text);

// A filled, outlined box with `text` centred in it (from x + 4, y + 2 when it
// does not fit), drawn without a shadow.
void label(Canvas& c, int32_t x, int32_t y, int32_t w, int32_t h, const char* text, uint32_t bg_color,
           uint32_t text_color);

// Etched lines: a dark row over a light one, or a dark column left of a light one.
void separator(Canvas& c, int32_t x, int32_t y, int32_t w);
void v_separator(Canvas& c, int32_t x, int32_t y, int32_t h);
