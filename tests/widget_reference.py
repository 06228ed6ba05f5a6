"""The widgets' looks written out step by step from their descriptions, with
the engine's public drawing calls (rectangles, lines, circles, text), which
have tests of their own. A test draws a widget on one engine and its
reference on another and compares the two pictures pixel for pixel.

`look` is "normal", "hover" or "pressed"; the ids and colour shades are
computed here independently of the engine."""
import math

FNV_PRIME = 16777619
SEEDS = {  # kind: (seed, fallback id)
    "button": (0x5FA5A91C, 0x42544E31), "checkbox": (0xDF8E621C, 0x43484B31),
    "radio_box": (0xA8D4161C, 0x52444F31), "toggle_button": (0xD3A18D1C, 0x54474231),
    "image_button": (0x4CDBAE1C, 0x494D4731), "spinner": (0x02F1A91C, 0x53504E31),
    "slider": (0x09471B1C, 0x534C4431), "knob": (0x74768D1C, 0x4B4E4231),
    "text_input": (0xAF5B3C1C, 0x54584931),
}
SHADOW = 0xA0000000
BORDER = 0xFF545E78
WHITE, LIGHT_GRAY = 0xFFFFFFFF, 0xFFCCCCCC


def widget_id(kind, a, b, c, d, key):
    seed, fallback = SEEDS[kind]
    h = seed
    for v in (a, b, c, d):
        h = ((h ^ (v & 0xFFFFFFFF)) * FNV_PRIME) & 0xFFFFFFFF
    for byte in (key or "").encode():
        h = ((h ^ byte) * FNV_PRIME) & 0xFFFFFFFF
    return h or fallback


def _channels(c):
    return c >> 24, (c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF


def lighten(c, k):
    a, r, g, b = _channels(c)
    return a << 24 | (r + (255 - r) * k // 255) << 16 | (g + (255 - g) * k // 255) << 8 | (b + (255 - b) * k // 255)


def darken(c, k):
    a, r, g, b = _channels(c)
    return a << 24 | (r * k // 255) << 16 | (g * k // 255) << 8 | (b * k // 255)


def measure(text):
    """(width, height, lines) in the built-in font."""
    lines = (text or "").encode().split(b"\n")
    width = max(8 * sum(32 <= b <= 126 for b in line) for line in lines)
    return width, 10 * len(lines) - 2, len(lines)


def bevel(z, x, y, w, h, c, sunken):
    z.fill_rect(x, y, w, h, c)
    l1, d1, l2, d2 = lighten(c, 112), darken(c, 143), lighten(c, 56), darken(c, 199)
    rings = [(x, y, x + w - 1, y + h - 1, l1, d1)]
    if w >= 3 and h >= 3:
        rings.append((x + 1, y + 1, x + w - 2, y + h - 2, l2, d2))
    for x0, y0, x1, y1, light, dark in rings:
        tl, br = (dark, light) if sunken else (light, dark)
        z.draw_line(x0, y0, x1, y0, tl)
        z.draw_line(x0, y0, x0, y1, tl)
        z.draw_line(x0, y1, x1, y1, br)
        z.draw_line(x1, y0, x1, y1, br)


def shadowed(z, x, y, text, color, shadow=SHADOW):
    z.draw_text(x + 1, y + 1, text, shadow)
    z.draw_text(x, y, text, color)


def caption(z, x, y, w, h, text, face, sunken):
    if not text:
        return
    tw, th, _ = measure(text)
    if w - tw > 0:
        x += (w - tw) >> 1
    if h - th > 0:
        y += (h - th) >> 1
    if sunken:
        x, y = x + 1, y + 1
    _, r, g, b = _channels(face)
    light = r * 299 + g * 587 + b * 114 > 139999
    shadowed(z, x, y, text, 0xFF000000 if light else WHITE, 0x70FFFFFF if light else SHADOW)


def button_face(color, look):
    return {"normal": color, "hover": lighten(color, 46), "pressed": darken(color, 219)}[look]


def button(z, x, y, w, h, text, color, look):
    face = button_face(color, look)
    bevel(z, x, y, w, h, face, look == "pressed")
    caption(z, x, y, w, h, text, face, look == "pressed")


def toggle_button(z, x, y, w, h, text, shown_on, color, look):
    if look == "pressed":
        face, sunken = darken(color, 219), True
    elif shown_on:
        face, sunken = darken(color, 231), True
    else:
        face, sunken = button_face(color, look), False
    bevel(z, x, y, w, h, face, sunken)
    caption(z, x, y, w, h, text, face, sunken)


def box_layout(x, y, text):
    """(hit w, hit h, box top, caption x, caption y) of a checkbox or radio box."""
    if not text:
        return 16, 16, y, None, None
    tw, th, _ = measure(text)
    rh = max(th, 16)
    return tw + 22, rh, y + (rh >> 1) - 8, x + 22, y + ((rh - th) >> 1)


BOX_FACE = {"normal": 0xFFB6B6B6, "hover": 0xFFBFBFBF, "pressed": 0xFFAAAAAA}


def checkbox(z, x, y, text, checked, look):
    _, _, top, cx, cy = box_layout(x, y, text)
    bevel(z, x, top, 16, 16, BOX_FACE[look], look == "pressed")
    if checked:
        inset = 5 if look == "pressed" else 4
        z.fill_rect(x + inset, top + inset, 8, 8, 0xFF444444 if look == "normal" else 0xFF000000)
    if text:
        shadowed(z, cx, cy, text, LIGHT_GRAY if look == "normal" else WHITE)


def radio_box(z, x, y, text, selected, look):
    _, _, top, tx, ty = box_layout(x, y, text)
    off = 9 if look == "pressed" else 8
    cx, cy = x + off, top + off
    disc = BOX_FACE[look]
    outer, inner = darken(disc, 143), lighten(disc, 112)
    if look == "pressed":
        outer, inner = inner, outer
    z.fill_circle(cx, cy, 8, disc)
    z.draw_circle(cx, cy, 8, outer)
    z.draw_circle(cx, cy, 7, inner)
    if selected:
        z.fill_circle(cx, cy, 4, 0xFF444444 if look == "normal" else 0xFF000000)
    if text:
        shadowed(z, tx, ty, text, LIGHT_GRAY if look == "normal" else WHITE)


def slider(z, x, y, w, value, lo, hi, look):
    lo, hi = min(lo, hi), max(lo, hi)
    span = (hi - lo) or 1
    track = max(w - 16, 1)
    z.fill_rect(x + 8, y + 5, track, 6, 0xFF50505A)
    z.draw_rect(x + 8, y + 5, track, 6, 0xFF32323C)
    kx = x + _tdiv(track * (value - lo), span)
    kx = max(kx, x)
    if kx >= x + w - 15:
        kx = x + w - 16
    face = {"normal": 0xFFC8C8D2, "hover": 0xFFCECED7, "pressed": 0xFFBDBDC6}[look]
    bevel(z, kx, y, 16, 16, face, look == "pressed")


def _tdiv(a, b):
    """Integer division truncating toward zero."""
    q = abs(a) // abs(b)
    return q if (a >= 0) == (b >= 0) else -q


KNOB = {"normal": (0xFF8C94AA, 0xFF606574, 0xFFB0B5C4), "hover": (0xFF969EB2, 0xFF666C7A, 0xFFB6BCCA),
        "pressed": (0xFF8C94A6, 0xFF606571, 0xFFB0B5C1)}


def knob(z, x, y, size, value, lo, hi, look):
    lo, hi = min(lo, hi), max(lo, hi)
    span = (hi - lo) or 1
    r = 8 if size < 16 else size >> 1
    cx, cy = x + (size >> 1), y + (size >> 1)
    face, ring, inner = KNOB[look]
    z.fill_circle(cx, cy, r, face)
    z.draw_circle(cx, cy, r, ring)
    z.draw_circle(cx, cy, r - 1, inner)
    theta = ((value - lo) / span * 270 - 135) * (math.pi / 180)
    z.draw_line(cx, cy, cx + math.trunc((r - 4) * math.sin(theta)), cy - math.trunc((r - 4) * math.cos(theta)), WHITE)
    s = 0.7071067811865476
    n, f = math.trunc((r + 2) * s), math.trunc((r + 5) * s)
    z.draw_line(cx - n, cy + n, cx - f, cy + f, LIGHT_GRAY)
    z.draw_line(cx + n, cy + n, cx + f, cy + f, LIGHT_GRAY)


SPIN_FACE = {"normal": 0xFF78788C, "hover": 0xFF88889A, "pressed": 0xFF797989}


def spinner(z, x, y, w, value, minus_look="normal", plus_look="normal"):
    fw = max(w - 48, 16)
    px = x + 24 + fw
    bevel(z, x, y, 24, 24, SPIN_FACE[minus_look], minus_look == "pressed")
    z.fill_rect(x + 6, y + 11, 12, 2, WHITE)
    bevel(z, px, y, 24, 24, SPIN_FACE[plus_look], plus_look == "pressed")
    z.fill_rect(px + 7, y + 11, 10, 2, WHITE)
    z.fill_rect(px + 11, y + 7, 2, 10, WHITE)
    z.fill_rect(x + 24, y, fw, 24, 0xFF1C202C)
    z.draw_rect(x + 24, y, fw, 24, 0xFF3C4250)
    text = "%d" % value
    tw, th, _ = measure(text)
    shadowed(z, x + 24 + _tdiv(fw - tw, 2), y + ((24 - th) >> 1), text, WHITE)


def progress_bar(z, x, y, w, h, value, max_val, color):
    m = max_val if max_val > 0 else 1
    v = min(max(value, 0), m)
    z.fill_rect(x, y, w, h, 0xFF282C38)
    f = _tdiv(v * (w - 2), m)
    if f > 0:
        z.fill_rect(x + 1, y + 1, f, h - 2, color)
        z.fill_rect(x + 1, y + 1, f, 2, lighten(color, 60))
    z.draw_rect(x, y, w, h, BORDER)
    p = v * 100 // m
    text = "%d%%" % p
    tw, th, _ = measure(text)
    shadowed(z, x + _tdiv(w - tw, 2), y + _tdiv(h - th, 2), text, LIGHT_GRAY if p < 50 else WHITE)


def text_input(z, x, y, w, text, focused, hovered, caret_at=None):
    """caret_at: the caret's byte position when it is shown, None when hidden."""
    z.fill_rect(x, y, w, 24, 0xFF242C44 if focused else 0xFF1C202C)
    z.draw_rect(x, y, w, 24, 0xFF5A8CDC if focused else 0xFF646E8C if hovered else 0xFF3C4250)
    if text:
        z.draw_text(x + 4, y + 8, text, WHITE)
    if focused and caret_at is not None:
        z.fill_rect(min(x + 4 + caret_at * 8, x + w - 2), y + 8, 1, 8, WHITE)


def image_button(z, x, y, w, h, sprite, size, color, look):
    """`sprite` is an id on `z` (or None for no picture), `size` its (w, h)."""
    face = button_face(color, look)
    bevel(z, x, y, w, h, face, look == "pressed")
    if sprite is not None:
        shift = 1 if look == "pressed" else 0
        z.draw_sprite(sprite, x + _tdiv(w - size[0], 2) + shift, y + _tdiv(h - size[1], 2) + shift)
