// Errors that teach: a refused call raises a one-line TypeError that names
// the call, the parameter, the value as the user wrote it and what to do,
// instead of the binding library's list of signatures.
#pragma once

#include <pybind11/pybind11.h>

// Makes the refusals of the bound function `func` (a function or method the
// binding library made) teach. What is accepted and refused does not change:
// the same dispatcher still decides, and runs first.
void teach_refusals(pybind11::handle func);

// The binding library's dispatcher with teaching refusals, for callers that
// wrap it again (the diagnostic mode).
PyObject* teaching_dispatch(PyObject* record, PyObject* const* args, size_t nargsf, PyObject* kwnames);
