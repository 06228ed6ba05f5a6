// Triangles: outlines as three lines, fills as one inclusive span per row
// between the long edge (top to bottom vertex) and the short edges.
#include <algorithm>
#include <utility>

#include "raster/blend.h"
#include "raster/shapes.h"

namespace {

// The x of an edge row by row: x1 + (x2 - x1) * (y - y1) / (y2 - y1) with the
// quotient truncated toward zero, kept as a whole part and a remainder so that
// each next row costs additions only. Exact for any 32-bit vertices.
class Edge {
public:
    // The edge from (x1, y1) to (x2, y2), y2 > y1, positioned at row y >= y1.
    Edge(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t y)
        : x1_(x1), sign_(x2 < x1 ? -1 : 1), height_(int64_t{y2} - y1) {
        const int64_t run = sign_ * (int64_t{x2} - x1);  // |x2 - x1| < 2^32
        const __int128 num = __int128{run} * (int64_t{y} - y1);
        whole_ = static_cast<int64_t>(num / height_);
        rest_ = static_cast<int64_t>(num % height_);
        step_whole_ = run / height_;
        step_rest_ = run % height_;
    }
    int64_t x() const { return x1_ + sign_ * whole_; }
    void next_row() {
        whole_ += step_whole_;
        rest_ += step_rest_;
        if (rest_ >= height_) {
            rest_ -= height_;
            whole_ += 1;
        }
    }

private:
    int64_t x1_;
    int64_t sign_;
    int64_t height_;
    int64_t whole_, rest_, step_whole_, step_rest_;
};

// Fills row y from min(a, b) to max(a, b), clipped to the clip columns.
void fill_row(const Canvas& c, int32_t y, int64_t a, int64_t b, uint32_t color) {
    const int64_t lo = std::max<int64_t>(std::min(a, b), c.clip_x);
    const int64_t hi = std::min<int64_t>(std::max(a, b), c.clip_right() - 1);
    if (lo <= hi) fill_run(c.row(y) + lo, static_cast<int32_t>(hi - lo + 1), color);
}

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
    // Only the rows inside the clip rectangle are computed; the others would draw nothing.
    const int32_t first = std::max(y1, c.clip_y);
    const int32_t last = std::min(y3, c.clip_bottom() - 1);
    if (first > last) return;
    Edge long_edge(x1, y1, x3, y3, first);
    int32_t y = first;
    if (y < y2) {  // upper part: the short edge runs from the top to the middle vertex
        Edge upper(x1, y1, x2, y2, y);
        for (const int32_t end = std::min(y2 - 1, last); y <= end; ++y) {
            fill_row(c, y, long_edge.x(), upper.x(), color);
            long_edge.next_row();
            upper.next_row();
        }
    }
    if (y > last) return;
    if (y3 == y2) {  // flat bottom: the last row ends at the middle vertex
        fill_row(c, y, long_edge.x(), x2, color);
        return;
    }
    Edge lower(x2, y2, x3, y3, y);
    for (; y <= last; ++y) {
        fill_row(c, y, long_edge.x(), lower.x(), color);
        long_edge.next_row();
        lower.next_row();
    }
}
