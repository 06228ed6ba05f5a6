// Circles and ellipses. Outlines follow the integer midpoint method and put
// each pixel through the blend rule once; fills write one span per row, its
// half-width taken from the square-root formula.
#include <algorithm>
#include <cmath>
#include <limits>

#include "raster/blend.h"
#include "raster/shapes.h"

namespace {

// The clip rectangle in 64-bit coordinates, for shapes whose points may lie
// beyond the 32-bit range.
struct Clip64 {
    int64_t x0, y0, x1, y1;  // inclusive
    explicit Clip64(const Canvas& c)
        : x0(c.clip_x), y0(c.clip_y), x1(int64_t{c.clip_right()} - 1), y1(int64_t{c.clip_bottom()} - 1) {}
    bool contains(int64_t x, int64_t y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
    // True when the box of half-sizes (hx, hy) around (cx, cy) misses the clip.
    bool misses(int64_t cx, int64_t cy, int64_t hx, int64_t hy) const {
        return cx + hx < x0 || cx - hx > x1 || cy + hy < y0 || cy - hy > y1;
    }
    // The largest horizontal distance from cx at which a pixel can still be visible.
    int64_t reach_x(int64_t cx) const { return std::max(x1 - cx, cx - x0); }
    int64_t reach_y(int64_t cy) const { return std::max(y1 - cy, cy - y0); }
};

// Blends one pixel when it lies inside the clip rectangle.
void plot(const Canvas& c, const Clip64& clip, int64_t x, int64_t y, uint32_t color) {
    if (clip.contains(x, y)) blend_pixel(c.row(static_cast<int32_t>(y)) + x, color);
}

// The ellipse points (cx +- x, cy +- y), each distinct one once.
void plot4(const Canvas& c, const Clip64& clip, int64_t cx, int64_t cy, int64_t x, int64_t y, uint32_t color) {
    plot(c, clip, cx + x, cy + y, color);
    if (x != 0) plot(c, clip, cx - x, cy + y, color);
    if (y != 0) {
        plot(c, clip, cx + x, cy - y, color);
        if (x != 0) plot(c, clip, cx - x, cy - y, color);
    }
}

}  // namespace

// Midpoint circle: one octant is walked and mirrored; the mirrored points
// that coincide (on the axes and on the diagonals) are written once.
void draw_circle(Canvas& c, int32_t cx, int32_t cy, int32_t r, uint32_t color) {
    if (r < 0 || !c.drawable() || (color >> 24) == 0) return;
    const Clip64 clip(c);
    if (clip.misses(cx, cy, r, r)) return;
    // Past this x every mirrored point lies outside the clip rectangle.
    const int64_t last_x = std::max(clip.reach_x(cx), clip.reach_y(cy));
    const int64_t x0 = cx, y0 = cy;
    int64_t x = 0, y = r, d = 1 - int64_t{r};
    while (x <= y && x <= last_x) {
        if (x == 0) {
            plot(c, clip, x0, y0 + y, color);
            if (y != 0) {
                plot(c, clip, x0, y0 - y, color);
                plot(c, clip, x0 + y, y0, color);
                plot(c, clip, x0 - y, y0, color);
            }
        } else {
            plot(c, clip, x0 + x, y0 + y, color);
            plot(c, clip, x0 - x, y0 + y, color);
            plot(c, clip, x0 + x, y0 - y, color);
            plot(c, clip, x0 - x, y0 - y, color);
            if (x != y) {
                plot(c, clip, x0 + y, y0 + x, color);
                plot(c, clip, x0 - y, y0 + x, color);
                plot(c, clip, x0 + y, y0 - x, color);
                plot(c, clip, x0 - y, y0 - x, color);
            }
        }
        if (d < 0) {
            d += 2 * x + 3;
        } else {
            d += 2 * (x - y) + 5;
            --y;
        }
        ++x;
    }
}

void fill_circle(Canvas& c, int32_t cx, int32_t cy, int32_t r, uint32_t color) { fill_ellipse(c, cx, cy, r, r, color); }

// The cases both ellipse routines share: a negative radius draws nothing, a
// zero radius draws a point or a line. Returns true when it handled the call.
static bool draw_flat_ellipse(Canvas& c, int32_t cx, int32_t cy, int32_t rx, int32_t ry, uint32_t color) {
    if (rx < 0 || ry < 0) return true;
    if (rx == 0 && ry == 0) set_pixel(c, cx, cy, color);
    else if (rx == 0) draw_line(c, cx, clamp32(int64_t{cy} - ry), cx, clamp32(int64_t{cy} + ry), color);
    else if (ry == 0) draw_line(c, clamp32(int64_t{cx} - rx), cy, clamp32(int64_t{cx} + rx), cy, color);
    else return false;
    return true;
}

// Midpoint ellipse in two regions, the decision values in double precision.
// The step sizes dx, dy are exact integers (128-bit, so no radius overflows).
void draw_ellipse(Canvas& c, int32_t cx, int32_t cy, int32_t rx, int32_t ry, uint32_t color) {
    if (draw_flat_ellipse(c, cx, cy, rx, ry, color)) return;
    if (!c.drawable() || (color >> 24) == 0) return;
    const Clip64 clip(c);
    if (clip.misses(cx, cy, rx, ry)) return;
    // x only grows; past this point every remaining pixel is outside the clip.
    const int64_t last_x = clip.reach_x(cx);

    using Wide = __int128;
    const int64_t rx2 = int64_t{rx} * rx, ry2 = int64_t{ry} * ry;
    int64_t x = 0, y = ry;
    Wide dx = 0, dy = Wide{2} * rx2 * y;
    double d1 = static_cast<double>(ry2) - static_cast<double>(rx2) * ry + 0.25 * static_cast<double>(rx2);
    while (dx < dy) {
        if (x > last_x) return;
        plot4(c, clip, cx, cy, x, y, color);
        if (d1 < 0) {
            x += 1;
            dx += Wide{2} * ry2;
            d1 += static_cast<double>(dx + ry2);
        } else {
            x += 1;
            y -= 1;
            dx += Wide{2} * ry2;
            dy -= Wide{2} * rx2;
            d1 += static_cast<double>(dx - dy + ry2);
        }
    }
    const double xh = static_cast<double>(x) + 0.5, ym = static_cast<double>(y - 1);
    double d2 = static_cast<double>(ry2) * (xh * xh) + static_cast<double>(rx2) * (ym * ym) -
                static_cast<double>(rx2) * static_cast<double>(ry2);
    while (y >= 0) {
        if (x > last_x) return;
        plot4(c, clip, cx, cy, x, y, color);
        if (d2 > 0) {
            y -= 1;
            dy -= Wide{2} * rx2;
            d2 += static_cast<double>(rx2 - dy);
        } else {
            y -= 1;
            x += 1;
            dx += Wide{2} * ry2;
            dy -= Wide{2} * rx2;
            d2 += static_cast<double>(dx - dy + rx2);
        }
    }
}

// One span per row, half-width floor(sqrt(1 - dy^2/ry^2) * rx + 0.5). Rows
// cy - k and cy + k share their half-width, so it is computed once per k, and
// only for the k that reach a row inside the clip rectangle.
void fill_ellipse(Canvas& c, int32_t cx, int32_t cy, int32_t rx, int32_t ry, uint32_t color) {
    if (draw_flat_ellipse(c, cx, cy, rx, ry, color)) return;
    if (!c.drawable() || (color >> 24) == 0) return;
    const int64_t top = c.clip_y, bottom = int64_t{c.clip_bottom()} - 1;
    const int64_t k_first = cy < top ? top - cy : (cy > bottom ? cy - bottom : 0);
    const int64_t k_last = std::min<int64_t>(ry, std::max(bottom - cy, cy - top));
    const double fry = ry, frx = rx;
    for (int64_t k = k_first; k <= k_last; ++k) {
        const double fk = static_cast<double>(k);
        const double t = std::max(1.0 - (fk * fk) / (fry * fry), 0.0);
        const int64_t half = static_cast<int64_t>(std::sqrt(t) * frx + 0.5);
        const int64_t lo = std::max<int64_t>(int64_t{cx} - half, c.clip_x);
        const int64_t hi = std::min<int64_t>(int64_t{cx} + half, c.clip_right() - 1);
        if (lo > hi) continue;
        const int32_t n = static_cast<int32_t>(hi - lo + 1);
        if (cy - k >= top) fill_run(c.row(static_cast<int32_t>(cy - k)) + lo, n, color);  // top half first
        if (k != 0 && cy + k <= bottom) fill_run(c.row(static_cast<int32_t>(cy + k)) + lo, n, color);
    }
}
