// What every immediate-mode widget shares: the UI state words the engine
// keeps, widget identity, the press-and-release rule of the left mouse button,
// the derived colours, the bevelled box, the text measure and the shadowed
// caption. Each widget family (buttons, value widgets, text input, lists,
// pickers, tabs) is one file of plain functions over these helpers.
//
// A widget call draws at once into the canvas (clipped, blended), reads the
// input snapshot and returns what the user did this frame. The state a widget
// shows belongs to the caller; the engine keeps only `UiState`.
//
// Coordinates: every sum of a position and a size is formed in 64 bits and
// narrowed with `clamp32`, so widgets placed at the ends of the 32-bit range
// draw what is visible of them and never wrap.
#pragma once

#include <cstdint>

#include "platform/input.h"
#include "raster/canvas.h"

// The engine's own UI state. All four are 0 at construction; `open` zeroes
// them; `update` only adds 1 to `frame_count`.
struct UiState {
    uint32_t active_id = 0;   // widget that owns the current left-button press; 0 = none
    uint32_t focus_id = 0;    // text input that has the keyboard; 0 = none
    int32_t cursor_pos = 0;   // caret of the focused text input, in bytes from the start
    int32_t frame_count = 0;  // updates since `open`; the text caret blinks on it
};

// The widget kinds that track a press, each with its own hash seed and the
// id it uses when the hash comes out 0.
enum class WidgetKind : uint8_t {
    button,
    checkbox,
    radio_box,
    toggle_button,
    image_button,
    spinner,
    slider,
    knob,
    text_input,
    dropdown,
    collapsible,
    tab_bar,
    tab_panel,
};

// The id of a widget: FNV-1a style over the kind's seed, four integers (as
// 32-bit patterns) and the bytes of `key` (null hashes like ""). Never 0.
uint32_t widget_id(WidgetKind kind, int32_t a, int32_t b, int32_t c, int32_t d, const char* key);

// What the press rule says about one widget this frame.
struct Press {
    bool hovered = false;  // the mouse is over the widget
    bool held = false;     // the left button is down and the press started on this widget
    bool clicked = false;  // released over the widget this frame, the press having started on it

    bool pressed_look() const { return hovered && held; }
};

// The widgets' view of one call: the UI state words and the input snapshot.
struct Ui {
    UiState& state;
    const Input& input;

    bool left_down() const { return input.mouse_down[0] != 0; }
    bool pressed_now() const { return input.mouse_down[0] && !input.mouse_prev[0]; }
    bool released_now() const { return !input.mouse_down[0] && input.mouse_prev[0]; }
    // True when a key went down at the last `update` (down now, up before).
    bool key_went_down(int code) const { return input.keys_down[code] == 1 && input.keys_prev[code] == 0; }

    // True when the mouse is in x .. x+w-1, y .. y+h-1.
    bool mouse_in(int32_t x, int32_t y, int32_t w, int32_t h) const {
        const int64_t mx = input.mouse_x, my = input.mouse_y;
        return mx >= x && mx < int64_t{x} + w && my >= y && my < int64_t{y} + h;
    }

    // The press rule on the rectangle (x, y, w, h) for the widget `id`: a
    // press inside makes it the owner of the press; a click is the release
    // over it of a press it owns. On the release frame the owner lets go of
    // the press (no widget reads `active_id` while it draws, so letting go
    // here is the same as letting go after drawing).
    Press track_press(uint32_t id, int32_t x, int32_t y, int32_t w, int32_t h);
};

// Colour moved k/255 of the way to white, per channel, alpha kept.
constexpr uint32_t lighten(uint32_t c, uint32_t k) {
    const uint32_t r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
    return (c & 0xFF000000u) | ((r + (255 - r) * k / 255) << 16) | ((g + (255 - g) * k / 255) << 8) |
           (b + (255 - b) * k / 255);
}

// Colour scaled by k/255, per channel, alpha kept.
constexpr uint32_t darken(uint32_t c, uint32_t k) {
    const uint32_t r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
    return (c & 0xFF000000u) | ((r * k / 255) << 16) | ((g * k / 255) << 8) | (b * k / 255);
}

// Shades used across the widget family.
constexpr uint32_t kHoverLift = 46;       // hover face
constexpr uint32_t kPressedShade = 219;   // pressed button face
constexpr uint32_t kToggledShade = 231;   // toggled-on button face
constexpr uint32_t kBorderColor = 0xFF545E78;  // common one-pixel outline
constexpr uint32_t kTextShadow = 0xA0000000;   // shadow under shadowed text

// A filled box with a two-step bevel: light top and left, dark bottom and
// right when raised, the other way round when sunken. The inner ring needs a
// box of at least 3 x 3.
void bevel_box(Canvas& c, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t face, bool sunken);

// Size of a text in the built-in font: 8 pixels per byte 32 .. 126 on its
// widest line, 10 per line less 2. `lines` is 1 plus the number of "\n".
// A null text measures like "" (0 wide, one line, 8 high).
struct TextSize {
    int32_t width = 0;
    int32_t height = 0;
    int32_t lines = 0;
};
TextSize measure_text(const char* text);

// The caption of `button` and `toggle_button`: centred in the box (from its
// left or top edge when it does not fit), one pixel right and down when
// sunken, black on a light face and white on a dark one, over a shadow.
void caption(Canvas& c, int32_t x, int32_t y, int32_t w, int32_t h, const char* text, uint32_t face, bool sunken);

// Text drawn over its shadow one pixel right and down.
void shadowed_text(Canvas& c, int32_t x, int32_t y, const char* text, uint32_t color, uint32_t shadow = kTextShadow);
