// Direct CPython entry points for the per-pixel calls.
#pragma once

#include <pybind11/pybind11.h>

#include "engine/engine.h"

// Installs the fast `set_pixel` and `get_pixel` over their regular bindings.
void add_fast_pixel_calls(pybind11::class_<Engine>& cls);

// A direct entry point for another hot method. `body` runs the call when it
// can take the arguments as they are; it returns null without setting an
// error to hand the call (keywords always are) to the regular binding.
using FastBody = PyObject* (*)(Engine& e, PyObject* const* args, Py_ssize_t nargs);
void add_fast_call(pybind11::class_<Engine>& cls, const char* name, FastBody body);

// An exact int within the signed 32-bit range, read without conversions.
bool exact_int32(PyObject* o, int32_t& out);
// An exact int within 0 .. 2^32-1 (a colour), read without conversions.
bool exact_uint32(PyObject* o, uint32_t& out);
