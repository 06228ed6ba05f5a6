// Sprite methods of `Zandrel`: thin calls into the sprite store and the
// drawing front ends.
#include "bindings/sprite_bindings.h"

#include "bindings/conversions.h"
#include "bindings/fast_calls.h"
#include "sprites/blit.h"

namespace py = pybind11;
using namespace pybind11::literals;

namespace {

// A game draws its sprites by the thousand each frame: plain positional ints
// skip the general dispatcher. Anything else (bools, floats, keywords, values
// past 32 bits) takes the regular binding, which converts or refuses them.
PyObject* fast_draw_sprite(Engine& e, PyObject* const* args, Py_ssize_t nargs) {
    // Outputs start at zero and are filled only if exact_int32 accepts each argument. A count
    // other than three, or any argument it turns down, returns null before any drawing, and the
    // regular binding then handles the call. For example, draw_sprite(1, 2.5, 3) stops at the
    // second check.
    int32_t id = 0, x = 0, y = 0;
    if (nargs != 3 || !exact_int32(args[0], id) || !exact_int32(args[1], x) || !exact_int32(args[2], y))
        return nullptr;
    draw_sprite(e.canvas, e.sprites, id, x, y);
    Py_RETURN_NONE;
}

// This is the same test as fast_draw_sprite with four positional arguments. Here flags must also
// be an exact 32-bit int, because this fast path has no default for it.
PyObject* fast_draw_sprite_ex(Engine& e, PyObject* const* args, Py_ssize_t nargs) {
    int32_t id = 0, x = 0, y = 0, flags = 0;
    if (nargs != 4 || !exact_int32(args[0], id) || !exact_int32(args[1], x) || !exact_int32(args[2], y) ||
        !exact_int32(args[3], flags))
        return nullptr;
    // Drawing starts only after all four arguments have parsed, so a call that is turned down part
    // way leaves the canvas untouched.
    draw_sprite_ex(e.canvas, e.sprites, id, x, y, flags);
    Py_RETURN_NONE;
}

}  // namespace

void bind_sprites(py::class_<Engine>& z) {
    // The new sprite's id comes straight from the store, with no check made here.
    z.def("create_sprite", [](Engine& e, int32_t width, int32_t height) { return e.sprites.create(width, height); },
          "width"_a, "height"_a);
    // A name holding a NUL would name another file, and a str that cannot be
    // encoded names none: such a load fails.
    z.def("load_sprite", [](Engine& e, FileName filename) {
        // An unusable name returns -1 without touching the store. Otherwise the loader also gets
        // the window's flag for whether this engine started the image library.
        return filename.whole() ? e.sprites.load(filename.ptr, e.win.image_loaded) : -1;
    }, "filename"_a);
    z.def("load_sprite_bmp", [](Engine& e, FileName filename) {
        // The BMP loader gets no library flag, so it does not depend on the image library having
        // been started.
        return filename.whole() ? e.sprites.load_bmp(filename.ptr) : -1;
    }, "filename"_a);
    z.def("free_sprite", [](Engine& e, int32_t id) { e.sprites.free(id); }, "id"_a);

    z.def("draw_sprite", [](Engine& e, int32_t id, int32_t x, int32_t y) { draw_sprite(e.canvas, e.sprites, id, x, y); },
          "id"_a, "x"_a, "y"_a);
    // This comes after the regular definition of the same name, which covers every call the fast
    // function turns down.
    add_fast_call(z, "draw_sprite", fast_draw_sprite);
    z.def("draw_sprite_ex", [](Engine& e, int32_t id, int32_t x, int32_t y, int32_t flags) {
        draw_sprite_ex(e.canvas, e.sprites, id, x, y, flags);
    }, "id"_a, "x"_a, "y"_a, "flags"_a);
    // This pairs with the draw_sprite_ex definition above in the same way, handling four plain
    // ints.
    add_fast_call(z, "draw_sprite_ex", fast_draw_sprite_ex);
    z.def("draw_sprite_region", [](Engine& e, int32_t id, int32_t x, int32_t y, int32_t sx, int32_t sy, int32_t sw,
                                   int32_t sh) { draw_sprite_region(e.canvas, e.sprites, id, x, y, sx, sy, sw, sh); },
          "id"_a, "x"_a, "y"_a, "sx"_a, "sy"_a, "sw"_a, "sh"_a);
    z.def("draw_sprite_region_ex", [](Engine& e, int32_t id, int32_t x, int32_t y, int32_t sx, int32_t sy, int32_t sw,
                                      int32_t sh, int32_t flags) {
        draw_sprite_region_ex(e.canvas, e.sprites, id, x, y, sx, sy, sw, sh, flags);
    }, "id"_a, "x"_a, "y"_a, "sx"_a, "sy"_a, "sw"_a, "sh"_a, "flags"_a = 0);
    z.def("draw_sprite_scaled", [](Engine& e, int32_t id, int32_t x, int32_t y, int32_t w, int32_t h, int32_t flags) {
        draw_sprite_scaled(e.canvas, e.sprites, id, x, y, w, h, flags);
    }, "id"_a, "x"_a, "y"_a, "w"_a, "h"_a, "flags"_a = 0);
    // The sprite is placed by its centre (cx, cy). The angle is a double in degrees, so float
    // angles are accepted, unlike the int positions.
    z.def("draw_sprite_rotated", [](Engine& e, int32_t id, int32_t cx, int32_t cy, double angle_deg, int32_t flags) {
        draw_sprite_rotated(e.canvas, e.sprites, id, cx, cy, angle_deg, flags);
    }, "id"_a, "cx"_a, "cy"_a, "angle_deg"_a, "flags"_a = 0);
    z.def("draw_sprite_frame", [](Engine& e, int32_t id, int32_t x, int32_t y, int32_t frame_w, int32_t frame_h,
                                  int32_t frame_index, int32_t flags) {
        // The frame is chosen by frame_index within frames of frame_w by frame_h. That choice is
        // made inside draw_sprite_frame.
        draw_sprite_frame(e.canvas, e.sprites, id, x, y, frame_w, frame_h, frame_index, flags);
    }, "id"_a, "x"_a, "y"_a, "frame_w"_a, "frame_h"_a, "frame_index"_a, "flags"_a = 0);
    z.def("draw_sprite_frame_scaled", [](Engine& e, int32_t id, int32_t x, int32_t y, int32_t frame_w, int32_t frame_h,
                                         int32_t frame_index, int32_t w, int32_t h, int32_t flags) {
        draw_sprite_frame_scaled(e.canvas, e.sprites, id, x, y, frame_w, frame_h, frame_index, w, h, flags);
    }, "id"_a, "x"_a, "y"_a, "frame_w"_a, "frame_h"_a, "frame_index"_a, "w"_a, "h"_a, "flags"_a = 0);
    z.def("draw_sprite_frame_rotated", [](Engine& e, int32_t id, int32_t cx, int32_t cy, int32_t frame_w,
                                          int32_t frame_h, int32_t frame_index, double angle_deg, int32_t flags) {
        draw_sprite_frame_rotated(e.canvas, e.sprites, id, cx, cy, frame_w, frame_h, frame_index, angle_deg, flags);
    }, "id"_a, "cx"_a, "cy"_a, "frame_w"_a, "frame_h"_a, "frame_index"_a, "angle_deg"_a, "flags"_a = 0);

    // The colour is an unsigned 32-bit value: a negative number or one wider than 32 bits does not
    // convert, and the call is refused before the store sees it.
    z.def("set_sprite_pixel", [](Engine& e, int32_t id, int32_t x, int32_t y, uint32_t color) {
        e.sprites.set_pixel(id, x, y, color);
    }, "id"_a, "x"_a, "y"_a, "color"_a);
    // This takes a const Engine, so reading a pixel cannot change any engine state.
    z.def("get_sprite_pixel", [](const Engine& e, int32_t id, int32_t x, int32_t y) {
        return e.sprites.get_pixel(id, x, y);
    }, "id"_a, "x"_a, "y"_a);
    z.def("get_sprite_width", [](const Engine& e, int32_t id) { return e.sprites.width(id); }, "id"_a);
    z.def("get_sprite_height", [](const Engine& e, int32_t id) { return e.sprites.height(id); }, "id"_a);
    // The colour key is stored per sprite id. As with set_sprite_pixel, colour values outside the
    // unsigned 32-bit range are refused.
    z.def("set_sprite_color_key", [](Engine& e, int32_t id, uint32_t color) { e.sprites.set_color_key(id, color); },
          "id"_a, "color"_a);
    z.def("get_sprite_color_key", [](const Engine& e, int32_t id) { return e.sprites.color_key(id); }, "id"_a);
}
