// Teaching TypeErrors. The binding library's dispatcher decides every call
// as before; only when it refuses one is the call looked at again, against
// the function's own parameter list (call_forms.h), with the same converters
// that refused it (conversions.h), to say which argument is wrong and why.
#include "bindings/call_errors.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>

#include "bindings/call_forms.h"
#include "bindings/conversions.h"

namespace py = pybind11;

namespace {

using Dispatch = PyObject* (*)(PyObject*, PyObject* const*, size_t, PyObject*);
// Set by the first `teach_refusals` call from that function's own method pointer. Every hooked
// function then forwards to this one saved dispatcher.
Dispatch g_binding_dispatch = nullptr;  // the binding library's own dispatcher

// Used when a colour argument is not int-like at all.
constexpr const char* kColorExample = "a colour number like 0xFFFF0000 or COLOR_RGB(255, 0, 0)";

// "Decimal", not "decimal.Decimal": the name the user knows the type by.
std::string type_name(PyObject* v) {
    // Built-in types have no dot in `tp_name` ("float"), so the name is kept whole.
    // "decimal.Decimal" becomes "Decimal".
    const char* name = Py_TYPE(v)->tp_name;
    const char* dot = std::strrchr(name, '.');
    return dot ? dot + 1 : name;
}

// "a float", "an int", "bytes": the type of a value as a sentence says it.
std::string a_type(PyObject* v) {
    const std::string name = type_name(v);
    if (name == "bytes") return "bytes";
    // Only a lowercase vowel gets "an": "int" gives "an int", "float" gives "a float", "Decimal"
    // gives "a Decimal".
    return (std::strchr("aeiou", name[0]) ? "an " : "a ") + name;
}

// A value as the user wrote it: colours in hex, never an object's address,
// never longer than a line can hold.
std::string shown(PyObject* v, bool as_color = false) {
    // A non-negative int that fits a long long prints as at least eight hex digits. 4278190080
    // gives "0xFF000000", 2**32 gives "0x100000000". Negative or overflowing ints fall through to
    // `repr`.
    if (as_color && PyLong_Check(v)) {
        int overflow = 0;
        const long long n = PyLong_AsLongLongAndOverflow(v, &overflow);
        if (!overflow && n >= 0) {
            char buf[32];
            std::snprintf(buf, sizeof buf, "0x%08llX", n);
            return buf;
        }
        PyErr_Clear();
    }
    py::object r = py::reinterpret_steal<py::object>(PyObject_Repr(v));
    // A `repr` that raises is replaced by the type phrase, e.g. "a Foo".
    if (!r) {
        PyErr_Clear();
        return a_type(v);
    }
    std::string text = py::str(r);
    // A default repr such as "<Foo object at 0x...>" becomes "a Foo object", so no address is
    // shown.
    if (text.find(" at 0x") != std::string::npos || text.find("object at") != std::string::npos)
        return a_type(v) + " object";
    // 57 characters plus "..." keeps the text at 60.
    if (text.size() > 60) text = text.substr(0, 57) + "...";
    return text;
}

// "got 10.5 (a float)"; None and objects without a readable repr say it once.
std::string got(PyObject* v, bool as_color = false) {
    if (v == Py_None) return "got None";
    const std::string s = shown(v, as_color);
    // When `shown` already produced the type phrase ("a Foo object"), the "(a Foo)" suffix is left
    // off so the type is not said twice.
    if (s.find(" object") != std::string::npos && s.rfind(a_type(v), 0) == 0) return "got " + s;
    return "got " + s + " (" + a_type(v) + ")";
}

bool is_real_number(PyObject* v) {
    // `int`, and so `bool`, are excluded even though they have `nb_float`. `float` and other types
    // with `__float__` count.
    return PyFloat_Check(v) || (!PyLong_Check(v) && Py_TYPE(v)->tp_as_number && Py_TYPE(v)->tp_as_number->nb_float);
}

// The value of an int-like object, when it has one.
bool index_value(PyObject* v, long long& out, bool& overflow) {
    overflow = false;
    // Floats never count as int-like here. Only types with `__index__` do.
    if (PyFloat_Check(v) || !PyIndex_Check(v)) return false;
    py::object n = py::reinterpret_steal<py::object>(PyNumber_Index(v));
    if (!n) {
        PyErr_Clear();
        return false;
    }
    int ov = 0;
    out = PyLong_AsLongLongAndOverflow(n.ptr(), &ov);
    overflow = ov != 0;
    // On overflow `out` holds +1 or -1, so callers' `n > 0` test still sees the sign. 2**70 counts
    // as positive, -2**70 as negative.
    if (overflow) out = ov;  // the sign
    return true;
}

// The name of the colour constant a text such as "red" or "sky blue" means, if any.
std::string color_constant(PyObject* v) {
    if (!PyUnicode_Check(v)) return "";
    std::string name = py::str(v);
    std::string key = "COLOR_";
    // Spaces and hyphens become underscores and letters are uppercased: "sky blue" and "Sky-Blue"
    // both give "COLOR_SKY_BLUE".
    for (char c : name) key += (c == ' ' || c == '-') ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The spelling "grey" is mapped to the constant's "GRAY".
    if (key == "COLOR_GREY") key = "COLOR_GRAY";
    try {
        // The name counts only if the `_holmvane` module defines it. An import or lookup failure
        // is swallowed and gives "".
        if (py::module_::import("_holmvane").attr("__dict__").contains(key)) return key;
    } catch (const py::error_already_set&) {
    }
    return "";
}

// Why a colour argument is refused, and what to write instead.
std::string color_problem(const std::string& p, PyObject* v) {
    long long n = 0;
    bool overflow = false;
    // An int-like value reaching here was refused for its range. A positive one is shown in hex,
    // e.g. 2**32 as "0x100000000". A negative one gets a hint about the 0xAARRGGBB form.
    if (index_value(v, n, overflow)) {
        if (n > 0) return p + " must be a colour number from 0x00000000 to 0xFFFFFFFF, " + got(v, true);
        return p + " must be a colour number from 0x00000000 to 0xFFFFFFFF, got " + shown(v) +
               " (a negative number); write colours as 0xAARRGGBB";
    }
    std::string s = p + " must be " + kColorExample + ", " + got(v);
    // A 3- or 4-item tuple or list is echoed into a constructor call: (255, 0, 0) gives "; use
    // COLOR_RGB(255, 0, 0)", four items give `COLOR_ARGB`.
    if ((PyTuple_Check(v) || PyList_Check(v)) && (PySequence_Size(v) == 3 || PySequence_Size(v) == 4)) {
        py::object parts = py::reinterpret_borrow<py::sequence>(v);
        std::string inner;
        for (auto item : parts) inner += (inner.empty() ? "" : ", ") + shown(item.ptr());
        s += PySequence_Size(v) == 3 ? "; use COLOR_RGB(" + inner + ")" : "; use COLOR_ARGB(" + inner + ")";
    } else if (const std::string constant = color_constant(v); !constant.empty()) {
        s += "; use " + constant;
    } else if (is_real_number(v)) {
        s += "; use int(" + p + ")";
    }
    // Clears anything left by the size, iteration and `repr` calls above, so the message is
    // returned with no error pending.
    PyErr_Clear();
    return s;
}

std::string integer_problem(const std::string& p, PyObject* v) {
    long long n = 0;
    bool overflow = false;
    // The int-like case means the value was outside the int32 range the converter takes.
    if (index_value(v, n, overflow))
        return p + " must be a whole number from -2147483648 to 2147483647, " + got(v);
    if (is_real_number(v))
        return p + " must be a whole number (int), " + got(v) + "; use int(" + p + ") or round(" + p + ")";
    if (PyUnicode_Check(v))
        return p + " must be a whole number (int), " + got(v) + "; use int(text) to read a number from text";
    return p + " must be a whole number (int), " + got(v);
}

std::string number_problem(const std::string& p, PyObject* v) {
    // An int refused by the float converter is too large for a double, e.g. 10**400.
    if (PyLong_Check(v)) return p + " must be a number a float can hold, " + got(v);
    if (PyUnicode_Check(v))
        return p + " must be a number (int or float), " + got(v) + "; use float(text) to read a number from text";
    return p + " must be a number (int or float), " + got(v);
}

std::string text_problem(const std::string& p, PyObject* v) {
    // A `str` refused here cannot be encoded to UTF-8.
    if (PyUnicode_Check(v)) return p + " must be text that can be written as UTF-8, " + got(v) + " (it holds a lone surrogate)";
    if (PyBytes_Check(v) || PyByteArray_Check(v)) return p + " must be a str, " + got(v) + "; use " + p + ".decode()";
    return p + " must be a str (text) or None, " + got(v) + "; use str(" + p + ") or an f-string";
}

std::string file_name_problem(const std::string& p, PyObject* v) {
    std::string s = p + " must be a file name (a str or a pathlib.Path), " + got(v);
    if (PyBytes_Check(v) || PyByteArray_Check(v)) s += "; use os.fsdecode(" + p + ")";
    return s;
}

// Lists: the whole argument, then the first element that is refused.
std::string list_problem(const std::string& p, PyObject* v, bool colors) {
    const std::string what = colors ? "a list of colour numbers" : "a list of str";
    // A single str where a list was expected is suggested wrapped: "red" gives "; use ['red']".
    if (PyUnicode_Check(v)) return p + " must be " + what + ", " + got(v) + "; use [" + shown(v) + "]";
    // `PySequence_Fast` turns any iterable into a list or tuple. A non-iterable fails here and
    // gets the plain message.
    py::object seq = py::reinterpret_steal<py::object>(PySequence_Fast(v, ""));
    if (!seq) {
        PyErr_Clear();
        return p + " must be " + what + ", " + got(v);
    }
    const Py_ssize_t n = PySequence_Fast_GET_SIZE(seq.ptr());
    for (Py_ssize_t i = 0; i < n; ++i) {
        PyObject* e = PySequence_Fast_GET_ITEM(seq.ptr(), i);
        // Items are named by index, e.g. "names[2]", in the element's own message.
        const std::string item = p + "[" + std::to_string(i) + "]";
        if (colors) {
            py::detail::type_caster<uint32_t> c;
            if (!c.load(e, true)) return color_problem(item, e);
        } else {
            py::detail::type_caster<Text> t;
            if (!t.load(e, true)) return text_problem(item, e);
        }
    }
    // Reached when every element loads on its own, so only the whole argument can be blamed.
    return p + " must be " + what + " (each item " + (colors ? "a colour number" : "a str") + ")";
}

// True when the converter of `kind` takes `v`, as it would in the call.
template <typename T>
bool loads(PyObject* v) {
    // Conversion is allowed (`true`), the looser of the converter's modes.
    py::detail::make_caster<T> c;
    const bool ok = c.load(v, true);
    // A converter may leave an error set. Clearing it keeps the next check and the final message
    // clean.
    PyErr_Clear();
    return ok;
}

bool accepted(ParamKind kind, PyObject* v) {
    switch (kind) {
        case ParamKind::integer: return loads<int32_t>(v);
        case ParamKind::color: return loads<uint32_t>(v);
        case ParamKind::number: return loads<double>(v);
        case ParamKind::flag: return loads<bool>(v);
        case ParamKind::text: return loads<Text>(v);
        case ParamKind::file_name: return loads<FileName>(v);
        case ParamKind::text_list: return loads<TextList>(v);
        case ParamKind::color_list: return loads<ColorList>(v);
        // Parameters of unknown type are never blamed.
        case ParamKind::other: return true;
    }
    return true;
}

std::string value_problem(const Param& param, PyObject* v) {
    const std::string& p = param.name;
    switch (param.kind) {
        case ParamKind::integer: return integer_problem(p, v);
        case ParamKind::color: return color_problem(p, v);
        case ParamKind::number: return number_problem(p, v);
        case ParamKind::flag: return p + " must be True or False, " + got(v);
        case ParamKind::text: return text_problem(p, v);
        case ParamKind::file_name: return file_name_problem(p, v);
        case ParamKind::text_list: return list_problem(p, v, false);
        case ParamKind::color_list: return list_problem(p, v, true);
        case ParamKind::other: break;
    }
    // Only `other` parameters reach here, and `accepted` never refuses those.
    return p + " cannot take this value, " + got(v);
}

// Why `self` is refused: not a Zandrel, or one whose __init__ never ran.
std::string self_problem(const CallShape& shape, PyObject* self) {
    py::detail::make_caster<Engine> engine;
    // If the engine caster loads `self`, the receiver is fine and the fault lies in the other
    // arguments.
    if (engine.load(self, true)) return "";
    PyErr_Clear();
    const std::string call = shape.name + "()";
    // A null handle (`Engine` not registered) skips the instance test and gives the "not a
    // Zandrel" message.
    py::handle cls = py::detail::get_type_handle(typeid(Engine), false);
    // An instance of the class that the caster still refuses had no engine built, as with
    // `Zandrel.__new__`.
    if (cls && PyObject_IsInstance(self, cls.ptr()) == 1)
        return call + ": this Zandrel was never set up; make it with Zandrel() (not Zandrel.__new__)";
    PyErr_Clear();
    return call + " must be called on a Zandrel, " + got(self) + "; call it as game." + shape.name + "(...)";
}

// The teaching message for a refused call, or "" when none is found.
std::string explain(const CallShape& shape, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
    // No forms means the record could not be read. The empty result keeps the original error.
    if (shape.forms.empty()) return "";
    const std::string call = shape.name + "()";
    // Constructors are skipped: their `self` is the fresh instance, which the engine caster could
    // not load yet.
    if (shape.is_method && !shape.is_constructor) {
        if (nargs < 1) return call + " must be called on a Zandrel: game." + shape.name + "(...)";
        if (std::string s = self_problem(shape, args[0]); !s.empty()) return s;
    }
    // From here `args` and `nargs` hold only the user's arguments, matching the parameter lists
    // `read_form` built without `self`.
    if (shape.is_method) ++args, --nargs;

    const bool two_forms = shape.forms.size() > 1;
    std::string forms;
    for (const CallForm& f : shape.forms) forms += (forms.empty() ? "" : " or ") + form_text(shape, f);
    // With overloads, each value message ends with every accepted form, e.g. " (it takes f(x) or
    // f(x, y))".
    const std::string both = two_forms ? " (it takes " + forms + ")" : "";

    std::string first_problem;
    // For each form, a failed binding only records its first problem. For a form that binds, the
    // first refused value ends the search at once. Parameters left to their defaults are null and
    // skipped.
    for (const CallForm& form : shape.forms) {
        BoundArgs bound = bind_args(shape, form, args, nargs, kwnames);
        if (!bound.problem.empty()) {
            if (first_problem.empty()) first_problem = bound.problem;
            continue;
        }
        for (size_t i = 0; i < form.params.size(); ++i) {
            PyObject* v = bound.values[i];
            if (v && !accepted(form.params[i].kind, v)) return call + ": " + value_problem(form.params[i], v) + both;
        }
    }
    // Several forms with no value to blame give the forms and the argument count, e.g. "f() takes
    // f(x) or f(x, y), got 3 arguments".
    if (two_forms) {
        const Py_ssize_t given = nargs + (kwnames ? PyTuple_GET_SIZE(kwnames) : 0);
        return call + " takes " + forms + ", got " + std::to_string(given) + " argument" + (given == 1 ? "" : "s");
    }
    // With one form, this is its binding problem, or "" when every value was accepted, which keeps
    // the original error.
    return first_problem;
}

// True for the binding library's own refusal of a call (and not, say, a
// TypeError raised by a generator the call was walking).
bool is_refusal(const std::string& message, const CallShape& shape) {
    // These are the binding library's own refusal texts. The `self` message counts only for
    // constructors.
    return message.find("(): incompatible function arguments") != std::string::npos ||
           message.find("(): incompatible constructor arguments") != std::string::npos ||
           (shape.is_constructor && message.find("called with invalid or missing `self`") != std::string::npos);
}

void explain_refusal(PyObject* record, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
    // Errors other than TypeError pass through untouched.
    if (!PyErr_ExceptionMatches(PyExc_TypeError)) return;
    PyObject *type, *value, *trace;
    // Fetching clears the error indicator, so the lookups and conversions below can call into
    // Python while the original references are held here.
    PyErr_Fetch(&type, &value, &trace);
    std::string text;
    try {
        const CallShape& shape = shape_of(record);
        // Normalizing makes `value` an exception instance, so `str` gives its message.
        PyErr_NormalizeException(&type, &value, &trace);
        const std::string message = value ? std::string(py::str(value)) : "";
        if (type == PyExc_TypeError && is_refusal(message, shape)) text = explain(shape, args, nargs, kwnames);
    } catch (...) {
        text.clear();
    }
    // Clears whatever the explaining left set before the original is restored or replaced.
    PyErr_Clear();
    if (text.empty()) {
        // `PyErr_Restore` takes over the three references, so none are released here.
        PyErr_Restore(type, value, trace);
        return;
    }
    // The original error is dropped only when a teaching message replaces it.
    Py_XDECREF(type);
    Py_XDECREF(value);
    Py_XDECREF(trace);
    PyErr_SetString(PyExc_TypeError, text.c_str());
}

template <typename F>
PyCFunction as_cfunction(F* f) {
    // Going through `void (*)()` converts between function pointer types without a direct cast
    // from one signature to the other.
    return reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(f));
}

}  // namespace

PyObject* teaching_dispatch(PyObject* record, PyObject* const* args, size_t nargsf, PyObject* kwnames) {
    // The original dispatcher always runs first and alone decides the result. Only a null result
    // is looked at again.
    PyObject* result = g_binding_dispatch(record, args, nargsf, kwnames);
    // `PyVectorcall_NARGS` strips the offset flag from `nargsf` to leave the plain positional
    // count.
    if (!result) explain_refusal(record, args, PyVectorcall_NARGS(nargsf), kwnames);
    return result;
}

void teach_refusals(py::handle func) {
    // `get_function` unwraps a method object to the function underneath.
    py::handle f = py::detail::get_function(func);
    if (!f || !PyCFunction_Check(f.ptr())) return;
    PyMethodDef* def = reinterpret_cast<PyCFunctionObject*>(f.ptr())->m_ml;
    // Only functions whose `self` holds a binding-library function record are hooked.
    if (!py::detail::function_record_ptr_from_PyObject(PyCFunction_GET_SELF(f.ptr()))) return;
    const PyCFunction mine = as_cfunction(teaching_dispatch);
    // Hooking the same function again does nothing.
    if (def->ml_meth == mine) return;
    if (!g_binding_dispatch) g_binding_dispatch = reinterpret_cast<Dispatch>(reinterpret_cast<void (*)()>(def->ml_meth));
    // The function's `PyMethodDef` now points at `teaching_dispatch`, which forwards to the saved
    // dispatcher.
    def->ml_meth = mine;
}
