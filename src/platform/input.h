// The input snapshot: keys by the engine's own key codes (0..511, derived from
// physical key positions), the mouse in framebuffer pixels, its buttons and the
// wheel. Taken once at `open` and once per `update`, with the previous one kept
// for pressed/released edges.
#pragma once

#include <cstdint>

constexpr int kKeyCount = 512;
constexpr int kButtonCount = 3;

struct Input {
    int32_t keys_down[kKeyCount] = {};
    int32_t keys_prev[kKeyCount] = {};
    int32_t mouse_x = 0;
    int32_t mouse_y = 0;
    int32_t mouse_down[kButtonCount] = {};
    int32_t mouse_prev[kButtonCount] = {};
    int32_t wheel_delta = 0;

    // Zeroes every key, button and the wheel; the mouse position is kept.
    void reset();
    // Copies the current snapshot into the previous one and clears the wheel.
    void begin_frame();

    bool key_down(int32_t key) const { return keys_down[key & (kKeyCount - 1)] != 0; }
    bool key_pressed(int32_t key) const { return key_down(key) && keys_prev[key & (kKeyCount - 1)] == 0; }
    bool key_released(int32_t key) const { return !key_down(key) && keys_prev[key & (kKeyCount - 1)] != 0; }
    bool button_down(int32_t b) const { return b >= 0 && b < kButtonCount && mouse_down[b] != 0; }
    bool button_pressed(int32_t b) const { return button_down(b) && mouse_prev[b] == 0; }
    bool button_released(int32_t b) const {
        return b >= 0 && b < kButtonCount && mouse_down[b] == 0 && mouse_prev[b] != 0;
    }
};

// Maps a pointer position in window pixels to framebuffer pixels, through the
// stretched or letterboxed geometry. A pointer over a letterbox bar reads as
// the nearest edge of the picture. Returns (0, 0) when any size is not positive.
void map_mouse(int32_t mx, int32_t my, int32_t width, int32_t height, int32_t window_width,
               int32_t window_height, bool aspect_locked, int32_t* out_x, int32_t* out_y);
