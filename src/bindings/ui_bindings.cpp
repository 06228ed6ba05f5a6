// The widget methods. Stateless buttons return a plain bool; a widget that
// edits a value the caller owns takes that value in, edits a local copy and
// returns (event, new value, ...): the Python objects passed in are never
// changed. Registration follows the index order of the whole widget set, so
// each family's methods sit at their own places in the list below.
#include "bindings/ui_bindings.h"

#include <pybind11/stl.h>

#include <cstdint>
#include <string>
#include <tuple>

#include "bindings/conversions.h"
#include "ui/buttons.h"
#include "ui/text_input.h"
#include "ui/value_widgets.h"

namespace py = pybind11;
using namespace pybind11::literals;

namespace {

// The widgets' view of an engine for one call.
Ui ui_of(Engine& e) { return Ui{e.ui, e.input}; }

}  // namespace

void bind_widgets(py::class_<Engine>& z) {
    z.def("button", [](Engine& e, int32_t x, int32_t y, int32_t w, int32_t h, Text text, uint32_t color) {
        Ui ui = ui_of(e);
        return button(ui, e.canvas, x, y, w, h, text.ptr, color);
    }, "x"_a, "y"_a, "w"_a, "h"_a, "text"_a, "color"_a);
    z.def("checkbox", [](Engine& e, int32_t x, int32_t y, Text text, bool checked) {
        Ui ui = ui_of(e);
        const bool clicked = checkbox(ui, e.canvas, x, y, text.ptr, checked);
        return std::make_tuple(clicked, checked);
    }, "x"_a, "y"_a, "text"_a, "checked"_a);
    z.def("radio_box", [](Engine& e, int32_t x, int32_t y, Text text, int32_t value, int32_t index) {
        Ui ui = ui_of(e);
        const bool changed = radio_box(ui, e.canvas, x, y, text.ptr, value, index);
        return std::make_tuple(changed, value);
    }, "x"_a, "y"_a, "text"_a, "value"_a, "index"_a);
    z.def("toggle_button", [](Engine& e, int32_t x, int32_t y, int32_t w, int32_t h, Text text, bool toggled,
                              uint32_t color) {
        Ui ui = ui_of(e);
        const bool clicked = toggle_button(ui, e.canvas, x, y, w, h, text.ptr, toggled, color);
        return std::make_tuple(clicked, toggled);
    }, "x"_a, "y"_a, "w"_a, "h"_a, "text"_a, "toggled"_a, "color"_a);

    z.def("slider", [](Engine& e, int32_t x, int32_t y, int32_t w, int32_t value, int32_t min_val, int32_t max_val) {
        Ui ui = ui_of(e);
        const bool changed = slider(ui, e.canvas, x, y, w, value, min_val, max_val);
        return std::make_tuple(changed, value);
    }, "x"_a, "y"_a, "w"_a, "value"_a, "min_val"_a, "max_val"_a);
    z.def("progress_bar", [](Engine& e, int32_t x, int32_t y, int32_t w, int32_t h, int32_t value, int32_t max_val,
                             uint32_t color) { progress_bar(e.canvas, x, y, w, h, value, max_val, color); },
          "x"_a, "y"_a, "w"_a, "h"_a, "value"_a, "max_val"_a, "color"_a);
    z.def("spinner", [](Engine& e, int32_t x, int32_t y, int32_t w, int32_t value, int32_t min_val, int32_t max_val,
                        int32_t step) {
        Ui ui = ui_of(e);
        const bool changed = spinner(ui, e.canvas, x, y, w, value, min_val, max_val, step);
        return std::make_tuple(changed, value);
    }, "x"_a, "y"_a, "w"_a, "value"_a, "min_val"_a, "max_val"_a, "step"_a);

    // (separator, label, v_separator register here)

    // The text comes back cut to 255 bytes at the last whole character, so
    // it always decodes, also when nothing was typed.
    z.def("text_input", [](Engine& e, int32_t x, int32_t y, int32_t w, Text buffer, bool focused) {
        char text[kTextInputCapacity + 1];
        load_text_input(text, buffer.ptr, buffer.size);
        Ui ui = ui_of(e);
        const bool changed = text_input(ui, e.canvas, x, y, w, text, focused);
        return std::make_tuple(changed, py::str(text), focused);
    }, "x"_a, "y"_a, "w"_a, "buffer"_a, "focused"_a);

    // (dropdown, tab_bar, tooltip register here)

    z.def("image_button", [](Engine& e, int32_t x, int32_t y, int32_t w, int32_t h, int32_t sprite_id,
                             uint32_t color) {
        Ui ui = ui_of(e);
        return image_button(ui, e.canvas, e.sprites, x, y, w, h, sprite_id, color);
    }, "x"_a, "y"_a, "w"_a, "h"_a, "sprite_id"_a, "color"_a);

    // (list_box, collapsible, color_picker register here)

    z.def("knob", [](Engine& e, int32_t x, int32_t y, int32_t size, int32_t value, int32_t min_val, int32_t max_val) {
        Ui ui = ui_of(e);
        const bool changed = knob(ui, e.canvas, x, y, size, value, min_val, max_val);
        return std::make_tuple(changed, value);
    }, "x"_a, "y"_a, "size"_a, "value"_a, "min_val"_a, "max_val"_a);

    // (menu, tab_panel register here)
}
