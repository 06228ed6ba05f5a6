// The diagnostic mode: warnings for mistakes that otherwise fail in silence
// (a file that does not load, an invisible colour, an id that names nothing,
// drawing before `open`, a window nobody can see, a font that was not found).
// On when Python runs in development mode (python -X dev, PYTHONDEVMODE=1) or
// HOLMVANE_WARNINGS=1 is set at import; off, it costs nothing: no function
// is wrapped. A warning never changes a result.
#pragma once

#include <pybind11/pybind11.h>

// Whether the diagnostic mode is on (decided once, at import).
bool diagnostics_on();

// Adds `HolmvaneWarning` (a UserWarning, shown as holmvane.HolmvaneWarning,
// so that -W error::holmvane.HolmvaneWarning names it) to the module.
void add_warning_category(pybind11::module_& m, const char* doc);

// HolmvaneWarning once the module has it (UserWarning before), for the
// warnings that are shown in every mode, such as a refused session file.
PyObject* warning_category();

// In diagnostic mode, has the bound function `func` warn about its silent
// mistakes; it must already teach its refusals (call_errors.h).
void watch_for_mistakes(pybind11::handle func);
