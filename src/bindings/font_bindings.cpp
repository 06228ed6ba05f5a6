// TrueType text methods. Each name has two forms, tried in this order: with
// a font name, then without one (the default font). The forms differ in their
// number of arguments, so a call selects one of them unambiguously, keywords
// included.
#include "bindings/font_bindings.h"

#include "bindings/conversions.h"
#include "text/font_text.h"

namespace py = pybind11;
using namespace pybind11::literals;

namespace {

// A font name holding a NUL would name another file: such a name picks no
// file of its own, and the default fonts serve.
const char* font_name_of(const Text& name) { return name.whole() ? name.ptr : nullptr; }

}  // namespace

void bind_font_text(py::class_<Engine>& z) {
    z.def("draw_text_font", [](Engine& e, int32_t x, int32_t y, Text text, uint32_t color, Text font_name,
                               int32_t font_size) {
        draw_text_font(e.canvas, e.fonts, x, y, text.ptr, color, font_name_of(font_name), font_size);
    }, "x"_a, "y"_a, "text"_a, "color"_a, "font_name"_a, "font_size"_a);
    z.def("draw_text_font", [](Engine& e, int32_t x, int32_t y, Text text, uint32_t color, int32_t font_size) {
        draw_text_font(e.canvas, e.fonts, x, y, text.ptr, color, "", font_size);
    }, "x"_a, "y"_a, "text"_a, "color"_a, "font_size"_a);

    z.def("get_text_width_font", [](Engine& e, Text text, Text font_name, int32_t font_size) {
        return get_text_width_font(e.fonts, text.ptr, font_name_of(font_name), font_size);
    }, "text"_a, "font_name"_a, "font_size"_a);
    z.def("get_text_width_font", [](Engine& e, Text text, int32_t font_size) {
        return get_text_width_font(e.fonts, text.ptr, "", font_size);
    }, "text"_a, "font_size"_a);

    z.def("get_text_height_font", [](Engine& e, Text text, Text font_name, int32_t font_size) {
        return get_text_height_font(e.fonts, text.ptr, font_name_of(font_name), font_size);
    }, "text"_a, "font_name"_a, "font_size"_a);
    z.def("get_text_height_font", [](Engine& e, Text text, int32_t font_size) {
        return get_text_height_font(e.fonts, text.ptr, "", font_size);
    }, "text"_a, "font_size"_a);

    // The printf forms take the colour first and an already formatted text
    // last; the text is drawn as it stands.
    z.def("draw_printf_font", [](Engine& e, int32_t x, int32_t y, uint32_t color, Text font_name, int32_t font_size,
                                 Text text) {
        draw_text_font(e.canvas, e.fonts, x, y, text.ptr, color, font_name_of(font_name), font_size);
    }, "x"_a, "y"_a, "color"_a, "font_name"_a, "font_size"_a, "text"_a);
    z.def("draw_printf_font", [](Engine& e, int32_t x, int32_t y, uint32_t color, int32_t font_size, Text text) {
        draw_text_font(e.canvas, e.fonts, x, y, text.ptr, color, "", font_size);
    }, "x"_a, "y"_a, "color"_a, "font_size"_a, "text"_a);
}
