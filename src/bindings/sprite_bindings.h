// Bindings of the sprite store and the sprite drawing calls.
#pragma once

#include <pybind11/pybind11.h>

#include "engine/engine.h"

// Registers the sprite methods in their documented order: creating and
// loading, drawing, then the pixel and colour-key accessors.
void bind_sprites(pybind11::class_<Engine>& z);
