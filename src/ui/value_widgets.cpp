// Value widgets: guard, identity, drag or click, look, result.
#include "ui/value_widgets.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "raster/shapes.h"
#include "text/bitmap_font.h"

namespace {

constexpr int32_t kSliderHeight = 16;
constexpr int32_t kSpinButton = 24;  // spinner button size and widget height
constexpr uint32_t kSliderKnob = 0xFFC8C8D2, kSliderKnobHover = 0xFFCECED7, kSliderKnobDragged = 0xFFBDBDC6;
constexpr uint32_t kTrackFill = 0xFF50505A, kTrackLine = 0xFF32323C;
constexpr uint32_t kSpinFace = 0xFF78788C, kSpinHover = 0xFF88889A, kSpinPressed = 0xFF797989;
constexpr uint32_t kFieldFill = 0xFF1C202C, kFieldLine = 0xFF3C4250;
constexpr uint32_t kWhite = 0xFFFFFFFF, kLightGray = 0xFFCCCCCC;
constexpr uint32_t kBarTrack = 0xFF282C38;
constexpr uint32_t kBarHighlight = 60;
constexpr double kDegree = 3.14159265358979323846 / 180.0;

// Face, ring and inner ring of a knob in one look.
struct KnobColors {
    uint32_t face, ring, inner;
};
constexpr KnobColors kKnobNormal{0xFF8C94AA, 0xFF606574, 0xFFB0B5C4};
constexpr KnobColors kKnobHover{0xFF969EB2, 0xFF666C7A, 0xFFB6BCCA};
constexpr KnobColors kKnobDragged{0xFF8C94A6, 0xFF606571, 0xFFB0B5C1};

// A range given in either order: lo <= hi, and the span hi - lo (1 when 0).
struct Range {
    int64_t lo, hi, span;
    Range(int32_t a, int32_t b) : lo(std::min(a, b)), hi(std::max(a, b)), span(hi - lo ? hi - lo : 1) {}
    int32_t clamp(int64_t v) const { return static_cast<int32_t>(std::clamp(v, lo, hi)); }
    // lo + num * span / den, truncating, for 0 <= num <= den (128-bit product).
    int64_t at(int64_t num, int64_t den) const { return lo + static_cast<int64_t>(__int128{num} * span / den); }
};

// Stores v into value; true when that changed it.
bool assign(int32_t& value, int32_t v) {
    if (v == value) return false;
    value = v;
    return true;
}

int32_t trunc32(double v) { return clamp32(static_cast<int64_t>(v)); }

}  // namespace

// Pressing on the track jumps the value there; the drag keeps steering it
// wherever the mouse goes until the release.
bool slider(Ui& ui, Canvas& c, int32_t x, int32_t y, int32_t w, int32_t& value, int32_t min_val, int32_t max_val) {
    if (w < 1) return false;
    const Range r(min_val, max_val);
    const int32_t track = std::max(w - 16, 1);
    const Press p = ui.track_press(widget_id(WidgetKind::slider, x, y, w, kSliderHeight, "slider"), x, y, w,
                                   kSliderHeight);
    bool changed = false;
    if (p.held) {
        const int64_t rel = std::clamp<int64_t>(int64_t{ui.input.mouse_x} - x - 8, 0, track);
        changed = assign(value, r.clamp(r.at(rel, track)));
    }
    fill_rect(c, clamp32(int64_t{x} + 8), clamp32(int64_t{y} + 5), track, 6, kTrackFill);
    stroke_rect(c, clamp32(int64_t{x} + 8), clamp32(int64_t{y} + 5), track, 6, kTrackLine);
    // The knob is kept inside the slider even when value lies outside the range.
    int64_t kx = x + static_cast<int64_t>(__int128{track} * (value - r.lo) / r.span);
    if (kx < x) kx = x;
    if (kx >= int64_t{x} + w - 15) kx = int64_t{x} + w - 16;
    const uint32_t face = p.held ? kSliderKnobDragged : p.hovered ? kSliderKnobHover : kSliderKnob;
    bevel_box(c, clamp32(kx), y, 16, 16, face, p.held);
    return changed;
}

// The drag is vertical: `size` pixels below the centre gives lo, `size`
// above gives hi. Values outside the range point past the ticks.
bool knob(Ui& ui, Canvas& c, int32_t x, int32_t y, int32_t size, int32_t& value, int32_t min_val, int32_t max_val) {
    if (size < 1) return false;
    const Range r(min_val, max_val);
    const int64_t radius = size < 16 ? 8 : size >> 1;
    const int64_t cx = int64_t{x} + (size >> 1), cy = int64_t{y} + (size >> 1);
    const Press p = ui.track_press(widget_id(WidgetKind::knob, x, y, size, size, "knob"), x, y, size, size);
    bool changed = false;
    if (p.held) {
        const int64_t t = std::clamp<int64_t>(cy + size - ui.input.mouse_y, 0, 2 * int64_t{size});
        changed = assign(value, r.clamp(r.at(t, 2 * int64_t{size})));
    }
    const KnobColors& k = p.held ? kKnobDragged : p.hovered ? kKnobHover : kKnobNormal;
    const int32_t x0 = clamp32(cx), y0 = clamp32(cy), rr = clamp32(radius);
    fill_circle(c, x0, y0, rr, k.face);
    draw_circle(c, x0, y0, rr, k.ring);
    draw_circle(c, x0, y0, rr - 1, k.inner);

    const double turn = (static_cast<double>(value - r.lo) / static_cast<double>(r.span) * 270.0 - 135.0) * kDegree;
    const double reach = static_cast<double>(radius - 4);
    draw_line(c, x0, y0, clamp32(cx + trunc32(reach * std::sin(turn))), clamp32(cy - trunc32(reach * std::cos(turn))),
              kWhite);
    constexpr double kSin135 = 0.7071067811865476;
    const int64_t near = static_cast<int64_t>((radius + 2) * kSin135), far = static_cast<int64_t>((radius + 5) * kSin135);
    draw_line(c, clamp32(cx - near), clamp32(cy + near), clamp32(cx - far), clamp32(cy + far), kLightGray);
    draw_line(c, clamp32(cx + near), clamp32(cy + near), clamp32(cx + far), clamp32(cy + far), kLightGray);
    return changed;
}

// Clicks only move toward the clicked end: a value above hi goes down one
// step per minus click, one below lo jumps to lo. The field shows the value
// as it was before this frame's click.
bool spinner(Ui& ui, Canvas& c, int32_t x, int32_t y, int32_t w, int32_t& value, int32_t min_val, int32_t max_val,
             int32_t step) {
    if (w <= 0) return false;
    const Range r(min_val, max_val);
    const int32_t field = std::max(w - 48, 16);
    const int32_t fx = clamp32(int64_t{x} + kSpinButton), px = clamp32(int64_t{x} + kSpinButton + field);
    const Press minus = ui.track_press(widget_id(WidgetKind::spinner, x, y, kSpinButton, kSpinButton, "-"), x, y,
                                       kSpinButton, kSpinButton);
    const Press plus = ui.track_press(widget_id(WidgetKind::spinner, px, y, kSpinButton, kSpinButton, "+"), px, y,
                                      kSpinButton, kSpinButton);

    auto face = [](const Press& p) { return p.pressed_look() ? kSpinPressed : p.hovered ? kSpinHover : kSpinFace; };
    bevel_box(c, x, y, kSpinButton, kSpinButton, face(minus), minus.pressed_look());
    fill_rect(c, clamp32(int64_t{x} + 6), clamp32(int64_t{y} + 11), 12, 2, kWhite);
    bevel_box(c, px, y, kSpinButton, kSpinButton, face(plus), plus.pressed_look());
    fill_rect(c, clamp32(int64_t{px} + 7), clamp32(int64_t{y} + 11), 10, 2, kWhite);
    fill_rect(c, clamp32(int64_t{px} + 11), clamp32(int64_t{y} + 7), 2, 10, kWhite);
    fill_rect(c, fx, y, field, kSpinButton, kFieldFill);
    stroke_rect(c, fx, y, field, kSpinButton, kFieldLine);
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", value);
    const TextSize s = measure_text(digits);
    shadowed_text(c, clamp32(int64_t{fx} + (field - s.width) / 2), clamp32(int64_t{y} + ((kSpinButton - s.height) >> 1)),
                  digits, kWhite);

    const int64_t by = step > 0 ? step : 1;
    bool changed = false;
    if (minus.clicked) changed = assign(value, static_cast<int32_t>(std::max(value - by, r.lo)));
    if (plus.clicked) changed = assign(value, static_cast<int32_t>(std::min(value + by, r.hi))) || changed;
    return changed;
}

// max_val <= 0 counts as 1; the value is shown clamped to 0 .. max.
void progress_bar(Canvas& c, int32_t x, int32_t y, int32_t w, int32_t h, int32_t value, int32_t max_val,
                  uint32_t color) {
    if (w <= 0 || h <= 0) return;
    const int64_t m = max_val > 0 ? max_val : 1;
    const int64_t v = std::clamp<int64_t>(value, 0, m);
    fill_rect(c, x, y, w, h, kBarTrack);
    const int64_t fill = v * (int64_t{w} - 2) / m;
    if (fill > 0) {
        const int32_t fx = clamp32(int64_t{x} + 1), fy = clamp32(int64_t{y} + 1);
        fill_rect(c, fx, fy, static_cast<int32_t>(fill), h - 2, color);
        fill_rect(c, fx, fy, static_cast<int32_t>(fill), 2, lighten(color, kBarHighlight));
    }
    stroke_rect(c, x, y, w, h, kBorderColor);
    const int64_t percent = v * 100 / m;
    char text[16];
    std::snprintf(text, sizeof text, "%d%%", static_cast<int>(percent));
    const TextSize s = measure_text(text);
    shadowed_text(c, clamp32(int64_t{x} + (int64_t{w} - s.width) / 2), clamp32(int64_t{y} + (int64_t{h} - s.height) / 2),
                  text, percent < 50 ? kLightGray : kWhite);
}
