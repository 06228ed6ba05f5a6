// TrueType text methods. Each name has two forms, tried in this order: with
// a font name, then without one (the default font). The forms differ in their
// number of arguments, so a call selects one of them unambiguously, keywords
// included.
#include "bindings/font_bindings.h"

#include <cstring>

#include "bindings/conversions.h"
#include "bindings/fast_calls.h"
#include "text/font_text.h"

namespace py = pybind11;
using namespace pybind11::literals;

namespace {

// A font name holding a NUL would name another file: such a name picks no
// file of its own, and the default fonts serve.
const char* font_name_of(const FileName& name) { return name.whole() ? name.ptr : nullptr; }

// --- direct entry points ------------------------------------------------------
// Drawing and measuring text happen many times a frame: plain positional
// arguments (exact ints, str or None) skip the general dispatcher. Each
// reads its arguments as the regular binding converts them; anything else
// returns null and the regular binding takes the call.

// A text as `Text` reads it: a str as UTF-8, or None as no text.
bool fast_text(PyObject* o, const char*& out) {
    if (o == Py_None) {
        out = nullptr;
        return true;
    }
    if (!PyUnicode_CheckExact(o)) return false;
    out = PyUnicode_AsUTF8AndSize(o, nullptr);
    if (!out) PyErr_Clear();  // not encodable: the regular binding refuses it
    return out != nullptr;
}

// A font name as `FileName` and font_name_of read it, for an ASCII str
// (its bytes are the same in every file-system encoding) or None.
bool fast_font_name(PyObject* o, const char*& out) {
    if (o == Py_None) {
        out = nullptr;
        return true;
    }
    if (!PyUnicode_CheckExact(o) || !PyUnicode_IS_READY(o) || !PyUnicode_IS_COMPACT_ASCII(o)) return false;
    out = static_cast<const char*>(PyUnicode_DATA(o));
    if (std::strlen(out) != static_cast<std::size_t>(PyUnicode_GET_LENGTH(o))) out = nullptr;  // holds a NUL
    return true;
}

// The font name and size of the last one or two arguments: (font_name,
// font_size) when `named`, else font_size alone with the default font ("").
bool fast_font(PyObject* const* args, bool named, const char*& name, int32_t& size) {
    name = "";
    return (!named || fast_font_name(args[0], name)) && exact_int32(args[named ? 1 : 0], size);
}

// draw_text_font(x, y, text, color, [font_name,] font_size)
PyObject* fast_draw_text_font(Engine& e, PyObject* const* args, Py_ssize_t nargs) {
    int32_t x = 0, y = 0, size = 0;
    uint32_t color = 0;
    const char *text = nullptr, *name = nullptr;
    if (nargs != 5 && nargs != 6) return nullptr;
    if (!exact_int32(args[0], x) || !exact_int32(args[1], y) || !exact_uint32(args[3], color) ||
        !fast_font(args + 4, nargs == 6, name, size) || !fast_text(args[2], text))
        return nullptr;
    draw_text_font(e.canvas, e.fonts, x, y, text, color, name, size);
    Py_RETURN_NONE;
}

// get_text_width_font(text, [font_name,] font_size) and the height alike.
template <int32_t (*Measure)(FontCache&, const char*, const char*, int32_t)>
PyObject* fast_measure(Engine& e, PyObject* const* args, Py_ssize_t nargs) {
    int32_t size = 0;
    const char *text = nullptr, *name = nullptr;
    if (nargs != 2 && nargs != 3) return nullptr;
    if (!fast_font(args + 1, nargs == 3, name, size) || !fast_text(args[0], text)) return nullptr;
    return PyLong_FromLong(Measure(e.fonts, text, name, size));
}

}  // namespace

void bind_font_text(py::class_<Engine>& z) {
    z.def("draw_text_font", [](Engine& e, int32_t x, int32_t y, Text text, uint32_t color, FileName font_name,
                               int32_t font_size) {
        draw_text_font(e.canvas, e.fonts, x, y, text.ptr, color, font_name_of(font_name), font_size);
    }, "x"_a, "y"_a, "text"_a, "color"_a, "font_name"_a, "font_size"_a);
    z.def("draw_text_font", [](Engine& e, int32_t x, int32_t y, Text text, uint32_t color, int32_t font_size) {
        draw_text_font(e.canvas, e.fonts, x, y, text.ptr, color, "", font_size);
    }, "x"_a, "y"_a, "text"_a, "color"_a, "font_size"_a);
    add_fast_call(z, "draw_text_font", fast_draw_text_font);

    z.def("get_text_width_font", [](Engine& e, Text text, FileName font_name, int32_t font_size) {
        return get_text_width_font(e.fonts, text.ptr, font_name_of(font_name), font_size);
    }, "text"_a, "font_name"_a, "font_size"_a);
    z.def("get_text_width_font", [](Engine& e, Text text, int32_t font_size) {
        return get_text_width_font(e.fonts, text.ptr, "", font_size);
    }, "text"_a, "font_size"_a);
    add_fast_call(z, "get_text_width_font", fast_measure<get_text_width_font>);

    z.def("get_text_height_font", [](Engine& e, Text text, FileName font_name, int32_t font_size) {
        return get_text_height_font(e.fonts, text.ptr, font_name_of(font_name), font_size);
    }, "text"_a, "font_name"_a, "font_size"_a);
    z.def("get_text_height_font", [](Engine& e, Text text, int32_t font_size) {
        return get_text_height_font(e.fonts, text.ptr, "", font_size);
    }, "text"_a, "font_size"_a);
    add_fast_call(z, "get_text_height_font", fast_measure<get_text_height_font>);

    // The printf forms take the colour first and an already formatted text
    // last; the text is drawn as it stands.
    z.def("draw_printf_font", [](Engine& e, int32_t x, int32_t y, uint32_t color, FileName font_name, int32_t font_size,
                                 Text text) {
        draw_text_font(e.canvas, e.fonts, x, y, text.ptr, color, font_name_of(font_name), font_size);
    }, "x"_a, "y"_a, "color"_a, "font_name"_a, "font_size"_a, "text"_a);
    z.def("draw_printf_font", [](Engine& e, int32_t x, int32_t y, uint32_t color, int32_t font_size, Text text) {
        draw_text_font(e.canvas, e.fonts, x, y, text.ptr, color, "", font_size);
    }, "x"_a, "y"_a, "color"_a, "font_size"_a, "text"_a);
}
