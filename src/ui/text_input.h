// A one-line text field, 24 pixels high. A click gives it the keyboard, a
// press elsewhere takes it away; while it has the keyboard, Space, digits and
// letters (as upper case, from key positions) are appended and Backspace
// removes the last character. The engine remembers which input has the
// keyboard (`focus_id`) and where its caret is (`cursor_pos`).
#pragma once

#include <cstddef>
#include <cstdint>

#include "raster/canvas.h"
#include "ui/widget_core.h"

constexpr std::size_t kTextInputCapacity = 255;  // bytes of text, plus a terminating zero

// Edits `buffer` (kTextInputCapacity + 1 bytes, zero-terminated, whole UTF-8
// characters) and `focused`; returns whether the text changed. Draws nothing
// and changes nothing when w <= 0.
bool text_input(Ui& ui, Canvas& c, int32_t x, int32_t y, int32_t w, char* buffer, bool& focused);

// Copies at most kTextInputCapacity bytes of `text` (null counts as "") into
// `buffer`, cut at the last whole UTF-8 character, and terminates it.
void load_text_input(char* buffer, const char* text, std::size_t size);
