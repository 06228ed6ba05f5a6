// Bindings of the tilemap store, tilemap files and grid drawing.
#pragma once

#include <pybind11/pybind11.h>

#include "engine/engine.h"

// Registers the tilemap methods in their documented order: creating, files,
// the tile queries, then drawing.
void bind_tilemaps(pybind11::class_<Engine>& z);
