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
    // (checkbox, radio_box, toggle_button register here)

    // (slider, progress_bar, spinner register here)

    // (separator, label, v_separator register here)

    // (text_input registers here)

    // (dropdown, tab_bar, tooltip register here)

    // (image_button registers here)

    // (list_box, collapsible, color_picker register here)

    // (knob registers here)

    // (menu, tab_panel register here)
}
