"""Lines, rectangles, circles, ellipses and triangles: exact pixels, clipping,
translucent and invisible colours, degenerate and extreme arguments."""
import itertools
import math
import os
import random
import subprocess
import sys
import textwrap

import pytest

import _holmvane as hv
from blend_rule import blend

W, H = 64, 48
WHITE = 0xFFFFFFFF
HALF = 0x80FFFFFF            # over black: one blend gives 0xFF808080, two give 0xFFBFBFBF
ONCE, TWICE = 0xFF808080, 0xFFBFBFBF
I32_MIN, I32_MAX = -2**31, 2**31 - 1


@pytest.fixture
def z():
    """A 64x48 framebuffer cleared to 0 (every drawn pixel becomes non-zero)."""
    e = hv.Zandrel()
    assert e.open(W, H, "shapes") == 0
    e.clear(0)
    return e


def pixels(z, w=W, h=H):
    """{(x, y): colour} of every non-zero pixel."""
    out = {}
    for y in range(h):
        for x in range(w):
            p = z.get_pixel(x, y)
            if p:
                out[(x, y)] = p
    return out


def lit(z, w=W, h=H):
    return set(pixels(z, w, h))


def rows(points):
    """{y: sorted xs} of a pixel set."""
    out = {}
    for x, y in sorted(points, key=lambda p: (p[1], p[0])):
        out.setdefault(y, []).append(x)
    return out


def box(x0, y0, x1, y1):
    """Every pixel of the inclusive box."""
    return {(x, y) for x in range(x0, x1 + 1) for y in range(y0, y1 + 1)}


# Lines.

@pytest.mark.parametrize("line, expected", [
    ((5, 5, 5, 5), {(5, 5)}),
    ((0, 0, 1, 2), {(0, 0), (0, 1), (1, 2)}),
    ((1, 2, 0, 0), {(1, 2), (1, 1), (0, 0)}),     # walked from the first endpoint
    ((3, 7, 12, 7), {(x, 7) for x in range(3, 13)}),
    ((12, 7, 3, 7), {(x, 7) for x in range(3, 13)}),
    ((9, 30, 9, 20), {(9, y) for y in range(20, 31)}),
    ((0, 0, 5, 5), {(i, i) for i in range(6)}),
    ((5, 0, 0, 5), {(5 - i, i) for i in range(6)}),
])
def test_line_pixels(z, line, expected):
    z.draw_line(*line, WHITE)
    assert lit(z) == expected


def test_line_across_the_framebuffer(z):
    z.draw_line(0, 0, 63, 47, WHITE)
    got = lit(z)
    assert len(got) == 64 and (0, 0) in got and (63, 47) in got
    assert sorted(x for x, _ in got) == list(range(64))  # one pixel per column


def test_line_clipped_at_both_ends(z):
    # First endpoint cut at the top edge, second at the bottom edge.
    z.draw_line(-10, -10, 80, 60, WHITE)
    got = lit(z)
    assert len(got) == 62
    assert rows(got)[0] == [2] and rows(got)[47] == [63]


def test_line_walk_starts_at_the_clipped_endpoint(z):
    z.set_clip(10, 10, 20, 20)
    z.draw_line(0, 45, 39, -14, WHITE)
    got = lit(z)
    assert (10, 29) in got and got <= box(10, 10, 29, 29)
    # With the whole framebuffer as clip the second endpoint is clipped to
    # (29, 0) (39 * -45 / -59 truncates to 29), and the walk from (0, 45)
    # crosses row 29 at x = 10 as well.
    z.clear(0)
    z.clear_clip()
    z.draw_line(0, 45, 39, -14, WHITE)
    got = lit(z)
    assert rows(got)[29] == [10] and rows(got)[0] == [29] and (0, 45) in got


@pytest.mark.parametrize("line, expected", [
    ((0, 15, 40, 15), {(x, 15) for x in range(10, 30)}),        # left and right edges
    ((20, 0, 20, 40), {(20, y) for y in range(10, 30)}),        # top and bottom edges
    ((0, 0, 40, 40), {(i, i) for i in range(10, 30)}),          # corner to corner
    ((40, 0, 0, 40), {(40 - i, i) for i in range(11, 30)}),     # cut to (29, 11) and (11, 29)
    ((5, 5, 9, 40), set()),                                     # left of the box
    ((0, 9, 63, 9), set()),                                     # just above it
    ((30, 10, 63, 47), set()),                                  # starts one past the right edge
])
def test_line_clipping_at_every_edge(z, line, expected):
    z.set_clip(10, 10, 20, 20)
    z.draw_line(*line, WHITE)
    assert lit(z) == expected


def test_horizontal_line_wider_than_the_framebuffer():
    e = hv.Zandrel()
    assert e.open(320, 240, "wide") == 0
    e.clear(0)
    e.draw_line(-5, 100, 400, 100, WHITE)
    assert all(e.get_pixel(x, 100) == WHITE for x in range(320))
    assert e.get_pixel(0, 99) == 0 and e.get_pixel(0, 101) == 0


@pytest.mark.parametrize("line", [(0, 0, 63, 47), (63, 0, 0, 47), (2, 40, 60, 3), (7, 7, 50, 7), (30, 2, 30, 45)])
def test_translucent_line_blends_each_pixel_once(z, line):
    z.draw_line(*line, HALF)
    assert set(pixels(z).values()) == {ONCE}


def test_invisible_colour_and_empty_clip_draw_nothing(z):
    z.clear(0xFF204060)
    z.draw_line(0, 0, 63, 47, 0x00FFFFFF)
    z.draw_line(0, 10, 63, 10, 0x00FFFFFF)
    assert set(pixels(z).values()) == {0xFF204060}
    z.set_clip(400, 0, 10, 10)  # misses the framebuffer: empty clip
    z.draw_line(0, 0, 63, 47, WHITE)
    assert set(pixels(z).values()) == {0xFF204060}


@pytest.mark.parametrize("line", [
    (I32_MIN, I32_MIN, I32_MAX, I32_MAX),
    (I32_MAX, I32_MIN, I32_MIN, I32_MAX),
    (I32_MIN, 20, I32_MAX, 20),
    (-1000000000, 3, 1000000000, 40),
    (I32_MIN, I32_MAX, I32_MAX, I32_MIN),
])
def test_extreme_line_endpoints_stay_inside_the_clip(z, line):
    z.set_clip(5, 5, 50, 30)
    z.draw_line(*line, HALF)
    got = pixels(z)
    assert set(got) <= box(5, 5, 54, 34)
    assert set(got.values()) <= {ONCE}


def test_line_before_open_does_nothing(closed_engine):
    closed_engine.draw_line(0, 0, 10, 10, WHITE)
    closed_engine.fill_rect(0, 0, 10, 10, WHITE)
    closed_engine.draw_circle(5, 5, 3, WHITE)
    closed_engine.fill_triangle(0, 0, 5, 0, 0, 5, WHITE)
    assert closed_engine.get_pixel(0, 0) == 0


# Rectangles.

@pytest.mark.parametrize("args", [(10, 10, 0, 5), (10, 10, 5, 0), (10, 10, -3, 5), (10, 10, 5, -1)])
def test_empty_rectangles_draw_nothing(z, args):
    z.fill_rect(*args, WHITE)
    z.draw_rect(*args, WHITE)
    assert lit(z) == set()


def test_fill_rect_clipped_by_framebuffer_and_clip(z):
    z.fill_rect(-5, -5, 10, 10, WHITE)
    assert lit(z) == box(0, 0, 4, 4)
    z.clear(0)
    z.set_clip(2, 2, 100, 100)
    z.fill_rect(-5, -5, 10, 10, WHITE)
    assert lit(z) == box(2, 2, 4, 4)


@pytest.mark.parametrize("rect, expected", [
    ((0, 0, 100, 100), box(10, 12, 29, 31)),      # covers the whole clip
    ((5, 20, 10, 3), box(10, 20, 14, 22)),        # crosses the left edge
    ((25, 20, 10, 3), box(25, 20, 29, 22)),       # the right edge
    ((15, 5, 3, 10), box(15, 12, 17, 14)),        # the top edge
    ((15, 28, 3, 10), box(15, 28, 17, 31)),       # the bottom edge
    ((30, 12, 5, 5), set()),                      # just right of it
    ((10, 32, 5, 5), set()),                      # just below it
])
def test_fill_rect_at_every_clip_edge(z, rect, expected):
    z.set_clip(10, 12, 20, 20)
    z.fill_rect(*rect, WHITE)
    assert lit(z) == expected


def test_fill_rect_alpha_rules(z):
    z.fill_rect(0, 0, 4, 4, 0xFF123456)           # opaque: stored as given
    z.fill_rect(10, 0, 4, 4, 0x80FF8000)          # translucent over 0x00000000: opaque result
    z.fill_rect(20, 0, 4, 4, 0x00FFFFFF)          # invisible
    got = pixels(z)
    assert {got[(x, y)] for x, y in box(0, 0, 3, 3)} == {0xFF123456}
    assert {got[(x, y)] for x, y in box(10, 0, 13, 3)} == {0xFF804000}
    assert not box(20, 0, 23, 3) & set(got)


@pytest.mark.parametrize("rect, expected", [
    ((10, 10, I32_MAX, I32_MAX), box(10, 10, 63, 47)),
    ((I32_MIN, I32_MIN, I32_MAX, I32_MAX), set()),      # ends at (-2, -2)
    ((I32_MAX, I32_MAX, I32_MAX, I32_MAX), set()),
    ((-10, 40, I32_MAX, 3), box(0, 40, 63, 42)),
])
def test_fill_rect_with_extreme_sizes(z, rect, expected):
    z.fill_rect(*rect, WHITE)
    assert lit(z) == expected


def test_draw_rect_border(z):
    z.draw_rect(0, 0, 4, 3, WHITE)
    assert lit(z) == box(0, 0, 3, 2) - {(1, 1), (2, 1)}


def test_draw_rect_translucent_corners_once_thin_sides_twice(z):
    z.draw_rect(2, 2, 6, 5, HALF)         # normal: every border pixel once
    z.draw_rect(20, 20, 1, 1, HALF)       # 1x1: the row drawn twice
    z.draw_rect(30, 20, 5, 1, HALF)       # height 1: the row drawn twice
    z.draw_rect(40, 20, 1, 4, HALF)       # width 1: inner pixels twice
    got = pixels(z)
    border = box(2, 2, 7, 6) - box(3, 3, 6, 5)
    assert {got[p] for p in border} == {ONCE} and not box(3, 3, 6, 5) & set(got)
    assert got[(20, 20)] == TWICE
    assert {got[(x, 20)] for x in range(30, 35)} == {TWICE}
    assert [got[(40, y)] for y in range(20, 24)] == [ONCE, TWICE, TWICE, ONCE]


def test_draw_rect_clipped_and_extreme(z):
    z.set_clip(10, 10, 20, 20)
    z.draw_rect(5, 5, 30, 30, WHITE)      # border entirely outside the clip
    assert lit(z) == set()
    z.draw_rect(15, 15, 30, 30, WHITE)    # only the top and left sides show
    assert lit(z) == {(x, 15) for x in range(15, 30)} | {(15, y) for y in range(15, 30)}
    z.clear(0)
    z.clear_clip()
    z.draw_rect(10, 10, I32_MAX, I32_MAX, WHITE)
    assert lit(z) == {(x, 10) for x in range(10, 64)} | {(10, y) for y in range(10, 48)}


# Circles and ellipses.

@pytest.mark.parametrize("r, count", [(0, 1), (1, 4), (2, 12), (3, 16), (5, 28), (-1, 0)])
def test_circle_outline_counts(z, r, count):
    z.draw_circle(30, 20, r, HALF)
    got = pixels(z)
    assert len(got) == count
    assert set(got.values()) <= {ONCE}  # every pixel once, also at the octant joins


def test_circle_outline_shapes(z):
    z.draw_circle(30, 20, 1, WHITE)
    assert lit(z) == {(29, 20), (31, 20), (30, 19), (30, 21)}
    z.clear(0)
    z.draw_circle(30, 20, 2, WHITE)
    assert rows(lit(z)) == {18: [29, 30, 31], 19: [28, 32], 20: [28, 32], 21: [28, 32], 22: [29, 30, 31]}
    z.clear(0)
    z.draw_circle(30, 20, 5, WHITE)
    assert rows(lit(z))[15] == [28, 29, 30, 31, 32]


@pytest.mark.parametrize("r, widths", [
    (1, [1, 3, 1]), (2, [1, 5, 5, 5, 1]), (3, [1, 5, 7, 7, 7, 5, 1]),
])
def test_fill_circle_rows(z, r, widths):
    z.fill_circle(30, 20, r, HALF)
    got = pixels(z)
    assert set(got.values()) == {ONCE}
    spans = rows(got)
    assert [len(spans[y]) for y in sorted(spans)] == widths
    assert all(xs == list(range(30 - len(xs) // 2, 31 + len(xs) // 2)) for xs in spans.values())


def test_fill_circle_radius_5_and_negative(z):
    z.fill_circle(30, 20, 5, WHITE)
    assert len(lit(z)) == 89
    z.clear(0)
    z.fill_circle(30, 20, -1, WHITE)
    z.fill_ellipse(30, 20, -1, 3, WHITE)
    z.draw_ellipse(30, 20, 3, -1, WHITE)
    assert lit(z) == set()


def test_ellipse_outlines(z):
    z.draw_ellipse(30, 20, 2, 1, WHITE)
    assert lit(z) == {(29, 19), (30, 19), (31, 19), (28, 20), (32, 20), (29, 21), (30, 21), (31, 21)}
    z.clear(0)
    z.draw_ellipse(30, 20, 5, 3, HALF)
    got = pixels(z)
    assert len(got) == 24 and set(got.values()) == {ONCE}


def test_fill_ellipse_rows(z):
    z.fill_ellipse(30, 20, 5, 3, HALF)
    got = pixels(z)
    assert set(got.values()) == {ONCE}
    assert [len(xs) for _, xs in sorted(rows(got).items())] == [1, 9, 11, 11, 11, 9, 1]


@pytest.mark.parametrize("draw", ["draw_ellipse", "fill_ellipse"])
def test_flat_ellipses_are_lines(z, draw):
    getattr(z, draw)(30, 20, 0, 4, WHITE)
    assert lit(z) == {(30, y) for y in range(16, 25)}
    z.clear(0)
    getattr(z, draw)(30, 20, 6, 0, WHITE)
    assert lit(z) == {(x, 20) for x in range(24, 37)}
    z.clear(0)
    getattr(z, draw)(30, 20, 0, 0, WHITE)
    assert lit(z) == {(30, 20)}


@pytest.mark.parametrize("draw, args", [
    ("draw_circle", (5, 20, 9)), ("fill_circle", (60, 4, 7)), ("draw_ellipse", (31, 46, 20, 6)),
    ("fill_ellipse", (2, 2, 13, 9)), ("draw_circle", (32, 24, 30)), ("fill_ellipse", (32, 24, 40, 30)),
])
def test_round_shapes_clip_to_their_visible_pixels(z, draw, args):
    """Drawn inside a clip, a shape shows exactly its unclipped pixels that
    fall inside it; pixels beyond the framebuffer edge are simply dropped."""
    big = hv.Zandrel()
    assert big.open(W + 200, H + 200, "big") == 0
    big.clear(0)
    cx, cy, *rest = args
    getattr(big, draw)(cx + 100, cy + 100, *rest, WHITE)
    full = {(x - 100, y - 100) for x, y in lit(big, W + 200, H + 200)}
    getattr(z, draw)(*args, WHITE)
    assert lit(z) == full & box(0, 0, W - 1, H - 1)
    z.clear(0)
    z.set_clip(8, 6, 30, 25)
    getattr(z, draw)(*args, WHITE)
    assert lit(z) == full & box(8, 6, 37, 30)


@pytest.mark.parametrize("call", [
    ("draw_circle", 32, 24, I32_MAX), ("draw_circle", I32_MAX, I32_MIN, I32_MAX),
    ("fill_circle", 32, 24, I32_MAX), ("fill_circle", I32_MIN, 0, I32_MAX),
    ("draw_ellipse", 32, 24, I32_MAX, I32_MAX), ("draw_ellipse", 32, 24, I32_MAX, 3),
    ("fill_ellipse", 32, 24, I32_MAX, I32_MAX), ("fill_ellipse", I32_MAX, 24, 5, I32_MAX),
    ("draw_ellipse", 32, 24, 0, I32_MAX), ("fill_ellipse", I32_MIN, 24, I32_MAX, 0),
])
def test_huge_round_shapes_finish_and_stay_in_the_clip(z, call):
    name, *args = call
    z.set_clip(4, 4, 50, 30)
    getattr(z, name)(*args, HALF)
    got = pixels(z)
    assert set(got) <= box(4, 4, 53, 33)
    assert set(got.values()) <= {ONCE}


def test_huge_filled_circle_covers_the_clip(z):
    z.fill_circle(32, 24, I32_MAX, HALF)
    assert set(pixels(z).values()) == {ONCE} and len(pixels(z)) == W * H


# Triangles.

def test_fill_triangle_right_angle(z):
    z.fill_triangle(0, 0, 4, 0, 0, 4, WHITE)
    assert rows(lit(z)) == {0: [0, 1, 2, 3, 4], 1: [0, 1, 2, 3], 2: [0, 1, 2], 3: [0, 1], 4: [0]}


def test_fill_triangle_general(z):
    z.fill_triangle(0, 0, 10, 5, 2, 10, WHITE)
    got = rows(lit(z))
    assert sum(map(len, got.values())) == 62
    assert got[5] == list(range(1, 11)) and got[10] == [2]


def test_fill_triangle_spans_before_clipping(z):
    # Spans 0..0, -2..1, -4..2, -6..3; the framebuffer keeps their right parts.
    z.fill_triangle(10, 0, 4, 3, 13, 3, WHITE)   # the same shape shifted right by 10
    assert rows(lit(z)) == {0: [10], 1: list(range(8, 12)), 2: list(range(6, 13)), 3: list(range(4, 14))}
    z.clear(0)
    z.fill_triangle(0, 0, -6, 3, 3, 3, WHITE)
    assert rows(lit(z)) == {0: [0], 1: [0, 1], 2: [0, 1, 2], 3: [0, 1, 2, 3]}


@pytest.mark.parametrize("verts, expected", [
    ((1, 3, 7, 3, 4, 3), {(x, 3) for x in range(1, 8)}),       # one row
    ((9, 9, 9, 9, 9, 9), {(9, 9)}),                           # one point
    ((0, 0, 3, 1, 6, 2), {(0, 0), (3, 1), (6, 2)}),           # collinear
])
def test_degenerate_triangles(z, verts, expected):
    z.fill_triangle(*verts, WHITE)
    assert lit(z) == expected


@pytest.mark.parametrize("verts", [(0, 0, 10, 5, 2, 10), (3, 2, 40, 9, 17, 30), (5, 5, 30, 5, 12, 20),
                                   (5, 20, 30, 20, 12, 4), (60, 1, 2, 25, 33, 46)])
def test_fill_triangle_ignores_vertex_order(z, verts):
    points = [verts[0:2], verts[2:4], verts[4:6]]
    shapes = []
    for perm in itertools.permutations(points):
        z.clear(0)
        z.fill_triangle(*perm[0], *perm[1], *perm[2], HALF)
        got = pixels(z)
        assert set(got.values()) == {ONCE}  # each pixel written once
        shapes.append(set(got))
    assert all(s == shapes[0] for s in shapes)


def test_draw_triangle_blends_vertices_twice(z):
    z.draw_triangle(5, 5, 40, 10, 20, 40, HALF)
    got = pixels(z)
    assert got[(5, 5)] == got[(40, 10)] == got[(20, 40)] == TWICE
    others = set(got) - {(5, 5), (40, 10), (20, 40)}
    assert others and {got[p] for p in others} == {ONCE}


def test_triangles_clip(z):
    big = hv.Zandrel()
    assert big.open(W, H, "big") == 0
    big.clear(0)
    big.fill_triangle(-20, 5, 70, 20, 10, 60, WHITE)
    full = lit(big)
    z.set_clip(7, 9, 30, 20)
    z.fill_triangle(-20, 5, 70, 20, 10, 60, WHITE)
    assert lit(z) == full & box(7, 9, 36, 28)


def triangle_spans(verts, y0, y1):
    """Exact rows y0..y1 of a filled triangle (Python integers never overflow)."""
    (xa, ya), (xb, yb), (xc, yc) = sorted(zip(verts[0::2], verts[1::2]), key=lambda v: v[1])

    def edge(x1, y1, x2, y2, y):
        n = (x2 - x1) * (y - y1)
        d = y2 - y1
        return x1 + (abs(n) // abs(d)) * (1 if (n >= 0) == (d > 0) else -1)  # truncating
    out = {}
    for y in range(max(ya, y0), min(yc, y1) + 1):
        xl = edge(xa, ya, xc, yc, y)
        xs = edge(xa, ya, xb, yb, y) if y < yb else (xb if yc == yb else edge(xb, yb, xc, yc, y))
        out[y] = (min(xl, xs), max(xl, xs))
    return out


@pytest.mark.parametrize("verts", [
    (I32_MIN, I32_MIN, I32_MAX, 20, 0, I32_MAX),
    (I32_MAX, I32_MIN, I32_MIN, I32_MAX, 30, 30),
    (-1500000000, 10, 1500000000, 30, 2000000000, 40),
])
def test_fill_triangle_with_extreme_vertices(z, verts):
    z.fill_triangle(*verts, HALF)
    got = pixels(z)
    assert set(got.values()) <= {ONCE}
    want = set()
    for y, (lo, hi) in triangle_spans(verts, 0, H - 1).items():
        want |= {(x, y) for x in range(max(lo, 0), min(hi, W - 1) + 1)}
    assert set(got) == want


def test_fill_triangle_rows_match_exact_division(z):
    """Random triangles, partly outside a clip rectangle, against the exact
    truncating-division spans."""
    rng = random.Random(5)
    z.set_clip(3, 4, 55, 38)
    for _ in range(60):
        verts = tuple(rng.randrange(-30, 90) for _ in range(6))
        z.clear(0)
        z.fill_triangle(*verts, WHITE)
        want = set()
        for y, (lo, hi) in triangle_spans(verts, 4, 41).items():
            want |= {(x, y) for x in range(max(lo, 3), min(hi, 57) + 1)}
        assert lit(z) == want, verts


# --- outlines against an independent version of their walks ---------------

def circle_points(cx, cy, r):
    """The circle outline: the midpoint walk over one octant, mirrored eight
    ways; a point reached twice is drawn once."""
    points = set()
    x, y, d = 0, r, 1 - r
    while x <= y:
        points |= {(cx + x, cy + y), (cx - x, cy + y), (cx + x, cy - y), (cx - x, cy - y),
                   (cx + y, cy + x), (cx - y, cy + x), (cx + y, cy - x), (cx - y, cy - x)}
        if d < 0:
            d += 2 * x + 3
        else:
            d += 2 * (x - y) + 5
            y -= 1
        x += 1
    return points


def ellipse_points(cx, cy, rx, ry):
    """The ellipse outline for rx, ry >= 1: the two-region midpoint walk with
    floating-point decision values, mirrored four ways."""
    points = set()

    def plot4(x, y):
        points.update({(cx + x, cy + y), (cx - x, cy + y), (cx + x, cy - y), (cx - x, cy - y)})
    rx2, ry2 = rx * rx, ry * ry
    x, y = 0, ry
    dx, dy = 0, 2 * rx2 * y
    d1 = float(ry2 - rx2 * ry) + 0.25 * rx2
    while dx < dy:
        plot4(x, y)
        x += 1
        dx += 2 * ry2
        if d1 < 0:
            d1 += dx + ry2
        else:
            y -= 1
            dy -= 2 * rx2
            d1 += dx - dy + ry2
    d2 = ry2 * (x + 0.5) ** 2 + rx2 * float(y - 1) ** 2 - rx2 * ry2
    while y >= 0:
        plot4(x, y)
        y -= 1
        dy -= 2 * rx2
        if d2 > 0:
            d2 += rx2 - dy
        else:
            x += 1
            dx += 2 * ry2
            d2 += dx - dy + rx2
    return points


def drawn_points(z, box):
    x0, y0, x1, y1 = box
    return {(x, y) for y in range(y0, y1) for x in range(x0, x1) if z.get_pixel(x, y)}


def test_circle_outlines_match_the_midpoint_walk(closed_engine):
    z = closed_engine
    z.open(130, 130, "circles")
    for r in range(0, 61):
        z.clear(0)
        z.draw_circle(64, 65, r, 0xFFFFFFFF)
        assert drawn_points(z, (64 - r, 65 - r, 65 + r, 66 + r)) == circle_points(64, 65, r), r


def test_ellipse_outlines_match_the_midpoint_walk(closed_engine):
    z = closed_engine
    z.open(64, 64, "ellipses")
    for rx in range(1, 25):
        for ry in range(1, 25):
            z.clear(0)
            z.draw_ellipse(31, 30, rx, ry, 0xFFFFFFFF)
            assert drawn_points(z, (31 - rx, 30 - ry, 32 + rx, 31 + ry)) == ellipse_points(31, 30, rx, ry), (rx, ry)


# --- outlines of any size against the step-by-step walk --------------------
#
# The engine jumps over the part of a huge outline that cannot reach the clip
# rectangle. tests/outline_walk.cpp walks every step of the radius with exact
# integer decision values; both must plot the same pixels the same number of
# times.

HERE = os.path.dirname(os.path.abspath(__file__))
WALK_W, WALK_H = 48, 36


def _plain_env():
    """The environment without a preloaded sanitizer runtime."""
    return {k: v for k, v in os.environ.items() if k not in ("LD_PRELOAD", "ASAN_OPTIONS")}


@pytest.fixture(scope="module")
def outline_walk(tmp_path_factory):
    """walk(kind, args, box) -> {(x, y): times plotted} from the reference."""
    exe = str(tmp_path_factory.mktemp("walk") / "outline_walk")
    subprocess.run([os.environ.get("CXX", "c++"), "-O2", "-std=c++17", "-o", exe,
                    os.path.join(HERE, "outline_walk.cpp")], check=True, timeout=300, env=_plain_env())
    proc = subprocess.Popen([exe], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, env=_plain_env())

    def walk(kind, args, box):
        proc.stdin.write("%s %s %s\n" % (kind, " ".join(map(str, args)), " ".join(map(str, box))))
        proc.stdin.flush()
        out = {}
        for item in proc.stdout.readline().split():
            x, y, n = map(int, item.split(","))
            out[(x, y)] = n
        return out
    yield walk
    proc.stdin.close()
    proc.wait(timeout=60)


def expected_pixels(hits):
    """The colours HALF leaves on black after being plotted n times."""
    out = {}
    for p, n in hits.items():
        colour = 0
        for _ in range(n):
            colour = blend(colour, HALF)
        out[p] = colour
    return out


def clamp32(v):
    return max(I32_MIN, min(I32_MAX, v))


def random_outline(rng, top):
    """A circle or ellipse with radii up to `top` (spread over every order of
    magnitude) whose curve passes through a random pixel of the framebuffer,
    unless clamping the centre into 32 bits moves it away; and a random clip."""
    kind = rng.choice("CE")
    radii = [int(2 ** rng.uniform(0, math.log2(top)))]
    if kind == "E":
        radii.append(rng.choice([int(2 ** rng.uniform(0, math.log2(top))), rng.randint(1, 4)]))
        rng.shuffle(radii)
    rx, ry = radii[0], radii[-1]
    angle = rng.uniform(0, 2 * math.pi)
    cx = clamp32(rng.randrange(WALK_W) - round(rx * math.cos(angle)))
    cy = clamp32(rng.randrange(WALK_H) - round(ry * math.sin(angle)))
    x0, y0 = rng.randrange(WALK_W), rng.randrange(WALK_H)
    clip = (x0, y0, rng.randint(1, WALK_W - x0), rng.randint(1, WALK_H - y0))
    return kind, [cx, cy] + radii, clip


def check_outline(z, outline_walk, kind, args, clip):
    z.clear(0)
    z.set_clip(*clip)
    (z.draw_circle if kind == "C" else z.draw_ellipse)(*args, HALF)
    x, y, w, h = clip
    want = expected_pixels(outline_walk(kind, args, (x, y, x + w - 1, y + h - 1)))
    assert pixels(z, WALK_W, WALK_H) == want, (kind, args, clip)


def test_outlines_match_the_step_by_step_walk_at_random_sizes(outline_walk):
    z = hv.Zandrel()
    assert z.open(WALK_W, WALK_H, "walk") == 0
    rng = random.Random(1313)
    for top, count in ((2 ** 12, 200), (2 ** 20, 300), (2 ** 26, 20)):
        for _ in range(count):
            check_outline(z, outline_walk, *random_outline(rng, top))


def test_huge_outlines_take_milliseconds():
    """A huge circle whose left edge and a huge thin ellipse whose middle
    cross a 320x240 screen, drawn in a child process: a walk over every step
    of the radius (seconds per call) fails by the timeout instead of stalling
    the suite. Exactly, the circle's walk stays at y = r for every column
    that reaches the screen, and the ellipse's at x = 1 for every row."""
    code = textwrap.dedent("""
        import _holmvane as hv
        z = hv.Zandrel()
        assert z.open(320, 240, "huge") == 0
        def lit():
            return sorted((x, y) for y in range(240) for x in range(320) if z.get_pixel(x, y))
        for _ in range(20):
            z.draw_circle(-2**31 + 100, 120, 2**31 - 1, 0xFFFFFFFF)
        circle = lit()
        z.clear(0)
        for _ in range(20):
            z.draw_ellipse(160, 120, 1, 2**31 - 1, 0xFFFFFFFF)
            z.draw_ellipse(160, 120, 2**31 - 1, 2**31 - 2, 0xFFFFFFFF)   # nothing reaches the screen
        print(repr((circle, lit())))
    """)
    out = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True, timeout=60,
                         env=dict(os.environ, SDL_VIDEODRIVER="dummy"))
    assert out.returncode == 0, out.stderr
    circle, ellipse = eval(out.stdout)
    assert circle == sorted((99, y) for y in range(240))
    assert ellipse == sorted((x, y) for y in range(240) for x in (159, 161))
