"""The engine's blend rule, written out independently of the engine: the
reference that every drawing test compares against."""


def mix(a, src, dst):
    """One channel byte: (src * a + dst * (255 - a)) / 255, truncated."""
    return (src * a + dst * (255 - a)) // 255


def blend(dst, color):
    """`color` drawn over the pixel `dst`: alpha 0 keeps the pixel, alpha 255
    stores the colour, anything else mixes the channels; the result is opaque."""
    a = color >> 24
    if a == 0:
        return dst
    if a == 255:
        return color
    out = 0xFF000000
    for shift in (16, 8, 0):
        out |= mix(a, (color >> shift) & 0xFF, (dst >> shift) & 0xFF) << shift
    return out
