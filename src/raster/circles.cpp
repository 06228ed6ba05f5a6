// Circles and ellipses. Outlines follow the integer midpoint method and put
// each pixel through the blend rule once; fills write one span per row, its
// half-width taken from the square-root formula.
#include <algorithm>
#include <cmath>
#include <limits>

#include "raster/blend.h"
#include "raster/shapes.h"

namespace {

using U128 = unsigned __int128;
constexpr int64_t kNone = std::numeric_limits<int64_t>::max();

U128 square(int64_t v) {
    const U128 a = static_cast<U128>(v < 0 ? -static_cast<__int128>(v) : v);
    return a * a;
}

// floor(sqrt(v)) for v below 2^127.
U128 isqrt(U128 v) {
    if (v == 0) return 0;
    U128 r = static_cast<U128>(std::sqrt(static_cast<long double>(v)));
    while (r * r > v) --r;
    while ((r + 1) * (r + 1) <= v) ++r;
    return r;
}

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
};

// The distances k >= 0 from a centre c at which c + k or c - k falls inside
// the inclusive range [lo, hi]: at most two intervals of k.
struct Reach {
    int64_t lo[2], hi[2];
    Reach(int64_t c, int64_t lo_edge, int64_t hi_edge) {
        lo[0] = std::max<int64_t>(lo_edge - c, 0);
        hi[0] = hi_edge - c;
        lo[1] = std::max<int64_t>(c - hi_edge, 0);
        hi[1] = c - lo_edge;
    }
    // The least distance at or above k that is inside, or kNone.
    int64_t next(int64_t k) const {
        int64_t best = kNone;
        for (int i = 0; i < 2; ++i)
            if (lo[i] <= hi[i] && hi[i] >= k) best = std::min(best, std::max(lo[i], k));
        return best;
    }
    // The greatest distance at or below k that is inside, or -1.
    int64_t previous(int64_t k) const {
        int64_t best = -1;
        for (int i = 0; i < 2; ++i)
            if (lo[i] <= hi[i] && lo[i] <= k) best = std::max(best, std::min(hi[i], k));
        return best;
    }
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

// The midpoint circle walk at column x, in closed form. Its decision value at
// (x, y) is always d = (x+1)^2 + y(y-1) - r^2, and y steps down exactly when
// that is >= 0, so at every column the walk reaches it holds the least
// y >= 0 with y(y+1) >= r^2 - x^2 (y drops by at most one per column while
// x <= y).
int64_t circle_y(int64_t r, int64_t x) {
    const U128 n = square(r) - square(x);
    int64_t y = static_cast<int64_t>((isqrt(4 * n + 1) - 1) / 2);  // the greatest y with y(y+1) <= n
    if (static_cast<U128>(y) * static_cast<U128>(y + 1) < n) ++y;
    return y;
}

int64_t circle_d(int64_t r, int64_t x, int64_t y) {
    return static_cast<int64_t>(static_cast<__int128>(square(x + 1)) + static_cast<__int128>(y) * (y - 1) -
                                static_cast<__int128>(square(r)));
}

// The exact midpoint ellipse walk: its decisions and, where they hold, the
// closed forms of its position. All values are in quarter units, so every
// decision is the exact sign of the decision value at that step.
struct EllipseWalk {
    U128 rx2, ry2, rxy4;  // rx^2, ry^2, 4 rx^2 ry^2
    int64_t last_exact_x;  // region 1: the columns at which the curve falls by at most one row
    int64_t last_exact_y;  // region 2: the rows at which the curve moves by at most one column

    EllipseWalk(int64_t rx, int64_t ry) : rx2(square(rx)), ry2(square(ry)), rxy4(4 * rx2 * ry2) {
        last_exact_x = static_cast<int64_t>(isqrt(rx2 * rx2 / (rx2 + ry2)));
        last_exact_y = static_cast<int64_t>(isqrt(ry2 * ry2 / (rx2 + ry2)));
    }

    // Region 1 runs while dx < dy, i.e. ry^2 x < rx^2 y.
    bool in_region1(int64_t x, int64_t y) const { return ry2 * static_cast<U128>(x) < rx2 * static_cast<U128>(y); }
    // Region 1 steps down when d1 = ry^2 (x+1)^2 + rx^2 (y-1/2)^2 - rx^2 ry^2 >= 0.
    bool region1_down(int64_t x, int64_t y) const { return 4 * ry2 * square(x + 1) + rx2 * square(2 * y - 1) >= rxy4; }
    // Region 2 steps right when d2 = ry^2 (x+1/2)^2 + rx^2 (y-1)^2 - rx^2 ry^2 <= 0.
    bool region2_right(int64_t x, int64_t y) const { return ry2 * square(2 * x + 1) + 4 * rx2 * square(y - 1) <= rxy4; }

    // Region 1 in closed form, for x <= last_exact_x: the least y >= 0 with
    // rx^2 (2y+1)^2 >= 4 ry^2 (rx^2 - x^2), since y steps down exactly when
    // y - 1 still meets that at the next column.
    int64_t region1_y(int64_t x) const {
        const U128 need = 4 * ry2 * (rx2 - square(x));
        const U128 q = need / rx2 + (need % rx2 != 0);
        U128 u = isqrt(q);
        if (u * u < q) ++u;  // the least u with u^2 >= q; y is the least with 2y + 1 >= u
        return static_cast<int64_t>(u / 2);
    }
    // Region 2: the number of columns k >= 0 whose midpoint (k + 1/2, y) lies
    // inside the ellipse. The walk steps right into row y exactly when its x
    // is below this.
    int64_t inside_columns(int64_t y) const {
        const U128 s = 4 * rx2 * (ry2 - square(y));
        return static_cast<int64_t>((isqrt(s / ry2) + 1) / 2);
    }
    // The greatest row whose midpoint (x + 1/2, row) lies inside, or -1.
    int64_t last_row_inside(int64_t x) const {
        const U128 used = ry2 * square(2 * x + 1);
        if (used > rxy4) return -1;
        return static_cast<int64_t>(isqrt((rxy4 - used) / (4 * rx2)));
    }
};

}  // namespace

// Midpoint circle: one octant is walked and mirrored; the mirrored points
// that coincide (on the axes and on the diagonals) are written once. Columns
// whose eight points all miss the clip rectangle are jumped over in closed
// form, so a huge circle costs only its visible part.
void draw_circle(Canvas& c, int32_t cx, int32_t cy, int32_t r, uint32_t color) {
    if (r < 0 || !c.drawable() || (color >> 24) == 0) return;
    const Clip64 clip(c);
    if (clip.misses(cx, cy, r, r)) return;
    // A column x shows a point only when cx +- x is a clip column or cy +- x a clip row.
    const Reach cols(cx, clip.x0, clip.x1), rows(cy, clip.y0, clip.y1);
    const int64_t x0 = cx, y0 = cy;
    // A circle wholly inside the clip shows every column: nothing to skip.
    const bool whole = clip.contains(x0 - r, y0 - r) && clip.contains(x0 + r, y0 + r);
    int64_t x = 0, y = r, d = 1 - int64_t{r};
    while (x <= y) {
        const int64_t next = whole ? x : std::min(cols.next(x), rows.next(x));
        if (next > y) return;  // y only falls: no later column is walked
        if (next > x) {
            x = next;
            y = circle_y(r, x);
            d = circle_d(r, x, y);
            continue;
        }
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

// Midpoint ellipse in two regions, every decision taken on the exact
// decision value (128-bit integers in quarter units). Region 1 walks the
// columns, region 2 the rows; stretches whose four mirrored points all miss
// the clip rectangle are jumped over where the walk's position has a closed
// form, so a huge ellipse costs only its visible part.
void draw_ellipse(Canvas& c, int32_t cx, int32_t cy, int32_t rx, int32_t ry, uint32_t color) {
    if (draw_flat_ellipse(c, cx, cy, rx, ry, color)) return;
    if (!c.drawable() || (color >> 24) == 0) return;
    const Clip64 clip(c);
    if (clip.misses(cx, cy, rx, ry)) return;
    const Reach cols(cx, clip.x0, clip.x1), rows(cy, clip.y0, clip.y1);
    const EllipseWalk walk(rx, ry);

    // Region 1. Up to last_exact_x the walk sits at (x, region1_y(x)) for as
    // long as it stays in the region; `region1_end` is the first such column
    // where it leaves it (or last_exact_x when it is still inside there).
    int64_t region1_end = walk.last_exact_x;
    if (!walk.in_region1(region1_end, walk.region1_y(region1_end))) {
        int64_t lo = 0, hi = region1_end;  // in region 1 at lo, out at hi
        while (hi - lo > 1) {
            const int64_t mid = lo + (hi - lo) / 2;
            (walk.in_region1(mid, walk.region1_y(mid)) ? lo : hi) = mid;
        }
        region1_end = hi;
    }
    int64_t x = 0, y = ry;
    while (walk.in_region1(x, y)) {
        const int64_t next = cols.next(x);
        if (next == kNone || rows.previous(y) < 0) return;  // x only grows and y only falls
        if (next > x && x < region1_end) {
            x = std::min(next, region1_end);
            y = walk.region1_y(x);
            continue;
        }
        plot4(c, clip, cx, cy, x, y, color);
        if (walk.region1_down(x, y)) --y;
        ++x;
    }

    // Region 2. Where x has reached the count of inside columns of its row
    // and the curve moves by at most one column per row, it keeps doing so to
    // the end; where x is ahead of that count it stays until a row has more.
    while (y >= 0) {
        const int64_t next = rows.previous(y);
        if (next < 0 || cols.next(x) == kNone) return;
        if (next < y) {
            const int64_t inside = walk.inside_columns(y);
            if (x == inside && y <= walk.last_exact_y) {
                y = next;
                x = walk.inside_columns(y);
                continue;
            }
            if (x > inside) {
                const int64_t stay_until = std::max(next, walk.last_row_inside(x) + 1);
                if (stay_until < y) {
                    y = stay_until;
                    continue;
                }
            }
        }
        plot4(c, clip, cx, cy, x, y, color);
        if (walk.region2_right(x, y)) ++x;
        --y;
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
