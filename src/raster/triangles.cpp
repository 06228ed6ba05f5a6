// Triangles: outlines as three lines, fills as one inclusive span per row
// between the long edge (top to bottom vertex) and the short edges.
#include <algorithm>
#include <utility>

#include "raster/blend.h"
#include "raster/shapes.h"

namespace {

// x of the edge (x1, y1)-(x2, y2) at row y: the offset is truncated toward
// zero, so the point lies between the endpoints. `Wide` must hold the product
// of the two differences.
template <typename Wide>
int64_t edge_x(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t y) {
    return x1 + static_cast<int64_t>(Wide{int64_t{x2} - x1} * (int64_t{y} - y1) / (int64_t{y2} - y1));
}

template <typename Wide>
void fill_rows(const Canvas& c, int32_t xa, int32_t ya, int32_t xb, int32_t yb, int32_t xc, int32_t yc,
               uint32_t color) {
    // Rows outside the clip rectangle would draw nothing; only the visible ones are computed.
    const int32_t first = std::max(ya, c.clip_y);
    const int32_t last = std::min(yc, c.clip_bottom() - 1);
    for (int32_t y = first; y <= last; ++y) {
        const int64_t xl = edge_x<Wide>(xa, ya, xc, yc, y);
        int64_t xs;
        if (y < yb) xs = edge_x<Wide>(xa, ya, xb, yb, y);
        else if (yc == yb) xs = xb;
        else xs = edge_x<Wide>(xb, yb, xc, yc, y);
        const int64_t lo = std::max<int64_t>(std::min(xl, xs), c.clip_x);
        const int64_t hi = std::min<int64_t>(std::max(xl, xs), c.clip_right() - 1);
        if (lo <= hi) fill_run(c.row(y) + lo, static_cast<int32_t>(hi - lo + 1), color);
    }
}

bool small(int32_t v) { return v > -(1 << 30) && v < (1 << 30); }

}  // namespace

void draw_triangle(Canvas& c, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3,
                   uint32_t color) {
    draw_line(c, x1, y1, x2, y2, color);
    draw_line(c, x2, y2, x3, y3, color);
    draw_line(c, x3, y3, x1, y1, color);
}

// Scanline fill over the rows from the top vertex to the bottom one; edges and
// vertices are included and each pixel is written once.
void fill_triangle(Canvas& c, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3,
                   uint32_t color) {
    if (!c.drawable() || (color >> 24) == 0) return;
    // Order the vertices top (a), middle (b), bottom (c).
    if (y2 < y1) std::swap(x1, x2), std::swap(y1, y2);
    if (y3 < y1) std::swap(x1, x3), std::swap(y1, y3);
    if (y3 < y2) std::swap(x2, x3), std::swap(y2, y3);
    if (y1 == y3) {
        fill_span(c, std::min({x1, x2, x3}), std::max({x1, x2, x3}), y1, color);
        return;
    }
    // 64-bit products are exact while the coordinates stay below 2^30.
    if (small(x1) && small(x2) && small(x3) && small(y1) && small(y2) && small(y3))
        fill_rows<int64_t>(c, x1, y1, x2, y2, x3, y3, color);
    else
        fill_rows<__int128>(c, x1, y1, x2, y2, x3, y3, color);
}
