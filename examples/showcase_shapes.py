"""The shapes scene of the showcase: every outline and fill, opaque and
translucent, over a checker pattern so the blending shows.

    draw_shapes_scene(z, t)

draws one frame into the engine `z` (any framebuffer size; the scene scales
to it) for the time `t` in seconds. Run this file alone to see it in a window.
"""
import math

import holmvane as hv


def argb(a, r, g, b):
    return hv.COLOR_ARGB(a, r, g, b)


def checker(z, x0, y0, w, h, cell, c1, c2):
    """A checker board inside (x0, y0, w, h), cells of `cell` pixels."""
    z.fill_rect(x0, y0, w, h, c1)
    for y in range(y0, y0 + h, cell):
        start = x0 + cell * (((y - y0) // cell) % 2)
        for x in range(start, x0 + w, 2 * cell):
            z.fill_rect(x, y, min(cell, x0 + w - x), min(cell, y0 + h - y), c2)


def draw_shapes_scene(z, t):
    w, h = z.get_width(), z.get_height()
    if w <= 0 or h <= 0:
        return
    s = min(w / 320, h / 240)  # layout designed for 320x240
    cell = max(4, int(8 * s))

    z.clear_clip()
    checker(z, 0, 0, w, h, cell, argb(255, 40, 44, 52), argb(255, 58, 64, 76))

    def X(v):
        return int(v * s)

    # Rectangles: outline, filled, and a translucent one sliding over them.
    z.fill_rect(X(12), X(12), X(60), X(40), hv.COLOR_DARK_BLUE)
    z.draw_rect(X(12), X(12), X(60), X(40), hv.COLOR_SKY_BLUE)
    slide = X(20 + 16 * math.sin(t * 1.3))
    z.fill_rect(X(12) + slide, X(30), X(50), X(32), argb(110, 255, 136, 0))
    z.draw_rect(X(12) + slide, X(30), X(50), X(32), hv.COLOR_ORANGE)

    # Circles: a pulsing filled circle under a translucent one, plus outlines.
    r = X(18 + 4 * math.sin(t * 2.0))
    z.fill_circle(X(130), X(40), r, hv.COLOR_DARK_GREEN)
    z.draw_circle(X(130), X(40), r, hv.COLOR_GREEN)
    z.fill_circle(X(148), X(48), X(16), argb(120, 255, 255, 255))
    for k in range(4):
        z.draw_circle(X(130), X(40), r + X(4) * (k + 1), argb(200 - 45 * k, 120, 255, 120))

    # Ellipses: breathing half-axes, filled and outlined.
    rx = X(30 + 10 * math.sin(t * 1.1))
    ry = X(16 + 6 * math.cos(t * 1.7))
    z.fill_ellipse(X(240), X(40), rx, ry, argb(150, 200, 60, 255))
    z.draw_ellipse(X(240), X(40), rx, ry, hv.COLOR_PURPLE)
    z.draw_ellipse(X(240), X(40), ry, rx, hv.COLOR_PINK)

    # Triangles: a spinning filled triangle with a translucent twin and outline.
    cx, cy, rad = X(70), X(150), X(40)
    pts = [(cx + int(rad * math.cos(t + k * 2.0944)), cy + int(rad * math.sin(t + k * 2.0944))) for k in range(3)]
    z.fill_triangle(*pts[0], *pts[1], *pts[2], hv.COLOR_DARK_RED)
    z.draw_triangle(*pts[0], *pts[1], *pts[2], hv.COLOR_RED)
    twin = [(x + X(18), y + X(10)) for x, y in pts]
    z.fill_triangle(*twin[0], *twin[1], *twin[2], argb(120, 255, 215, 0))
    z.draw_triangle(*twin[0], *twin[1], *twin[2], hv.COLOR_GOLD)

    # Lines: a fan of translucent rays, clipped to a box that follows them.
    ox, oy = X(200), X(150)
    z.set_clip(X(140), X(100), X(170), X(100))
    z.fill_rect(X(140), X(100), X(170), X(100), argb(90, 0, 0, 0))
    for k in range(24):
        a = t * 0.7 + k * math.pi / 12
        z.draw_line(ox, oy, ox + int(X(90) * math.cos(a)), oy + int(X(90) * math.sin(a)),
                    argb(180, 255, 255 - 10 * k, 40 + 9 * k))
    z.clear_clip()
    z.draw_rect(X(140), X(100), X(170), X(100), hv.COLOR_LIGHT_GRAY)

    # A translucent band across everything: every fill blends over the checker.
    band = X(200 + 10 * math.sin(t * 3))
    z.fill_rect(0, band, w, X(14), argb(96, 0, 255, 255))
    z.draw_line(0, band, w - 1, band, hv.COLOR_CYAN)


if __name__ == "__main__":
    import sys

    from scene_runner import run_scene
    sys.exit(run_scene(draw_shapes_scene, "Shapes"))
