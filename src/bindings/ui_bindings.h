// The widget methods of Zandrel, registered in the documented index order.
#pragma once

#include <pybind11/pybind11.h>

#include "engine/engine.h"

void bind_widgets(pybind11::class_<Engine>& z);
