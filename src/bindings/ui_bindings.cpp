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
#include "ui/lists.h"
#include "ui/pickers.h"
#include "ui/tabs.h"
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

    z.def("separator", [](Engine& e, int32_t x, int32_t y, int32_t w) { separator(e.canvas, x, y, w); },
          "x"_a, "y"_a, "w"_a);
    z.def("label", [](Engine& e, int32_t x, int32_t y, int32_t w, int32_t h, Text text, uint32_t bg_color,
                      uint32_t text_color) { label(e.canvas, x, y, w, h, text.ptr, bg_color, text_color); },
          "x"_a, "y"_a, "w"_a, "h"_a, "text"_a, "bg_color"_a, "text_color"_a);
    z.def("v_separator", [](Engine& e, int32_t x, int32_t y, int32_t h) { v_separator(e.canvas, x, y, h); },
          "x"_a, "y"_a, "h"_a);

    // The text comes back cut to 255 bytes at the last whole character, so
    // it always decodes, also when nothing was typed.
    z.def("text_input", [](Engine& e, int32_t x, int32_t y, int32_t w, Text buffer, bool focused) {
        char text[kTextInputCapacity + 1];
        load_text_input(text, buffer.ptr, buffer.size);
        Ui ui = ui_of(e);
        const bool changed = text_input(ui, e.canvas, x, y, w, text, focused);
        return std::make_tuple(changed, py::str(text), focused);
    }, "x"_a, "y"_a, "w"_a, "buffer"_a, "focused"_a);

    // The list widgets take their items as a list of str (None items are
    // empty); the guards of empty lists and empty boxes are the engine's.
    z.def("dropdown", [](Engine& e, int32_t x, int32_t y, int32_t w, const TextList& items, int32_t selected_index,
                         bool open) {
        Ui ui = ui_of(e);
        const bool picked = dropdown(ui, e.canvas, x, y, w, items.data(), items.size(), selected_index, open);
        return std::make_tuple(picked, selected_index, open);
    }, "x"_a, "y"_a, "w"_a, "items"_a, "selected_index"_a, "open"_a);
    z.def("tab_bar", [](Engine& e, int32_t x, int32_t y, int32_t w, const TextList& tabs, int32_t selected_tab) {
        Ui ui = ui_of(e);
        const bool changed = tab_bar(ui, e.canvas, x, y, w, tabs.data(), tabs.size(), selected_tab);
        return std::make_tuple(changed, selected_tab);
    }, "x"_a, "y"_a, "w"_a, "tabs"_a, "selected_tab"_a);
    z.def("tooltip", [](Engine& e, int32_t x, int32_t y, Text text) { tooltip(e.canvas, x, y, text.ptr); },
          "x"_a, "y"_a, "text"_a);

    z.def("image_button", [](Engine& e, int32_t x, int32_t y, int32_t w, int32_t h, int32_t sprite_id,
                             uint32_t color) {
        Ui ui = ui_of(e);
        return image_button(ui, e.canvas, e.sprites, x, y, w, h, sprite_id, color);
    }, "x"_a, "y"_a, "w"_a, "h"_a, "sprite_id"_a, "color"_a);

    z.def("list_box", [](Engine& e, int32_t x, int32_t y, int32_t w, int32_t h, const TextList& items,
                         int32_t selected_index, int32_t scroll_offset) {
        Ui ui = ui_of(e);
        const bool changed =
            list_box(ui, e.canvas, x, y, w, h, items.data(), items.size(), selected_index, scroll_offset);
        return std::make_tuple(changed, selected_index, scroll_offset);
    }, "x"_a, "y"_a, "w"_a, "h"_a, "items"_a, "selected_index"_a, "scroll_offset"_a);
    z.def("collapsible", [](Engine& e, int32_t x, int32_t y, int32_t w, Text title, bool open) {
        Ui ui = ui_of(e);
        const bool clicked = collapsible(ui, e.canvas, x, y, w, title.ptr, open);
        return std::make_tuple(clicked, open);
    }, "x"_a, "y"_a, "w"_a, "title"_a, "open"_a);
    z.def("color_picker", [](Engine& e, int32_t x, int32_t y, const ColorList& colors, int32_t selected_index) {
        Ui ui = ui_of(e);
        const bool changed = color_picker(ui, e.canvas, x, y, colors.data(), colors.size(), selected_index);
        return std::make_tuple(changed, selected_index);
    }, "x"_a, "y"_a, "colors"_a, "selected_index"_a);

    z.def("knob", [](Engine& e, int32_t x, int32_t y, int32_t size, int32_t value, int32_t min_val, int32_t max_val) {
        Ui ui = ui_of(e);
        const bool changed = knob(ui, e.canvas, x, y, size, value, min_val, max_val);
        return std::make_tuple(changed, value);
    }, "x"_a, "y"_a, "size"_a, "value"_a, "min_val"_a, "max_val"_a);

    z.def("menu", [](Engine& e, int32_t x, int32_t y, const TextList& items, bool open) {
        Ui ui = ui_of(e);
        const int32_t chosen = menu(ui, e.canvas, x, y, items.data(), items.size(), open);
        return std::make_tuple(chosen, open);
    }, "x"_a, "y"_a, "items"_a, "open"_a);
    // The content rectangle is formed in 64 bits: near the ends of the int
    // range it comes back as the true sum rather than wrapped around.
    z.def("tab_panel", [](Engine& e, int32_t x, int32_t y, int32_t w, int32_t h, const TextList& tabs,
                          int32_t selected_tab) {
        Ui ui = ui_of(e);
        const int32_t s = tab_panel(ui, e.canvas, x, y, w, h, tabs.data(), tabs.size(), selected_tab);
        const PanelContent r = tab_panel_content(x, y, w, h);
        return std::make_tuple(s, r.x, r.y, r.w, r.h);
    }, "x"_a, "y"_a, "w"_a, "h"_a, "tabs"_a, "selected_tab"_a);
}
