// The input snapshot's own operations and the window-to-framebuffer mouse mapping.
#include "platform/input.h"

#include <algorithm>
#include <cstring>

void Input::reset() {
    std::memset(keys_down, 0, sizeof keys_down);
    std::memset(keys_prev, 0, sizeof keys_prev);
    std::memset(mouse_down, 0, sizeof mouse_down);
    std::memset(mouse_prev, 0, sizeof mouse_prev);
    wheel_delta = 0;
}

void Input::begin_frame() {
    std::memcpy(keys_prev, keys_down, sizeof keys_down);
    wheel_delta = 0;
    std::memcpy(mouse_prev, mouse_down, sizeof mouse_down);
}

// Maps one axis across a letterboxed picture of `scaled` window pixels that
// starts at `offset`; a position over a bar reads as the nearest edge, and a
// picture thinner than one pixel reads as 0.
static int32_t map_letterboxed(int64_t m, int64_t offset, int64_t scaled, int64_t size) {
    const int64_t p = m - offset;
    if (p < 0 || scaled <= 0) return 0;
    if (p < scaled) return static_cast<int32_t>(p * size / scaled);
    return static_cast<int32_t>((scaled - 1) * size / scaled);
}

void map_mouse(int32_t mx, int32_t my, int32_t width, int32_t height, int32_t window_width, int32_t window_height,
               bool aspect_locked, int32_t* out_x, int32_t* out_y) {
    *out_x = *out_y = 0;
    if (width <= 0 || height <= 0 || window_width <= 0 || window_height <= 0) return;
    const int64_t x = std::clamp(mx, 0, window_width - 1);
    const int64_t y = std::clamp(my, 0, window_height - 1);
    const int64_t stretched_x = x * width / window_width;
    const int64_t stretched_y = y * height / window_height;
    if (!aspect_locked) {
        *out_x = static_cast<int32_t>(stretched_x);
        *out_y = static_cast<int32_t>(stretched_y);
        return;
    }
    const int64_t scaled_h = int64_t{window_width} * height / width;
    if (window_height < scaled_h) {
        const int64_t scaled_w = int64_t{window_height} * width / height;
        *out_x = map_letterboxed(x, (window_width - scaled_w) / 2, scaled_w, width);
        *out_y = static_cast<int32_t>(stretched_y);
    } else {
        *out_x = static_cast<int32_t>(stretched_x);
        *out_y = map_letterboxed(y, (window_height - scaled_h) / 2, scaled_h, height);
    }
}
