// Module functions for save files and the small utilities.
#pragma once

#include <pybind11/pybind11.h>

void bind_save(pybind11::module_& m);
void bind_utilities(pybind11::module_& m);
