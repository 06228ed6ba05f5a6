// The circle and ellipse outlines walked step by step, every step of the
// radius, with exact integer decision values: the reference that the
// engine's jumping walks are tested against (tests/test_shapes.py).
//
// Reads one shape a line, "C cx cy r" or "E cx cy rx ry", followed by the
// inclusive clip box "x0 y0 x1 y1"; answers with one line per shape listing
// "x,y,n" for each pixel inside the box that the walk plots, n the number of
// times it is plotted (mirror images that coincide count once).
#include <cstdint>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <utility>

using Wide = __int128;

struct Box {
    int64_t x0, y0, x1, y1;
};

struct Plotter {
    Box box;
    std::map<std::pair<int64_t, int64_t>, int> hits;
    bool inside(int64_t x, int64_t y) const { return x >= box.x0 && x <= box.x1 && y >= box.y0 && y <= box.y1; }
    // Plots the distinct points of one step, each once.
    template <size_t N>
    void points(const std::pair<int64_t, int64_t> (&step)[N]) {
        bool any = false;
        for (const auto& p : step) any = any || inside(p.first, p.second);
        if (!any) return;
        for (const auto& p : std::set<std::pair<int64_t, int64_t>>(step, step + N))
            if (inside(p.first, p.second)) ++hits[p];
    }
};

void circle(Plotter& out, int64_t cx, int64_t cy, int64_t r) {
    int64_t x = 0, y = r, d = 1 - r;
    while (x <= y) {
        const std::pair<int64_t, int64_t> step[] = {{cx + x, cy + y}, {cx - x, cy + y}, {cx + x, cy - y},
                                                    {cx - x, cy - y}, {cx + y, cy + x}, {cx - y, cy + x},
                                                    {cx + y, cy - x}, {cx - y, cy - x}};
        out.points(step);
        if (d < 0) {
            d += 2 * x + 3;
        } else {
            d += 2 * (x - y) + 5;
            y -= 1;
        }
        x += 1;
    }
}

// Decision values in quarter units: D = 4 d.
void ellipse(Plotter& out, int64_t cx, int64_t cy, int64_t rx, int64_t ry) {
    const Wide rx2 = Wide{rx} * rx, ry2 = Wide{ry} * ry;
    int64_t x = 0, y = ry;
    Wide dx = 0, dy = 2 * rx2 * y;
    Wide d1 = 4 * ry2 - 4 * rx2 * ry + rx2;
    auto plot4 = [&](int64_t px, int64_t py) {
        const std::pair<int64_t, int64_t> step[] = {{cx + px, cy + py}, {cx - px, cy + py}, {cx + px, cy - py},
                                                    {cx - px, cy - py}};
        out.points(step);
    };
    while (dx < dy) {
        plot4(x, y);
        if (d1 < 0) {
            x += 1;
            dx += 2 * ry2;
            d1 += 4 * (dx + ry2);
        } else {
            x += 1;
            y -= 1;
            dx += 2 * ry2;
            dy -= 2 * rx2;
            d1 += 4 * (dx - dy + ry2);
        }
    }
    const Wide hx = 2 * Wide{x} + 1, ym = Wide{y} - 1;
    Wide d2 = (ry2 * hx * hx - 4 * rx2 * ry2) + 4 * rx2 * ym * ym;
    while (y >= 0) {
        plot4(x, y);
        if (d2 > 0) {
            y -= 1;
            dy -= 2 * rx2;
            d2 += 4 * (rx2 - dy);
        } else {
            y -= 1;
            x += 1;
            dx += 2 * ry2;
            dy -= 2 * rx2;
            d2 += 4 * (dx - dy + rx2);
        }
    }
}

int main() {
    std::string kind;
    while (std::cin >> kind) {
        Plotter out;
        if (kind == "C") {
            int64_t cx, cy, r;
            std::cin >> cx >> cy >> r >> out.box.x0 >> out.box.y0 >> out.box.x1 >> out.box.y1;
            circle(out, cx, cy, r);
        } else {
            int64_t cx, cy, rx, ry;
            std::cin >> cx >> cy >> rx >> ry >> out.box.x0 >> out.box.y0 >> out.box.x1 >> out.box.y1;
            ellipse(out, cx, cy, rx, ry);
        }
        for (const auto& [p, n] : out.hits) std::cout << p.first << ',' << p.second << ',' << n << ' ';
        std::cout << std::endl;
    }
}
