// Horizontal spans: the fill primitive under rectangles, circles, triangles,
// text and widgets.
#include <algorithm>

#include "raster/canvas.h"

void fill_span(Canvas& c, int32_t x1, int32_t x2, int32_t y, uint32_t color) {
    if (!c.drawable() || y < c.clip_y || y >= c.clip_bottom()) return;
    const uint32_t a = color >> 24;
    if (a == 0) return;
    const int32_t lo = std::max(std::min(x1, x2), c.clip_x);
    const int32_t hi = std::min(std::max(x1, x2), c.clip_right() - 1);
    if (lo > hi) return;
    uint32_t* p = c.row(y) + lo;
    const int32_t n = hi - lo + 1;
    if (a == 255) {
        store_run(p, n, color);
        return;
    }
    for (int32_t i = 0; i < n; ++i) blend_pixel(p + i, color);
}
