// Buttons and toggles: guard, identity, press rule, look, result.
#include "ui/buttons.h"

#include "raster/shapes.h"
#include "text/bitmap_font.h"

namespace {

// The face of a push or image button for this frame's look.
uint32_t button_face(const Press& p, uint32_t color) {
    return p.pressed_look() ? darken(color, kPressedShade) : p.hovered ? lighten(color, kHoverLift) : color;
}

}  // namespace

bool button(Ui& ui, Canvas& c, int32_t x, int32_t y, int32_t w, int32_t h, const char* text, uint32_t color) {
    if (w <= 0 || h <= 0) return false;
    const Press p = ui.track_press(widget_id(WidgetKind::button, x, y, w, h, text), x, y, w, h);
    const uint32_t face = button_face(p, color);
    bevel_box(c, x, y, w, h, face, p.pressed_look());
    caption(c, x, y, w, h, text, face, p.pressed_look());
    return p.clicked;
}
