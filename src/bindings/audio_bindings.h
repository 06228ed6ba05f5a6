// The sound methods of Zandrel: beeps, WAV files, voices and music.
#pragma once

#include <pybind11/pybind11.h>

#include "engine/engine.h"

void bind_sound(pybind11::class_<Engine>& cls);
