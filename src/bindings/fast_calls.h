// Direct CPython entry points for the per-pixel calls.
#pragma once

#include <pybind11/pybind11.h>

#include "engine/engine.h"

// Installs the fast `set_pixel` and `get_pixel` over their regular bindings.
void add_fast_pixel_calls(pybind11::class_<Engine>& cls);
