// Where the framebuffer lands in the window when it is letterboxed. The same
// geometry places the picture in `update` and maps the mouse back from window
// to framebuffer pixels.
#pragma once

#include <cstdint>

struct Rect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t w = 0;
    int32_t h = 0;
};

// The largest rectangle with the framebuffer's proportions centred in the
// window; all arithmetic in 64 bits, truncating. Needs positive sizes.
inline Rect letterbox_rect(int32_t width, int32_t height, int32_t window_width, int32_t window_height) {
    const int64_t scaled_h = int64_t{window_width} * height / width;
    if (window_height < scaled_h) {
        const int64_t scaled_w = int64_t{window_height} * width / height;
        return Rect{static_cast<int32_t>((window_width - scaled_w) / 2), 0, static_cast<int32_t>(scaled_w), window_height};
    }
    return Rect{0, static_cast<int32_t>((window_height - scaled_h) / 2), window_width, static_cast<int32_t>(scaled_h)};
}
