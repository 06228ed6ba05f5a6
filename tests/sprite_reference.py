"""The sprite blitters written out in plain Python, independently of the
engine: the reference the sprite and tilemap tests compare against, pixel
for pixel. A Frame is a framebuffer with a clip rectangle; a Sheet is a
sprite (pixels and colour key)."""
import math

from blend_rule import blend

FLIP_H, FLIP_V, COLORKEY, ALPHA = 1, 2, 4, 8


class Sheet:
    def __init__(self, w, h, pixels, key=0xFFFF00FF):
        self.w, self.h, self.px, self.key = w, h, list(pixels), key

    def at(self, col, row):
        return self.px[row * self.w + col]


class Frame:
    def __init__(self, w, h, pixels, clip=None):
        self.w, self.h, self.px = w, h, list(pixels)
        self.clip = clip or (0, 0, w, h)

    def in_clip(self, x, y):
        cx, cy, cw, ch = self.clip
        return cx <= x < cx + cw and cy <= y < cy + ch

    def put(self, x, y, p, flags, key):
        """The per-pixel transfer: key first, then blend or copy."""
        if flags & COLORKEY and p == key:
            return
        i = y * self.w + x
        self.px[i] = blend(self.px[i], p) if flags & ALPHA else p


def region(f, s, x, y, sx, sy, sw, sh, flags):
    if sw <= 0 or sh <= 0:
        return
    # Every offset (k, r) of the sw x sh rectangle whose destination lies in
    # the clip rectangle, visited through the (small) clip rectangle.
    cx, cy, cw, ch = f.clip
    for py in range(cy, cy + ch):
        for px in range(cx, cx + cw):
            k, r = px - x, py - y
            if not (0 <= k < sw and 0 <= r < sh):
                continue
            col = sx + sw - 1 - k if flags & FLIP_H else sx + k
            row = sy + sh - 1 - r if flags & FLIP_V else sy + r
            if 0 <= col < s.w and 0 <= row < s.h:
                f.put(px, py, s.at(col, row), flags, s.key)


def scaled(f, s, x, y, sx, sy, sw, sh, dw, dh, flags):
    if min(sw, sh, dw, dh) <= 0:
        return
    cx, cy, cw, ch = f.clip
    for py in range(max(y, cy), min(y + dh, cy + ch)):
        q = (py - y) * sh // dh
        row = sy + (sh - 1 - q if flags & FLIP_V else q)
        if not 0 <= row < s.h:
            continue
        for px in range(max(x, cx), min(x + dw, cx + cw)):
            q = (px - x) * sw // dw
            col = sx + (sw - 1 - q if flags & FLIP_H else q)
            if 0 <= col < s.w:
                f.put(px, py, s.at(col, row), flags, s.key)


def _index(v):
    return math.trunc(v + 0.5 if v >= 0 else v - 0.5)


def rotated(f, s, cx, cy, sx, sy, angle, sw, sh, flags):
    if sw < 1 or sh < 1:
        return
    a = math.fmod(angle, 360.0) if math.isfinite(angle) else math.nan
    if a < 0:
        a += 360.0
    if a == 0:
        return region(f, s, cx - sw // 2, cy - sh // 2, sx, sy, sw, sh, flags)
    if math.isnan(a):
        return
    rad = a * 0.017453292519943295
    sn, cs = math.sin(rad), math.cos(rad)
    hw, hh = sw * 0.5, sh * 0.5
    xs = [X * cs - Y * sn for X in (-hw, hw) for Y in (-hh, hh)]
    ys = [X * sn + Y * cs for X in (-hw, hw) for Y in (-hh, hh)]
    x0, x1 = math.floor(cx + min(xs)), math.ceil(cx + max(xs))
    y0, y1 = math.floor(cy + min(ys)), math.ceil(cy + max(ys))
    kx, ky, kw, kh = f.clip
    for py in range(max(y0, ky), min(y1, ky + kh)):
        for px in range(max(x0, kx), min(x1, kx + kw)):
            dx, dy = float(px - cx), float(py - cy)
            ix = _index((cs * dx + sn * dy) + (sw - 1) * 0.5)
            iy = _index((cs * dy - sn * dx) + (sh - 1) * 0.5)
            if not (0 <= ix < sw and 0 <= iy < sh):
                continue
            col = sx + (sw - 1 - ix if flags & FLIP_H else ix)
            row = sy + (sh - 1 - iy if flags & FLIP_V else iy)
            if 0 <= col < s.w and 0 <= row < s.h:
                p = s.at(col, row)
                if flags & ALPHA and p >> 24 == 0:
                    continue
                f.put(px, py, p, flags, s.key)
