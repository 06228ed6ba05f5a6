// Single pixels, clear and the clip rectangle.
#include "raster/canvas.h"

#include <algorithm>
#include <cstring>

// Fills the clip rectangle with `color` as it is, alpha included: the first row
// is stored, the others are block copies of it.
void clear(Canvas& c, uint32_t color) {
    if (!c.drawable()) return;
    uint32_t* first = c.row(c.clip_y) + c.clip_x;
    store_run(first, c.clip_w, color);
    const size_t bytes = static_cast<size_t>(c.clip_w) * sizeof(uint32_t);
    if (c.clip_x == 0 && c.clip_w == c.width) {
        // Whole rows: the rectangle is contiguous, so copy it in doubling blocks.
        const size_t total = bytes * static_cast<size_t>(c.clip_h);
        size_t done = bytes;
        char* base = reinterpret_cast<char*>(first);
        while (done < total) {
            const size_t n = std::min(done, total - done);
            std::memcpy(base + done, base, n);
            done += n;
        }
        return;
    }
    for (int32_t y = c.clip_y + 1; y < c.clip_bottom(); ++y) std::memcpy(c.row(y) + c.clip_x, first, bytes);
}

// Writes one pixel through the blend rule when it lies inside the clip rectangle.
void set_pixel(Canvas& c, int32_t x, int32_t y, uint32_t color) {
    if (!c.pixels || !c.in_clip(x, y)) return;
    blend_pixel(c.row(y) + x, color);
}

// The stored colour at (x, y), or 0 outside the framebuffer; ignores the clip.
uint32_t get_pixel(const Canvas& c, int32_t x, int32_t y) {
    if (!c.pixels || x < 0 || y < 0 || x >= c.width || y >= c.height) return 0;
    return c.row(y)[x];
}

// Sets the clip rectangle to the part of (x, y, w, h) inside the framebuffer;
// a request that misses it leaves the rectangle empty.
void set_clip(Canvas& c, int32_t x, int32_t y, int32_t w, int32_t h) {
    c.clip_x = c.clip_y = c.clip_w = c.clip_h = 0;
    if (c.width <= 0 || c.height <= 0 || w <= 0 || h <= 0) return;
    const int64_t x0 = std::max<int64_t>(x, 0);
    const int64_t y0 = std::max<int64_t>(y, 0);
    const int64_t x1 = std::min<int64_t>(int64_t{x} + w, c.width);
    const int64_t y1 = std::min<int64_t>(int64_t{y} + h, c.height);
    if (x1 <= x0 || y1 <= y0) return;
    c.clip_x = static_cast<int32_t>(x0);
    c.clip_y = static_cast<int32_t>(y0);
    c.clip_w = static_cast<int32_t>(x1 - x0);
    c.clip_h = static_cast<int32_t>(y1 - y0);
}

// Resets the clip rectangle to the whole framebuffer (empty without one).
void clear_clip(Canvas& c) {
    if (c.width > 0 && c.height > 0) {
        c.clip_x = c.clip_y = 0;
        c.clip_w = c.width;
        c.clip_h = c.height;
    } else {
        c.clip_x = c.clip_y = c.clip_w = c.clip_h = 0;
    }
}
