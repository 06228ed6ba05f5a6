// The widgets that show a list of texts and let the user pick one: the
// drop-down, the scrolling list box and the pop-up menu. The items are the
// caller's, passed every frame as `n` texts (a null text is an empty item);
// the selection, the open flag and the scroll offset come back through the
// references.
//
// The drop-down header follows the press rule; the list box and the menu act
// on the press and never touch `active_id`. None of them consumes input.
#pragma once

#include <cstdint>

#include "raster/canvas.h"
#include "ui/widget_core.h"

// A 24-pixel header showing the selected item; a click on it opens or closes
// the list below. Returns true when an item was picked (on a release over it).
bool dropdown(Ui& ui, Canvas& c, int32_t x, int32_t y, int32_t w, const char* const* items, int64_t n,
              int32_t& selected_index, bool& open);

// A box of 20-pixel rows scrolled by the wheel, three rows a frame. A press
// on a row selects it; returns true when the selection changed. The scroll
// offset comes back clamped to the rows there are.
bool list_box(Ui& ui, Canvas& c, int32_t x, int32_t y, int32_t w, int32_t h, const char* const* items, int64_t n,
              int32_t& selected_index, int32_t& scroll_offset);

// A pop-up list of 22-pixel rows kept on the framebuffer. Any left press
// closes it; returns the index of the item pressed, or -1.
int32_t menu(Ui& ui, Canvas& c, int32_t x, int32_t y, const char* const* items, int64_t n, bool& open);
