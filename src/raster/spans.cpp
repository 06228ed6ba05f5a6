// Horizontal spans: the fill primitive under rectangles, circles, triangles,
// text and widgets.
#include <algorithm>

#include "raster/blend.h"
#include "raster/canvas.h"

// Clips the span to the clip rectangle, then stores or blends it as one run.
void fill_span(Canvas& c, int32_t x1, int32_t x2, int32_t y, uint32_t color) {
    if (!c.drawable() || y < c.clip_y || y >= c.clip_bottom()) return;
    if ((color >> 24) == 0) return;
    const int32_t lo = std::max(std::min(x1, x2), c.clip_x);
    const int32_t hi = std::min(std::max(x1, x2), c.clip_right() - 1);
    if (lo > hi) return;
    fill_run(c.row(y) + lo, hi - lo + 1, color);
}
