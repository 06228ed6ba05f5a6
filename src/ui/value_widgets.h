// Widgets that show or edit an integer: the dragged slider and knob, the
// spinner between a minus and a plus button, and the read-only progress bar.
// Ranges come as min and max in either order. Every product of a value
// difference and a pixel length, every span and every step is formed in 64
// bits, so the whole 32-bit range works.
#pragma once

#include <cstdint>

#include "raster/canvas.h"
#include "ui/widget_core.h"

// A horizontal slider w x 16; while dragged, `value` follows the mouse.
bool slider(Ui& ui, Canvas& c, int32_t x, int32_t y, int32_t w, int32_t& value, int32_t min_val, int32_t max_val);

// A round knob size x size, dragged vertically; lo points down-left, hi down-right.
bool knob(Ui& ui, Canvas& c, int32_t x, int32_t y, int32_t size, int32_t& value, int32_t min_val, int32_t max_val);

// A value field between a minus and a plus button; a click steps `value` by
// `step` (1 when step <= 0) toward the clicked end, never past the range.
bool spinner(Ui& ui, Canvas& c, int32_t x, int32_t y, int32_t w, int32_t& value, int32_t min_val, int32_t max_val,
             int32_t step);

// A bar filled in proportion to value / max_val with the percentage on it.
void progress_bar(Canvas& c, int32_t x, int32_t y, int32_t w, int32_t h, int32_t value, int32_t max_val,
                  uint32_t color);
