// The clickable widgets: push button, image button, toggle button, checkbox
// and radio box.
// All follow the press rule: a click is a left press and release inside the
// same widget, reported on the frame of the release.
#pragma once

#include <cstdint>

#include "raster/canvas.h"
#include "sprites/sprite_store.h"
#include "ui/widget_core.h"

// A push button with a centred caption; true on the frame it is clicked.
bool button(Ui& ui, Canvas& c, int32_t x, int32_t y, int32_t w, int32_t h, const char* text, uint32_t color);

// A push button showing a sprite, centred and copied as it is, instead of a
// caption; true on the frame it is clicked. Without a live sprite it is just
// the button.
bool image_button(Ui& ui, Canvas& c, const SpriteStore& sprites, int32_t x, int32_t y, int32_t w, int32_t h,
                  int32_t sprite_id, uint32_t color);

// A two-state button; flips `toggled` when clicked and returns the click.
bool toggle_button(Ui& ui, Canvas& c, int32_t x, int32_t y, int32_t w, int32_t h, const char* text, bool& toggled,
                   uint32_t color);

// A 16 x 16 box with an optional caption to its right (part of the hit
// area); flips `checked` when clicked and returns the click.
bool checkbox(Ui& ui, Canvas& c, int32_t x, int32_t y, const char* text, bool& checked);

// One choice of a group that shares `value`: shows a dot when `value` is
// `index`; a click sets `value` to `index` and returns whether it changed.
bool radio_box(Ui& ui, Canvas& c, int32_t x, int32_t y, const char* text, int32_t& value, int32_t index);
