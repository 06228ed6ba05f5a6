// Buttons and toggles: guard, identity, press rule, look, result.
#include "ui/buttons.h"

#include "raster/shapes.h"
#include "sprites/blit.h"
#include "text/bitmap_font.h"

namespace {

// Faces of the checkbox box and the radio disc: normal, hover, pressed.
constexpr uint32_t kBoxFace = 0xFFB6B6B6, kBoxHover = 0xFFBFBFBF, kBoxPressed = 0xFFAAAAAA;
constexpr uint32_t kMarkNormal = 0xFF444444, kMarkActive = 0xFF000000;  // check mark and radio dot
constexpr uint32_t kCaptionNormal = 0xFFCCCCCC, kCaptionActive = 0xFFFFFFFF;
constexpr int32_t kBoxSize = 16;
constexpr int32_t kCaptionGap = 22;  // from the box's left edge to the caption
constexpr uint32_t kRingLight = 112, kRingDark = 143;

// Where a checkbox or radio box puts its parts: the hit rectangle starts at
// (x, y); the box (or disc) and the caption are centred on one row.
struct BoxLayout {
    int32_t hit_w = kBoxSize, hit_h = kBoxSize;
    int32_t box_top = 0;
    int32_t caption_x = 0, caption_y = 0;
    bool has_caption = false;
};

BoxLayout box_layout(int32_t x, int32_t y, const char* text) {
    BoxLayout l;
    l.box_top = y;
    if (!text || !*text) return l;
    const TextSize s = measure_text(text);
    const int32_t rh = s.height >= kBoxSize ? s.height : kBoxSize;
    l.has_caption = true;
    l.hit_w = clamp32(int64_t{s.width} + kCaptionGap);
    l.hit_h = rh;
    l.box_top = clamp32(int64_t{y} + (rh >> 1) - 8);
    l.caption_y = clamp32(int64_t{y} + ((rh - s.height) >> 1));
    l.caption_x = clamp32(int64_t{x} + kCaptionGap);
    return l;
}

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

// The sprite does not enter the id: changing the picture keeps the press.
// It moves one pixel right and down with the pressed face.
bool image_button(Ui& ui, Canvas& c, const SpriteStore& sprites, int32_t x, int32_t y, int32_t w, int32_t h,
                  int32_t sprite_id, uint32_t color) {
    if (w <= 0 || h <= 0) return false;
    const Press p = ui.track_press(widget_id(WidgetKind::image_button, x, y, w, h, "imagebtn"), x, y, w, h);
    bevel_box(c, x, y, w, h, button_face(p, color), p.pressed_look());
    const SpriteSlot* s = sprites.find(sprite_id);
    if (s && s->width > 0 && s->height > 0) {
        const int64_t shift = p.pressed_look() ? 1 : 0;
        const int64_t left = int64_t{x} + (int64_t{w} - s->width) / 2 + shift;
        const int64_t top = int64_t{y} + (int64_t{h} - s->height) / 2 + shift;
        blit_region(c, sprites, sprite_id, left, top, 0, 0, s->width, s->height, 0);
    }
    return p.clicked;
}

// The frame of a click already shows the state the click produces; a
// toggled-on button stays sunken and does not light up under the mouse.
bool toggle_button(Ui& ui, Canvas& c, int32_t x, int32_t y, int32_t w, int32_t h, const char* text, bool& toggled,
                   uint32_t color) {
    if (w <= 0 || h <= 0) return false;
    const Press p = ui.track_press(widget_id(WidgetKind::toggle_button, x, y, w, h, text), x, y, w, h);
    const bool shown_on = toggled != p.clicked;
    const bool sunken = p.pressed_look() || shown_on;
    const uint32_t face = p.pressed_look() ? darken(color, kPressedShade)
                        : shown_on         ? darken(color, kToggledShade)
                        : p.hovered        ? lighten(color, kHoverLift)
                                           : color;
    bevel_box(c, x, y, w, h, face, sunken);
    caption(c, x, y, w, h, text, face, sunken);
    if (p.clicked) toggled = !toggled;
    return p.clicked;
}

// The frame of a click still shows the old state.
bool checkbox(Ui& ui, Canvas& c, int32_t x, int32_t y, const char* text, bool& checked) {
    const BoxLayout l = box_layout(x, y, text);
    const Press p = ui.track_press(widget_id(WidgetKind::checkbox, x, y, l.hit_w, l.hit_h, text), x, y, l.hit_w,
                                   l.hit_h);
    const bool pressed = p.pressed_look();
    bevel_box(c, x, l.box_top, kBoxSize, kBoxSize, pressed ? kBoxPressed : p.hovered ? kBoxHover : kBoxFace, pressed);
    if (checked) {
        const int32_t inset = pressed ? 5 : 4;
        fill_rect(c, clamp32(int64_t{x} + inset), clamp32(int64_t{l.box_top} + inset), 8, 8,
                  p.hovered ? kMarkActive : kMarkNormal);
    }
    if (l.has_caption)
        shadowed_text(c, l.caption_x, l.caption_y, text, p.hovered ? kCaptionActive : kCaptionNormal);
    if (p.clicked) checked = !checked;
    return p.clicked;
}

// The disc, its two rings and the dot move one pixel right and down while
// pressed; the caption stays. The frame of a click still shows the old dot.
bool radio_box(Ui& ui, Canvas& c, int32_t x, int32_t y, const char* text, int32_t& value, int32_t index) {
    const BoxLayout l = box_layout(x, y, text);
    const Press p = ui.track_press(widget_id(WidgetKind::radio_box, x, y, l.hit_w, l.hit_h, text), x, y, l.hit_w,
                                   l.hit_h);
    const bool pressed = p.pressed_look();
    const bool selected = value == index;
    const int32_t offset = pressed ? 9 : 8;
    const int32_t cx = clamp32(int64_t{x} + offset), cy = clamp32(int64_t{l.box_top} + offset);
    const uint32_t disc = pressed ? kBoxPressed : p.hovered ? kBoxHover : kBoxFace;
    const uint32_t light = lighten(disc, kRingLight), dark = darken(disc, kRingDark);
    fill_circle(c, cx, cy, 8, disc);
    draw_circle(c, cx, cy, 8, pressed ? light : dark);
    draw_circle(c, cx, cy, 7, pressed ? dark : light);
    if (selected) fill_circle(c, cx, cy, 4, p.hovered ? kMarkActive : kMarkNormal);
    if (l.has_caption)
        shadowed_text(c, l.caption_x, l.caption_y, text, p.hovered ? kCaptionActive : kCaptionNormal);
    if (p.clicked && !selected) {
        value = index;
        return true;
    }
    return false;
}
