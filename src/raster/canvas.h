// The framebuffer as every drawing subsystem sees it: pixels, size and the
// clip rectangle. Shapes, text, sprites, tilemaps and widgets draw through
// this view only; none of them reaches into the window.
//
// Pixels are 0xAARRGGBB, row-major, no padding: (x, y) is pixels[y*width + x].
// The clip rectangle always lies inside the framebuffer; when it is empty all
// four fields are 0 and nothing can be drawn.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

// Narrows a 64-bit coordinate to 32 bits. Values beyond the 32-bit range lie
// far outside any framebuffer, so clamping them changes no pixel drawn.
inline int32_t clamp32(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

struct Canvas {
    uint32_t* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t clip_x = 0;
    int32_t clip_y = 0;
    int32_t clip_w = 0;
    int32_t clip_h = 0;

    // True when something can be drawn at all.
    bool drawable() const { return pixels && clip_w > 0 && clip_h > 0; }

    // True when (x, y) lies inside the clip rectangle.
    bool in_clip(int32_t x, int32_t y) const {
        return x >= clip_x && y >= clip_y && x - clip_x < clip_w && y - clip_y < clip_h;
    }

    uint32_t* row(int32_t y) const { return pixels + static_cast<int64_t>(y) * width; }
    int32_t clip_right() const { return clip_x + clip_w; }   // one past the last column
    int32_t clip_bottom() const { return clip_y + clip_h; }  // one past the last row
};

// The one blending rule. Alpha 0 leaves the pixel, alpha 255 stores the colour,
// anything else mixes each channel as (src*a + dst*(255-a)) / 255, truncated,
// and the result is always opaque. The destination alpha is never read.
inline uint32_t blend_color(uint32_t dst, uint32_t color) {
    const uint32_t a = color >> 24;
    if (a == 0) return dst;
    if (a == 255) return color;
    const uint32_t ia = 255 - a;
    // x / 255 for x < 2^16 equals (x * 0x8081) >> 23.
    const uint32_t r = (((color >> 16) & 0xFF) * a + ((dst >> 16) & 0xFF) * ia) * 0x8081u >> 23;
    const uint32_t g = (((color >> 8) & 0xFF) * a + ((dst >> 8) & 0xFF) * ia) * 0x8081u >> 23;
    const uint32_t b = ((color & 0xFF) * a + (dst & 0xFF) * ia) * 0x8081u >> 23;
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

inline void blend_pixel(uint32_t* pixel, uint32_t color) { *pixel = blend_color(*pixel, color); }

// Pixel operations and the clip rectangle (pixels.cpp).
void clear(Canvas& c, uint32_t color);
void set_pixel(Canvas& c, int32_t x, int32_t y, uint32_t color);
uint32_t get_pixel(const Canvas& c, int32_t x, int32_t y);
void set_clip(Canvas& c, int32_t x, int32_t y, int32_t w, int32_t h);
void clear_clip(Canvas& c);

// Stores `color` unchanged into `count` pixels starting at `dst`.
void store_run(uint32_t* dst, int32_t count, uint32_t color);

// Fills row y from min(x1, x2) to max(x1, x2), both ends included, clipped,
// by the fill rule: alpha 255 stores, alpha 0 writes nothing, otherwise every
// pixel is blended. The shared span routine of shapes, text and widgets.
void fill_span(Canvas& c, int32_t x1, int32_t x2, int32_t y, uint32_t color);
