// Per-pixel calls made thousands of times a frame (`set_pixel`, `get_pixel`)
// get a direct CPython entry point: plain positional ints go straight to the
// engine, skipping the general overload dispatcher. Anything else (keywords,
// a wrong count, an argument that needs converting or is refused) is handed
// to the regular binding, so results and error messages are the same. Every
// entry point runs inside `guarded`, so a C++ exception (std::bad_alloc from
// a full memory, say) becomes the same Python exception the regular binding
// raises instead of ending the process.
#include "bindings/fast_calls.h"

#include <array>
#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "bindings/diagnostics.h"
#include "bindings/finish.h"
#include "raster/canvas.h"

namespace py = pybind11;

namespace {

// One direct entry point and the regular binding it falls back to.
struct FastMethod {
    PyMethodDef def;
    PyObject* slow = nullptr;  // lives as long as the module
    std::string doc;
};

FastMethod g_set_pixel, g_get_pixel;

// The engine behind a Zandrel instance, or null when it was never constructed.
Engine* engine_of(PyObject* self) {
    auto* inst = reinterpret_cast<py::detail::instance*>(self);
    auto vh = inst->get_value_and_holder(nullptr, false);
    return vh && vh.holder_constructed() ? static_cast<Engine*>(vh.value_ptr()) : nullptr;
}

// An exact int that fits the range, read without conversions.
bool exact_int(PyObject* o, long long lo, long long hi, long long& out) {
    if (!PyLong_CheckExact(o)) return false;
    int overflow = 0;
    out = PyLong_AsLongLongAndOverflow(o, &overflow);
    return !overflow && out >= lo && out <= hi;
}

// Calls the regular binding with self prepended to the arguments.
PyObject* fallback(PyObject* slow, PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
    const Py_ssize_t nkw = kwnames ? PyTuple_GET_SIZE(kwnames) : 0;
    std::vector<PyObject*> argv(static_cast<size_t>(nargs + nkw + 1));
    argv[0] = self;
    for (Py_ssize_t i = 0; i < nargs + nkw; ++i) argv[static_cast<size_t>(i) + 1] = args[i];
    return PyObject_Vectorcall(slow, argv.data(), static_cast<size_t>(nargs + 1), kwnames);
}

PyObject* fast_set_pixel(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
    long long x, y, color;
    Engine* e = engine_of(self);
    if (e && !kwnames && nargs == 3 && exact_int(args[0], INT32_MIN, INT32_MAX, x) &&
        exact_int(args[1], INT32_MIN, INT32_MAX, y) && exact_int(args[2], 0, UINT32_MAX, color)) {
        set_pixel(e->canvas, static_cast<int32_t>(x), static_cast<int32_t>(y), static_cast<uint32_t>(color));
        Py_RETURN_NONE;
    }
    return fallback(g_set_pixel.slow, self, args, nargs, kwnames);
}

PyObject* fast_get_pixel(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
    long long x, y;
    Engine* e = engine_of(self);
    if (e && !kwnames && nargs == 2 && exact_int(args[0], INT32_MIN, INT32_MAX, x) &&
        exact_int(args[1], INT32_MIN, INT32_MAX, y)) {
        return PyLong_FromUnsignedLong(get_pixel(e->canvas, static_cast<int32_t>(x), static_cast<int32_t>(y)));
    }
    return fallback(g_get_pixel.slow, self, args, nargs, kwnames);
}

using FastEntry = PyObject* (*)(PyObject*, PyObject* const*, Py_ssize_t, PyObject*);

// Runs an entry point, translating what it throws as pybind11's dispatcher does.
template <FastEntry F>
PyObject* guarded(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
    try {
        return F(self, args, nargs, kwnames);
    } catch (py::error_already_set& e) {
        e.restore();
#ifdef __GLIBCXX__
    } catch (abi::__forced_unwind&) {  // a cancelled thread unwinds on
        throw;
#endif
    } catch (...) {
        py::detail::try_translate_exceptions();
    }
    return nullptr;
}

template <FastEntry F>
PyCFunction as_cfunction() {
    return reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(guarded<F>));
}

// Replaces the bound method `name` by the direct entry point `fn`, keeping
// its place in the class and its docstring; the original becomes the fallback.
void install(py::class_<Engine>& cls, FastMethod& m, const char* name, PyCFunction fn) {
    py::object original = cls.attr(name);
    finish_function(original, std::string("Zandrel.") + name);
    m.doc = py::str(original.attr("__doc__")).cast<std::string>();
    m.slow = original.release().ptr();
    m.def = PyMethodDef{name, fn, METH_FASTCALL | METH_KEYWORDS, m.doc.c_str()};
    auto* type = reinterpret_cast<PyTypeObject*>(cls.ptr());
    py::object descr = py::reinterpret_steal<py::object>(PyDescr_NewMethod(type, &m.def));
    if (!descr) throw py::error_already_set();
    cls.attr(name) = descr;
}

}  // namespace

// In diagnostic mode every call takes the regular binding, which warns.
void add_fast_pixel_calls(py::class_<Engine>& cls) {
    if (diagnostics_on()) return;
    install(cls, g_set_pixel, "set_pixel", as_cfunction<fast_set_pixel>());
    install(cls, g_get_pixel, "get_pixel", as_cfunction<fast_get_pixel>());
}

// Entry points for `add_fast_call`: each slot has its own C function.
namespace {

struct FastSlot {
    FastMethod method;
    FastBody body = nullptr;
};

constexpr int kFastSlots = 8;
FastSlot g_slots[kFastSlots];
int g_slots_used = 0;

template <int N>
PyObject* slot_entry(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
    FastSlot& s = g_slots[N];
    if (Engine* e = engine_of(self); e && !kwnames) {
        if (PyObject* result = s.body(*e, args, nargs); result || PyErr_Occurred()) return result;
    }
    return fallback(s.method.slow, self, args, nargs, kwnames);
}

template <int... N>
constexpr auto slot_entries(std::integer_sequence<int, N...>) {
    return std::array<PyCFunction, sizeof...(N)>{as_cfunction<slot_entry<N>>()...};
}

}  // namespace

bool exact_int32(PyObject* o, int32_t& out) {
    long long v = 0;
    if (!exact_int(o, INT32_MIN, INT32_MAX, v)) return false;
    out = static_cast<int32_t>(v);
    return true;
}

bool exact_uint32(PyObject* o, uint32_t& out) {
    long long v = 0;
    if (!exact_int(o, 0, UINT32_MAX, v)) return false;
    out = static_cast<uint32_t>(v);
    return true;
}

void add_fast_call(py::class_<Engine>& cls, const char* name, FastBody body) {
    static const auto entries = slot_entries(std::make_integer_sequence<int, kFastSlots>{});
    if (g_slots_used == kFastSlots || diagnostics_on()) return;  // the regular binding stays
    FastSlot& s = g_slots[g_slots_used];
    s.body = body;
    install(cls, s.method, name, entries[static_cast<size_t>(g_slots_used++)]);
}
