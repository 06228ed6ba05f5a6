// The forms of a bound function as its user sees them: the name, and for
// each form the parameters with their kinds and defaults. They are read from
// the binding library's own record of the function (the same record that
// converts the arguments), so they cannot drift from the bindings. Only the
// error and diagnostic paths read them; a successful call never does.
#pragma once

#include <pybind11/pybind11.h>

#include <string>
#include <vector>

// What a parameter takes, as the conversions in conversions.h define it.
enum class ParamKind { integer, color, number, flag, text, file_name, text_list, color_list, other };

struct Param {
    std::string name;
    ParamKind kind = ParamKind::other;
    bool keyword = true;       // false for a parameter taken by position only
    bool has_default = false;
    std::string default_text;  // as the user would write it
};

struct CallForm {
    std::vector<Param> params;  // without self
};

struct CallShape {
    std::string name;     // "fill_rect", or "Zandrel" for the constructor
    bool is_method = false;
    bool is_constructor = false;
    std::vector<CallForm> forms;
};

// The shape of the function whose record object is `record` (the `self` the
// binding library's dispatcher receives); built once, then kept.
const CallShape& shape_of(PyObject* record);

// A call's arguments (self removed) matched to the parameters of one form.
struct BoundArgs {
    std::vector<PyObject*> values;  // one per parameter, null when not given
    std::string problem;            // why the arguments do not fit the form, or empty
};
BoundArgs bind_args(const CallShape& shape, const CallForm& form, PyObject* const* args, Py_ssize_t nargs,
                    PyObject* kwnames);

// The value of parameter `name` in `bound`, or null.
PyObject* arg_named(const CallForm& form, const BoundArgs& bound, const char* name);

// "fill_rect(x, y, w, h, color)": a form as the user writes the call.
std::string form_text(const CallShape& shape, const CallForm& form);
