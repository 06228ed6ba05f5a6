// The clickable widgets: push button, toggle button, checkbox and radio box.
// All follow the press rule: a click is a left press and release inside the
// same widget, reported on the frame of the release.
#pragma once

#include <cstdint>

#include "raster/canvas.h"
#include "ui/widget_core.h"

// A push button with a centred caption; true on the frame it is clicked.
bool button(Ui& ui, Canvas& c, int32_t x, int32_t y, int32_t w, int32_t h, const char* text, uint32_t color);
