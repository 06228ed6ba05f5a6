// TrueType text methods of `Zandrel`.
#pragma once

#include <pybind11/pybind11.h>

#include "engine/engine.h"

// Registers draw_text_font, get_text_width_font, get_text_height_font and
// draw_printf_font, each with its font-name form first and its default-font
// form second.
void bind_font_text(pybind11::class_<Engine>& cls);
