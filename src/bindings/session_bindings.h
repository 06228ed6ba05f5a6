// Session recording and replay as the module exposes them: the mode taken
// from the environment when the module loads, the private `_session` switch
// the `holmvane.replay` helpers use, and the engine constructor that reports
// a session that could not start.
#pragma once

#include <pybind11/pybind11.h>

#include "engine/engine.h"

void bind_session(pybind11::module_& m);

// `Zandrel()`: a new engine; a session it was asked to record or replay and
// could not is reported as a RuntimeWarning.
void bind_engine_constructor(pybind11::class_<Engine>& cls);
