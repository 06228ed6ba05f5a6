// The module `_holmvane`: constants, colour functions, the class `Zandrel`
// and the module functions, registered in their documented order. This folder
// is the only code that knows Python; everything below it is plain C++.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cstdint>
#include <tuple>

#include "bindings/audio_bindings.h"
#include "bindings/save_bindings.h"
#include "bindings/session_bindings.h"
#include "bindings/sprite_bindings.h"
#include "bindings/tilemap_bindings.h"
#include "bindings/ui_bindings.h"
#include "bindings/conversions.h"
#include "bindings/fast_calls.h"
#include "bindings/font_bindings.h"
#include "engine/engine.h"
#include "raster/screenshot.h"
#include "raster/shapes.h"

namespace py = pybind11;
using namespace pybind11::literals;

namespace {

// A constant's Python name and its value, used for tables that add_constants turns into module
// attributes.
struct NamedValue {
    const char* name;
    uint32_t value;
};

// Every entry has 0xFF as its top byte, the byte COLOR_GET_A reads, so each named colour has alpha
// 255; COLOR_RGB builds colours the same way.
constexpr NamedValue kColors[] = {
    {"COLOR_BLACK", 0xFF000000u},      {"COLOR_WHITE", 0xFFFFFFFFu},   {"COLOR_RED", 0xFFFF0000u},
    {"COLOR_GREEN", 0xFF00FF00u},      {"COLOR_BLUE", 0xFF0000FFu},    {"COLOR_YELLOW", 0xFFFFFF00u},
    {"COLOR_CYAN", 0xFF00FFFFu},       {"COLOR_MAGENTA", 0xFFFF00FFu}, {"COLOR_ORANGE", 0xFFFF8800u},
    {"COLOR_PINK", 0xFFFF88CCu},       {"COLOR_PURPLE", 0xFF8800FFu},  {"COLOR_GRAY", 0xFF888888u},
    {"COLOR_DARK_GRAY", 0xFF444444u},  {"COLOR_LIGHT_GRAY", 0xFFCCCCCCu}, {"COLOR_DARK_RED", 0xFF880000u},
    {"COLOR_DARK_GREEN", 0xFF008800u}, {"COLOR_DARK_BLUE", 0xFF000088u}, {"COLOR_SKY_BLUE", 0xFF87CEEBu},
    {"COLOR_BROWN", 0xFF8B4513u},      {"COLOR_GOLD", 0xFFFFD700u},
};

// The SPRITE_ values 1, 2, 4 and 8 each use a distinct bit, so OR-ing two keeps both. Values
// repeat across groups (MOUSE_LEFT and MESSAGEBOX_OK are both 0), but every name is distinct.
constexpr NamedValue kOtherConstants[] = {
    {"MOUSE_LEFT", 0},           {"MOUSE_RIGHT", 1},           {"MOUSE_MIDDLE", 2},
    {"MESSAGEBOX_OK", 0},        {"MESSAGEBOX_YESNO", 1},      {"MESSAGEBOX_RESULT_OK", 1},
    {"MESSAGEBOX_RESULT_YES", 2}, {"MESSAGEBOX_RESULT_NO", 3}, {"SPRITE_FLIP_H", 1},
    {"SPRITE_FLIP_V", 2},        {"SPRITE_COLORKEY", 4},       {"SPRITE_ALPHA", 8},
};

// Walks the half-open range [first, last) and sets one module attribute per entry. If a name
// appeared twice, the later entry would replace the earlier one.
void add_constants(py::module_& m, const NamedValue* first, const NamedValue* last) {
    for (; first != last; ++first) m.attr(first->name) = py::int_(first->value);
}

// Adds the colour table, two extra colour constants and the six colour functions. It runs before
// the class is registered.
void add_colors(py::module_& m) {
    add_constants(m, std::begin(kColors), std::end(kColors));
    // The alpha byte here is 0, so COLOR_GET_A(COLOR_TRANSPARENT) returns 0.
    m.attr("COLOR_TRANSPARENT") = py::int_(0);
    // Has the same value as COLOR_MAGENTA in kColors.
    m.attr("COLORKEY_DEFAULT") = py::int_(0xFFFF00FFu);

    // Keeps only the low byte of each component and forces alpha to 0xFF. For example, r=255,
    // g=128, b=0 gives 0xFFFF8000. Out-of-range input wraps rather than being refused: r=256 masks
    // to 0, and r=-1 becomes 0xFFFFFFFF as uint32_t, then 0xFF after the mask.
    m.def("COLOR_RGB", [](int32_t r, int32_t g, int32_t b) -> uint32_t {
        return 0xFF000000u | ((uint32_t(r) & 0xFF) << 16) | ((uint32_t(g) & 0xFF) << 8) | (uint32_t(b) & 0xFF);
    }, "r"_a, "g"_a, "b"_a, "Create RGB color");
    // Same masking as COLOR_RGB, with the alpha byte taken from `a`. For example, a=128, r=255,
    // g=0, b=0 gives 0x80FF0000.
    m.def("COLOR_ARGB", [](int32_t a, int32_t r, int32_t g, int32_t b) -> uint32_t {
        return ((uint32_t(a) & 0xFF) << 24) | ((uint32_t(r) & 0xFF) << 16) | ((uint32_t(g) & 0xFF) << 8) |
               (uint32_t(b) & 0xFF);
    }, "a"_a, "r"_a, "g"_a, "b"_a, "Create ARGB color");
    // The component getters take their colour positionally only: no keyword name.
    m.def("COLOR_GET_A", [](uint32_t c) -> uint32_t { return (c >> 24) & 0xFF; }, "Get alpha component");
    // Shifts the red byte down to the bottom; for 0xFF8800FF the result is 0x88.
    m.def("COLOR_GET_R", [](uint32_t c) -> uint32_t { return (c >> 16) & 0xFF; }, "Get red component");
    // Green is the second byte from the bottom; for 0xFF8800FF the result is 0x00.
    m.def("COLOR_GET_G", [](uint32_t c) -> uint32_t { return (c >> 8) & 0xFF; }, "Get green component");
    // Blue is the low byte; for 0xFF8800FF the result is 0xFF.
    m.def("COLOR_GET_B", [](uint32_t c) -> uint32_t { return c & 0xFF; }, "Get blue component");
}

// Adds the named keys, then the letter, digit and function-key constants, which are generated by
// loops rather than listed.
void add_keys(py::module_& m) {
    const NamedValue named[] = {
        {"KEY_LEFT", 0x25}, {"KEY_UP", 0x26},      {"KEY_RIGHT", 0x27},   {"KEY_DOWN", 0x28},
        {"KEY_SPACE", 0x20}, {"KEY_ENTER", 0x0D},  {"KEY_ESCAPE", 0x1B},  {"KEY_TAB", 0x09},
        {"KEY_SHIFT", 0x10}, {"KEY_CONTROL", 0x11}, {"KEY_BACK", 0x08},
    };
    // The local table is a plain array, so std::begin/std::end give the same pointer range that
    // add_constants expects.
    add_constants(m, std::begin(named), std::end(named));
    // Each letter key's value is the character's own code, so KEY_A equals int('A'). The attribute
    // name is built as "KEY_" plus the letter.
    for (char c = 'A'; c <= 'Z'; ++c) m.attr((std::string("KEY_") + c).c_str()) = py::int_(int(c));
    // Digits follow the same rule: KEY_0 equals int('0').
    for (char c = '0'; c <= '9'; ++c) m.attr((std::string("KEY_") + c).c_str()) = py::int_(int(c));
    // Function keys count up from 0x70: KEY_F1 is 0x70 and KEY_F12 is 0x70 + 11 = 0x7B.
    for (int i = 1; i <= 12; ++i) m.attr(("KEY_F" + std::to_string(i)).c_str()) = py::int_(0x70 + i - 1);
    // KEY_ADD and KEY_SUBTRACT are set after the loops and fall outside the ranges the loops
    // produce.
    m.attr("KEY_ADD") = py::int_(0x6E);
    m.attr("KEY_SUBTRACT") = py::int_(0x6D);
}

}  // namespace

// Registers everything in order: module constants, the Zandrel class and its methods by group,
// then the module-level functions and the session switch.
PYBIND11_MODULE(_holmvane, m) {
    m.doc() = "Python bindings for Zandrel - a beginner-friendly game development library";
    // Colours are added first and keys second; the remaining constants follow, so every constant
    // exists before any function is bound.
    add_colors(m);
    add_keys(m);
    add_constants(m, std::begin(kOtherConstants), std::end(kOtherConstants));

    // Every z.def below adds a method to this class object. Two names, such as draw_text_font, are
    // bound twice, and those become overloads.
    py::class_<Engine> z(m, "Zandrel");
    // Registers the constructor for the class just created.
    bind_engine_constructor(z);

    // Window lifecycle, frame update and timing.
    z.def("open", [](Engine& e, int32_t width, int32_t height, Text title, bool center, bool resizable) {
        // Title is read by Text. center and resizable default to False, so open(w, h, title) is a
        // valid call.
        return e.open(width, height, title.ptr, center, resizable);
    }, "width"_a, "height"_a, "title"_a, "center"_a = false, "resizable"_a = false);
    // Engine member functions are bound directly, and their arguments are converted by the binding
    // library.
    z.def("is_closed", &Engine::is_closed);
    z.def("update", &Engine::update);
    z.def("wait_frame", &Engine::wait_frame, "fps"_a);
    z.def("get_delta_time", &Engine::get_delta_time);
    z.def("get_fps", &Engine::get_fps);
    z.def("get_time", &Engine::get_time);

    // Window utilities.
    z.def("get_width", &Engine::get_width);
    // Same direct binding as get_width.
    z.def("get_height", &Engine::get_height);
    z.def("win_resize", &Engine::win_resize, "width"_a, "height"_a);
    z.def("set_maximized", &Engine::set_maximized, "maximized"_a);
    z.def("set_title", [](Engine& e, Text title) { e.set_title(title.ptr); }, "title"_a);
    z.def("show_fps", &Engine::show_fps, "show"_a);
    z.def("show_mouse", &Engine::show_mouse, "show"_a);
    // The default colour 0xFF000000 matches COLOR_BLACK.
    z.def("aspect_lock", &Engine::aspect_lock, "lock"_a, "color"_a = 0xFF000000u);
    // title defaults to None, which Text reads as no text, and buttons defaults to 0, the value of
    // MESSAGEBOX_OK.
    z.def("show_message", [](Engine& e, Text text, Text title, int32_t buttons) {
        return e.show_message(text.ptr, title.ptr, buttons);
    }, "text"_a, "title"_a = py::none(), "buttons"_a = 0);

    // Pixels and the clip rectangle.
    z.def("clear", [](Engine& e, uint32_t color) { clear(e.canvas, color); }, "color"_a = 0xFF000000u);
    // This regular binding stays as the fallback. add_fast_pixel_calls later replaces the class
    // attribute with a direct entry point that hands calls back here whenever it cannot handle
    // them.
    z.def("set_pixel", [](Engine& e, int32_t x, int32_t y, uint32_t color) { set_pixel(e.canvas, x, y, color); },
          "x"_a, "y"_a, "color"_a);
    // Takes the engine as const, since reading a pixel does not change the canvas.
    z.def("get_pixel", [](const Engine& e, int32_t x, int32_t y) { return get_pixel(e.canvas, x, y); }, "x"_a, "y"_a);
    z.def("set_clip", [](Engine& e, int32_t x, int32_t y, int32_t w, int32_t h) { set_clip(e.canvas, x, y, w, h); },
          "x"_a, "y"_a, "w"_a, "h"_a);
    z.def("clear_clip", [](Engine& e) { clear_clip(e.canvas); });
    // Returns all four clip values as one tuple in x, y, w, h order. The single-value getters
    // below read the same fields.
    z.def("get_clip", [](const Engine& e) {
        return std::make_tuple(e.canvas.clip_x, e.canvas.clip_y, e.canvas.clip_w, e.canvas.clip_h);
    });
    z.def("get_clip_x", [](const Engine& e) { return e.canvas.clip_x; });
    z.def("get_clip_y", [](const Engine& e) { return e.canvas.clip_y; });
    z.def("get_clip_w", [](const Engine& e) { return e.canvas.clip_w; });
    z.def("get_clip_h", [](const Engine& e) { return e.canvas.clip_h; });
    // Must run after both set_pixel and get_pixel are defined, because install reads the existing
    // attribute to use as the fallback. In diagnostic mode it does nothing, so the warning
    // bindings stay in place.
    add_fast_pixel_calls(z);

    // Shapes.
    // A name holding a NUL would write to another file: it fails silently, as
    // any file that cannot be written does (so does a name that cannot be encoded).
    z.def("screenshot", [](Engine& e, FileName filename) {
        // A file name that is not whole writes nothing and raises nothing. The window's
        // image_loaded is also passed to screenshot.
        if (filename.whole()) screenshot(e.canvas, filename.ptr, e.win.image_loaded);
    }, "filename"_a);
    // The shape methods convert each argument to int32_t or uint32_t and pass the canvas along
    // unchanged.
    z.def("draw_line", [](Engine& e, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t color) {
        draw_line(e.canvas, x1, y1, x2, y2, color);
    }, "x1"_a, "y1"_a, "x2"_a, "y2"_a, "color"_a);
    z.def("draw_rect", [](Engine& e, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t color) {
        draw_rect(e.canvas, x, y, w, h, color);
    }, "x"_a, "y"_a, "w"_a, "h"_a, "color"_a);
    z.def("fill_rect", [](Engine& e, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t color) {
        fill_rect(e.canvas, x, y, w, h, color);
    }, "x"_a, "y"_a, "w"_a, "h"_a, "color"_a);
    z.def("draw_circle", [](Engine& e, int32_t cx, int32_t cy, int32_t r, uint32_t color) {
        draw_circle(e.canvas, cx, cy, r, color);
    }, "cx"_a, "cy"_a, "r"_a, "color"_a);
    z.def("fill_circle", [](Engine& e, int32_t cx, int32_t cy, int32_t r, uint32_t color) {
        fill_circle(e.canvas, cx, cy, r, color);
    }, "cx"_a, "cy"_a, "r"_a, "color"_a);
    z.def("draw_ellipse", [](Engine& e, int32_t cx, int32_t cy, int32_t rx, int32_t ry, uint32_t color) {
        draw_ellipse(e.canvas, cx, cy, rx, ry, color);
    }, "cx"_a, "cy"_a, "rx"_a, "ry"_a, "color"_a);
    z.def("fill_ellipse", [](Engine& e, int32_t cx, int32_t cy, int32_t rx, int32_t ry, uint32_t color) {
        fill_ellipse(e.canvas, cx, cy, rx, ry, color);
    }, "cx"_a, "cy"_a, "rx"_a, "ry"_a, "color"_a);
    z.def("draw_triangle", [](Engine& e, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3,
                              uint32_t color) { draw_triangle(e.canvas, x1, y1, x2, y2, x3, y3, color); },
          "x1"_a, "y1"_a, "x2"_a, "y2"_a, "x3"_a, "y3"_a, "color"_a);
    z.def("fill_triangle", [](Engine& e, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3,
                              uint32_t color) { fill_triangle(e.canvas, x1, y1, x2, y2, x3, y3, color); },
          "x1"_a, "y1"_a, "x2"_a, "y2"_a, "x3"_a, "y3"_a, "color"_a);

    // Bitmap text.
    z.def("draw_text", [](Engine& e, int32_t x, int32_t y, Text text, uint32_t color) {
        draw_text(e.canvas, x, y, text.ptr, color);
    }, "x"_a, "y"_a, "text"_a, "color"_a);
    z.def("draw_number", [](Engine& e, int32_t x, int32_t y, int32_t number, uint32_t color) {
        draw_number(e.canvas, x, y, number, color);
    }, "x"_a, "y"_a, "number"_a, "color"_a);
    z.def("draw_text_scale", [](Engine& e, int32_t x, int32_t y, Text text, uint32_t color, int32_t w, int32_t h) {
        // Scaled text passes the engine's text_scratch as well as the canvas.
        draw_text_scale(e.canvas, e.text_scratch, x, y, text.ptr, color, w, h);
    }, "x"_a, "y"_a, "text"_a, "color"_a, "w"_a, "h"_a);
    // The printf forms take the colour first and an already formatted text
    // last; the text is drawn as it stands ("%" is just the percent glyph).
    z.def("draw_printf", [](Engine& e, int32_t x, int32_t y, uint32_t color, Text text) {
        // Takes its arguments in printf order (colour before text) but draws exactly what
        // draw_text would draw.
        draw_text(e.canvas, x, y, text.ptr, color);
    }, "x"_a, "y"_a, "color"_a, "text"_a);
    z.def("draw_printf_scale", [](Engine& e, int32_t x, int32_t y, uint32_t color, int32_t w, int32_t h, Text text) {
        // Printf order again; the result is the same as calling draw_text_scale.
        draw_text_scale(e.canvas, e.text_scratch, x, y, text.ptr, color, w, h);
    }, "x"_a, "y"_a, "color"_a, "w"_a, "h"_a, "text"_a);

    // TrueType text.
    bind_font_text(z);

    // Sprites and tilemaps.
    bind_sprites(z);
    // Registered after sprites, inside the same group.
    bind_tilemaps(z);

    // Input.
    z.def("is_key_down", &Engine::is_key_down, "key"_a);
    // The input methods take a key or button number; the KEY_ and MOUSE_ constants above supply
    // these numbers.
    z.def("is_key_pressed", &Engine::is_key_pressed, "key"_a);
    z.def("is_key_released", &Engine::is_key_released, "key"_a);
    z.def("get_mouse_x", &Engine::get_mouse_x);
    z.def("get_mouse_y", &Engine::get_mouse_y);
    z.def("is_mouse_down", &Engine::is_mouse_down, "button"_a);
    z.def("is_mouse_pressed", &Engine::is_mouse_pressed, "button"_a);
    z.def("is_mouse_released", &Engine::is_mouse_released, "button"_a);
    z.def("get_mouse_wheel_delta", &Engine::get_mouse_wheel_delta);
    z.def("is_active", &Engine::is_active);

    // Sound: beeps, WAV files, voices, music.
    bind_sound(z);

    // Scenes.
    z.def("set_scene", &Engine::set_scene, "scene"_a);
    z.def("get_scene", &Engine::get_scene);
    z.def("is_scene_changed", &Engine::is_scene_changed);
    z.def("get_previous_scene", &Engine::get_previous_scene);

    // Widgets.
    bind_widgets(z);

    // Module functions: save files, then the utilities.
    bind_save(m);
    // Adds module functions that need no Zandrel object, after the save functions.
    bind_utilities(m);

    // Session recording and replay: the mode the environment asks for, and
    // the private switch of `holmvane.replay`.
    bind_session(m);
}
