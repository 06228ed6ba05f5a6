// The last step of registering the module: every bound function gets its
// help text from the typed stub (the one source of help), errors that teach,
// and, in diagnostic mode, the warnings for silent mistakes.
#pragma once

#include <pybind11/pybind11.h>

#include <string>

#include "engine/engine.h"

// Finishes one bound function; `qualname` is "fill_rect" for a module
// function, "Zandrel.fill_rect" for a method. Finishing twice does nothing more.
void finish_function(pybind11::handle func, const std::string& qualname);

// Finishes every function of the module and of the class, and sets the
// help of the module and the class.
void finish_module(pybind11::module_& m, pybind11::class_<Engine>& cls);
