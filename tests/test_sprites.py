"""Sprites: the sprite table, image loading and every blitter, compared
pixel for pixel with the reference in sprite_reference.py."""
import math
import os
import pathlib
import random
import struct
import subprocess
import sys
import zlib

import pytest
from hypothesis import HealthCheck, given, settings, strategies as st
from PIL import Image

import _holmvane as hv
import sprite_reference as ref
from blend_rule import blend
from limited_child import run_limited

W, H = 48, 40
KEY = 0xFFFF00FF
# Source colours: opaque, transparent, translucent, the key and a near-key.
PALETTE = [0xFF102030, 0xFFFFFFFF, 0x00ABCDEF, 0x00000000, 0x80FF8000, 0x01020304, 0xFE0A0B0C, KEY, 0x7FFF00FF]


@pytest.fixture
def small():
    z = hv.Zandrel()
    assert z.open(W, H, "sprites") == 0
    yield z
    del z


def fill_background(z, rng):
    """Arbitrary stored pixels (any alpha) over the whole framebuffer."""
    px = []
    for y in range(H):
        for x in range(W):
            c = rng.choice([0xFF204060, 0x00112233, 0x80808080, rng.getrandbits(32)])
            z.set_clip(x, y, 1, 1)
            z.clear(c)
            px.append(c)
    z.clear_clip()
    return px


def read_frame(z):
    return [z.get_pixel(x, y) for y in range(H) for x in range(W)]


def make_sprite(z, w, h, rng, palette=PALETTE):
    sid = z.create_sprite(w, h)
    px = [rng.choice(palette) for _ in range(w * h)]
    for i, c in enumerate(px):
        z.set_sprite_pixel(sid, i % w, i // w, c)
    return sid, ref.Sheet(w, h, px)


def setup_scene(z, seed, w=7, h=5, clip=None):
    rng = random.Random(seed)
    bg = fill_background(z, rng)
    sid, sheet = make_sprite(z, w, h, rng)
    if clip:
        z.set_clip(*clip)
    frame = ref.Frame(W, H, bg, tuple(z.get_clip()))
    return sid, sheet, frame


# --- the sprite table -------------------------------------------------------

@pytest.mark.parametrize("w, h, ok", [(16384, 1, True), (1, 16384, True), (1, 1, True), (16385, 1, False),
                                      (0, 5, False), (5, -1, False), (-2**31, 3, False)])
def test_create_sprite_sizes(closed_engine, w, h, ok):
    sid = closed_engine.create_sprite(w, h)
    assert (sid >= 0) == ok
    if ok:
        assert (closed_engine.get_sprite_width(sid), closed_engine.get_sprite_height(sid)) == (w, h)
        assert closed_engine.get_sprite_pixel(sid, w - 1, h - 1) == 0


def test_ids_are_reused_lowest_first_and_freed_slots_read_neutral(closed_engine):
    z = closed_engine
    assert [z.create_sprite(2, 2) for _ in range(3)] == [0, 1, 2]
    z.set_sprite_color_key(1, 0xFF123456)
    z.free_sprite(1)
    assert (z.get_sprite_width(1), z.get_sprite_height(1), z.get_sprite_pixel(1, 0, 0)) == (0, 0, 0)
    assert z.get_sprite_color_key(1) == 0xFFFF00FF
    z.set_sprite_color_key(1, 0xFF000000)  # ignored on a free slot
    z.free_sprite(1)
    assert z.create_sprite(4, 4) == 1
    assert z.get_sprite_color_key(1) == 4294902015
    assert z.create_sprite(4, 4) == 3


@pytest.mark.parametrize("sid", [-1, 3, 2**31 - 1, -2**31])
def test_invalid_ids_are_ignored(closed_engine, sid):
    z = closed_engine
    z.create_sprite(2, 2)
    z.set_sprite_pixel(sid, 0, 0, 0xFFFFFFFF)
    z.free_sprite(sid)
    z.set_sprite_color_key(sid, 0)
    assert (z.get_sprite_width(sid), z.get_sprite_height(sid), z.get_sprite_pixel(sid, 0, 0),
            z.get_sprite_color_key(sid)) == (0, 0, 0, 0xFFFF00FF)
    assert z.get_sprite_width(0) == 2


def test_pixel_accessors(closed_engine):
    z = closed_engine
    sid = z.create_sprite(3, 2)
    assert z.get_sprite_color_key(sid) == hv.COLORKEY_DEFAULT
    z.set_sprite_pixel(sid, 2, 1, 0xFF112233)
    assert z.get_sprite_pixel(sid, 2, 1) == 4279312947
    for x, y in [(-1, 0), (3, 0), (0, 2), (0, -1)]:
        z.set_sprite_pixel(sid, x, y, 0xFFFFFFFF)
        assert z.get_sprite_pixel(sid, x, y) == 0
    assert sum(z.get_sprite_pixel(sid, x, y) for x in range(3) for y in range(2)) == 0xFF112233
    z.set_sprite_color_key(sid, 0x00000000)
    assert z.get_sprite_color_key(sid) == 0
    with pytest.raises(TypeError):
        z.set_sprite_pixel(sid, 0, 0, -1)


def test_sprites_live_without_a_window_and_across_reopen():
    z = hv.Zandrel()
    sid = z.create_sprite(2, 2)
    z.set_sprite_pixel(sid, 0, 0, 0xFFABCDEF)
    z.draw_sprite(sid, 0, 0)  # no framebuffer: nothing happens
    assert z.open(8, 8, None) == 0
    z.draw_sprite(sid, 1, 1)
    assert z.get_pixel(1, 1) == 0xFFABCDEF
    assert z.open(16, 16, None) == 0
    assert z.get_sprite_pixel(sid, 0, 0) == 0xFFABCDEF
    z.draw_sprite(sid, 3, 3)
    assert z.get_pixel(3, 3) == 0xFFABCDEF


# --- loading ----------------------------------------------------------------

def pillow_rgba(path):
    with Image.open(path) as im:
        raw = im.convert("RGBA").tobytes()
    return [(raw[i + 3] << 24) | (raw[i] << 16) | (raw[i + 1] << 8) | raw[i + 2] for i in range(0, len(raw), 4)]


def save_bmp32(im, path):
    """A 32-bit BMP with an alpha mask (BITMAPV4HEADER, bit fields), which
    Pillow reads but does not write."""
    w, h = im.size
    raw = im.tobytes()
    rows = [b"".join(bytes((raw[i + 2], raw[i + 1], raw[i], raw[i + 3])) for i in range(y * w * 4, (y + 1) * w * 4, 4))
            for y in reversed(range(h))]
    info = struct.pack("<IiiHHIIiiII", 108, w, h, 1, 32, 3, w * h * 4, 2835, 2835, 0, 0)
    info += struct.pack("<IIII", 0xFF0000, 0xFF00, 0xFF, 0xFF000000) + b"sRGB" + b"\0" * 48
    with open(path, "wb") as f:
        f.write(b"BM" + struct.pack("<IHHI", 14 + len(info) + w * h * 4, 0, 0, 14 + len(info)) + info + b"".join(rows))


def sprite_pixels(z, sid):
    w, h = z.get_sprite_width(sid), z.get_sprite_height(sid)
    return [z.get_sprite_pixel(sid, x, y) for y in range(h) for x in range(w)]


def test_image(mode, size=(13, 7)):
    rng = random.Random(7)
    im = Image.new("RGBA", size)
    im.putdata([(rng.randrange(256), rng.randrange(256), rng.randrange(256), rng.choice([0, 90, 255]))
                for _ in range(size[0] * size[1])])
    return im if mode == "RGBA" else im.convert(mode)


test_image.__test__ = False


@pytest.mark.parametrize("name, mode, fmt", [
    ("rgba.png", "RGBA", "PNG"), ("indexed.png", "P", "PNG"), ("grey.png", "L", "PNG"),
    ("rgb.jpg", "RGB", "JPEG"), ("anim.gif", "P", "GIF"), ("rgb24.bmp", "RGB", "BMP"), ("rgba32.bmp", "RGBA", "BMP"),
])
def test_load_sprite_matches_pillow(closed_engine, tmp_path, name, mode, fmt):
    path = str(tmp_path / name)
    if name == "rgba32.bmp":
        save_bmp32(test_image(mode), path)
    else:
        test_image(mode).save(path, fmt, **({"quality": 100} if fmt == "JPEG" else {}))
    sid = closed_engine.load_sprite(path)
    assert sid >= 0
    assert (closed_engine.get_sprite_width(sid), closed_engine.get_sprite_height(sid)) == (13, 7)
    got, want = sprite_pixels(closed_engine, sid), pillow_rgba(path)
    if fmt == "JPEG":  # two JPEG decoders may round their transforms differently
        assert max(abs(((g >> s) & 255) - ((w >> s) & 255)) for g, w in zip(got, want) for s in (0, 8, 16)) <= 3
        assert all(g >> 24 == 0xFF for g in got)
    else:
        assert got == want


def test_load_sprite_bmp(closed_engine, tmp_path):
    path = str(tmp_path / "a.bmp")
    test_image("RGB").save(path)
    sid = closed_engine.load_sprite_bmp(path)
    assert sprite_pixels(closed_engine, sid) == pillow_rgba(path)
    png = str(tmp_path / "a.png")
    test_image("RGB").save(png)
    assert closed_engine.load_sprite_bmp(png) == -1
    assert closed_engine.load_sprite_bmp(None) == -1


def test_largest_images_load(closed_engine, tmp_path):
    path = str(tmp_path / "wide.png")
    Image.new("RGB", (16384, 1), (1, 2, 3)).save(path)
    sid = closed_engine.load_sprite(path)
    assert closed_engine.get_sprite_width(sid) == 16384
    assert closed_engine.get_sprite_pixel(sid, 16383, 0) == 0xFF010203


def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def huge_png(w, h):
    """A valid 1-bit grey PNG of w x h zero pixels, compressed as it goes."""
    comp, row, parts = zlib.compressobj(9), b"\0" * (1 + (w + 7) // 8), []
    for _ in range(h):
        parts.append(comp.compress(row))
    parts.append(comp.flush())
    return (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 1, 0, 0, 0, 0))
            + png_chunk(b"IDAT", b"".join(parts)) + png_chunk(b"IEND", b""))


def huge_headers():
    """Small files whose headers claim more than 16384 pixels one way."""
    jpeg = (b"\xff\xd8" + b"\xff\xe0" + struct.pack(">H", 16) + b"JFIF\0" + b"\0" * 9
            + b"\xff\xc0" + struct.pack(">HBHHB", 11, 8, 100, 60000, 1) + b"\x01\x11\x00" + b"\xff\xd9")
    gif_screen = b"GIF89a" + struct.pack("<HHBBB", 60000, 10, 0, 0, 0) + b"\x2c" + struct.pack("<HHHHB", 0, 0, 1, 1, 0)
    gif_frame = (b"GIF89a" + struct.pack("<HHBBB", 10, 10, 0, 0, 0) + b"\x21\xf9\x04\x00\x00\x00\x00\x00"
                 + b"\x2c" + struct.pack("<HHHHB", 0, 0, 20000, 1, 0) + b"\x02\x02\x44\x01\x00\x3b")
    bmp = b"BM" + struct.pack("<IHHI", 54, 0, 0, 54) + struct.pack("<IiiHHIIiiII", 40, 1, -60000, 1, 24, 0, 0, 0, 0, 0, 0)
    return {
        "png": huge_png(60000, 2), "jpeg": jpeg, "gif-screen": gif_screen, "gif-frame": gif_frame, "bmp": bmp,
        "qoi": b"qoif" + struct.pack(">IIBB", 1, 70000, 4, 0) + b"\0" * 8,
        "webp": b"RIFF" + struct.pack("<I", 30) + b"WEBPVP8X" + struct.pack("<I", 10) + b"\0" * 4
                + (59999).to_bytes(3, "little") + (0).to_bytes(3, "little"),
        "pcx": bytes([10, 5, 1, 8]) + struct.pack("<HHHH", 0, 0, 20000, 0) + b"\0" * 116,
        "pnm": b"P5\n# big\n70000 1\n255\n" + b"\0" * 16,
        "svg": svg(width="20000", height="1"),
        "svg-units": svg(width="171in", height="1in"),                   # 16416 pixels
        "svg-viewbox": svg(viewBox="0 0 1 16385"),
        "svg-percent": svg(width="100%", height="100%", viewBox="0,0,17000,10"),
        "svg-nested": svg(width="10", height="10", inner='<svg width="10" height="30000"/>'),
        "svg-no-size": svg(inner='<rect width="20000" height="1"/>'),   # as large as its drawing
        "svg-zero": svg(width="0", height="10", inner='<rect width="20000" height="1"/>'),
        "tiff": tiff(20000, 1), "tiff-be": tiff(1, 20000, ">"), "bigtiff": tiff(20000, 1, big=True),
        "xcf": xcf(1, 20000),
    }


def svg(inner="", **attrs):
    text = " ".join(f'{k}="{v}"' for k, v in attrs.items())
    return f'<?xml version="1.0"?>\n<!-- <svg width="1"> -->\n<svg xmlns="http://www.w3.org/2000/svg" {text}>' \
           f'<rect width="1" height="1" fill="red"/>{inner}</svg>'.encode()


def tiff(w, h, order="<", big=False):
    """An uncompressed 8-bit grey TIFF header claiming w x h, with no pixel data."""
    magic = (b"II" if order == "<" else b"MM") + struct.pack(order + "H", 43 if big else 42)
    tags = [(256, 4, w), (257, 4, h), (258, 3, 8), (259, 3, 1), (262, 3, 1)]
    if big:
        head = magic + struct.pack(order + "HHQ", 8, 0, 16)
        return head + struct.pack(order + "Q", len(tags)) + b"".join(
            struct.pack(order + "HHQQ", t, k, 1, v) for t, k, v in tags) + b"\0" * 8
    entry = lambda t, k, v: struct.pack(order + "HHI", t, k, 1) + (
        struct.pack(order + "HH", v, 0) if k == 3 else struct.pack(order + "I", v))
    return magic + struct.pack(order + "I", 8) + struct.pack(order + "H", len(tags)) + b"".join(
        entry(*t) for t in tags) + b"\0" * 4


def xcf(w, h):
    """The 42 first bytes of an RGB XCF image of w x h with no layers."""
    return b"gimp xcf file\0" + struct.pack(">III", w, h, 0) + struct.pack(">II", 0, 0) + b"\0" * 8


@pytest.mark.parametrize("kind", sorted(huge_headers()))
@pytest.mark.parametrize("loader", ["load_sprite", "load_sprite_bmp"])
def test_huge_headers_are_refused(closed_engine, tmp_path, kind, loader):
    path = tmp_path / f"huge.{kind}"
    path.write_bytes(huge_headers()[kind])
    assert getattr(closed_engine, loader)(str(path)) == -1


def test_huge_png_is_refused_before_decoding(tmp_path):
    # 16385 x 16385 pixels in 40 kB: decoding it would take more than a gigabyte.
    path = tmp_path / "bomb.png"
    path.write_bytes(huge_png(16385, 16385))
    # The child's own peak (VmHWM): getrusage's maxrss also counts the peak
    # of the test process that started it, which other tests may have raised.
    code = ("import os; os.environ['SDL_VIDEODRIVER'] = 'dummy'; import _holmvane as hv; "
            "z = hv.Zandrel(); assert z.load_sprite(%r) == -1; "
            "print(next(l.split()[1] for l in open('/proc/self/status') if l.startswith('VmHWM')))" % str(path))
    out = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True, timeout=60)
    assert out.returncode == 0, out.stderr
    assert int(out.stdout) < 200_000  # kB


# Damaged files that the image library's own XPM and ILBM readers cannot
# survive (they wrote outside their buffers and killed the process). The
# format is told from the content, so the name does not matter.
HOSTILE_XPM = b'/* XPM */\nstatic char *x[] = {\n"2 2 2 1 ",\n"a c #FF0000",\n"b c #00FF00",\n"az",\n"ba"\n};'
HOSTILE_ILBM = (b"FORM" + struct.pack(">I", 58) + b"ILBM"
                + b"BMHD" + struct.pack(">IHHhhBBBBHBBhh", 20, 2, 2, 0, 0, 25, 0, 0, 0, 0, 1, 1, 2, 2)
                + b"CMAP" + struct.pack(">I", 6) + b"\xff\0\0\0\xff\0"
                + b"BODY" + struct.pack(">I", 4) + b"\x12\x34\x56\x78")


def xpm_mutants():
    good = b'/* XPM */\nstatic char *x[] = {\n"2 2 2 1",\n"a c #FF0000",\n"b c #00FF00",\n"ab",\n"ba"\n};\n'
    rng = random.Random(18)
    out = [good, good.replace(b'"2 2 2 1"', b'"9999 9999 2 1"')]
    for _ in range(30):
        blob = bytearray(good)
        for _ in range(rng.randint(1, 4)):
            blob[rng.randrange(9, len(blob))] = rng.choice(b'"0123456789 abc#,\n\0\xff')
        out.append(bytes(blob))
    return out


def test_xpm_and_ilbm_files_are_refused(tmp_path):
    assert (len(HOSTILE_XPM), len(HOSTILE_ILBM)) == (86, 66)
    files = [HOSTILE_XPM, HOSTILE_ILBM, HOSTILE_ILBM.replace(b"ILBM", b"PBM ")] + xpm_mutants()
    names = []
    for i, blob in enumerate(files):
        names.append(str(tmp_path / f"image{i}.png"))
        pathlib.Path(names[-1]).write_bytes(blob)
    out = run_limited(f"""
        z = hv.Zandrel()
        print([[z.load_sprite(n), z.load_sprite_bmp(n)] for n in {names!r}])
    """, timeout=120, extra_mb=1024)
    assert out.returncode == 0, out.stderr
    assert out.lines == [repr([[-1, -1]] * len(files))]


# Small files claiming 20000 x 20000 pixels: decoding one took gigabytes and
# many seconds before the size was looked at.
def size_bombs():
    import io
    buf = io.BytesIO()
    Image.new("1", (20000, 20000)).save(buf, "TIFF", compression="group4")
    return {"svg": svg(width="20000", height="20000"), "svg-viewbox": svg(viewBox="0 0 20000 20000"),
            "tiff-group4": buf.getvalue(), "xcf": xcf(20000, 20000)}


def test_size_claims_are_refused_before_decoding(tmp_path):
    names = []
    for kind, blob in size_bombs().items():
        names.append(str(tmp_path / f"bomb-{kind}.img"))
        pathlib.Path(names[-1]).write_bytes(blob)
    out = run_limited(f"""
        z = hv.Zandrel()
        print([z.load_sprite(n) for n in {names!r}])
    """, timeout=60)
    assert out.returncode == 0, out.stderr
    assert out.lines == [repr([-1] * len(names))]
    assert out.peak_kb < 200_000


@pytest.mark.parametrize("blob, size", [
    (svg(width="30", height="20", viewBox="0 0 3 2"), (30, 20)),
    (svg(width="100%", height="100%", viewBox="0 0 30 20"), (30, 20)),
    (svg(viewBox="0 0 16384 2"), (16384, 2)),
    (svg(width="1in", height="12pt"), (96, 16)),
    (svg(width="7", height="5", inner='<svg width="3" height="3"/>'), (3, 3)),
    (svg(width="0", height="5", viewBox="0 0 9 9"), (9, 5)),
    ("tiff", (7, 5)), ("tiff", (16384, 1)),
])
def test_svg_and_tiff_within_the_limit_still_load(closed_engine, tmp_path, blob, size):
    path = tmp_path / "fine.img"
    if blob == "tiff":
        Image.new("L", size, 77).save(path, "TIFF")
    else:
        path.write_bytes(blob)
    sid = closed_engine.load_sprite(str(path))
    assert (closed_engine.get_sprite_width(sid), closed_engine.get_sprite_height(sid)) == size


@pytest.mark.parametrize("content", [None, b"", b"\x89PNG\r\n\x1a\n", b"not an image at all",
                                     b"BM" + b"\xff" * 60, b"GIF89a\x01"])
def test_bad_image_files(closed_engine, tmp_path, content):
    path = tmp_path / "bad.png"
    if content is not None:
        path.write_bytes(content)
    assert closed_engine.load_sprite(str(path)) == -1
    assert closed_engine.load_sprite_bmp(str(path)) == -1


def test_truncated_image_and_odd_names(closed_engine, tmp_path):
    path = tmp_path / "cut.png"
    test_image("RGBA", (64, 64)).save(path)
    path.write_bytes(path.read_bytes()[:200])
    z = closed_engine
    assert z.load_sprite(str(path)) == -1
    assert z.load_sprite(str(tmp_path)) == -1  # a directory
    os.mkfifo(tmp_path / "pipe")
    assert z.load_sprite(str(tmp_path / "pipe")) == -1  # would block forever in a decoder
    assert z.load_sprite(None) == -1
    good = tmp_path / "good.png"
    test_image("RGBA").save(good)
    assert z.load_sprite(str(good) + "\0.bmp") == -1
    assert z.load_sprite(str(good)) == 0
    # File names as Python holds them: surrogate escapes name the original
    # bytes, any os.PathLike works, and no str raises.
    odd = os.fsdecode(os.fsencode(str(tmp_path)) + b"/caf\xe9.png")
    test_image("RGBA").save(os.fsencode(odd))
    assert z.load_sprite(odd) == 1
    assert z.load_sprite_bmp(os.fsdecode(b"/nonexistent/\xff.bmp")) == -1
    assert z.load_sprite(pathlib.Path(good)) == 2
    assert z.load_sprite("\ud800") == -1 and z.load_sprite_bmp("\ud800") == -1


def valid_images():
    out = {}
    for fmt, mode in [("PNG", "RGBA"), ("GIF", "P"), ("BMP", "RGB"), ("JPEG", "RGB")]:
        import io
        buf = io.BytesIO()
        test_image(mode, (9, 6)).save(buf, fmt)
        out[fmt] = buf.getvalue()
    return out


VALID_IMAGES = valid_images()


@settings(max_examples=150, deadline=None, suppress_health_check=[HealthCheck.function_scoped_fixture])
@given(data=st.data())
def test_loaders_survive_random_and_mutated_bytes(closed_engine, tmp_path, data):
    base = data.draw(st.sampled_from(sorted(VALID_IMAGES)))
    blob = bytearray(VALID_IMAGES[base])
    for _ in range(data.draw(st.integers(0, 8))):
        i = data.draw(st.integers(0, len(blob) - 1))
        blob[i] = data.draw(st.integers(0, 255))
    blob = blob[:data.draw(st.integers(0, len(blob)))] if data.draw(st.booleans()) else blob
    if data.draw(st.booleans()):
        blob = bytearray(data.draw(st.binary(max_size=200)))
    path = tmp_path / "fuzz.img"
    path.write_bytes(bytes(blob))
    for loader in (closed_engine.load_sprite, closed_engine.load_sprite_bmp):
        sid = loader(str(path))
        if sid >= 0:
            assert 1 <= closed_engine.get_sprite_width(sid) <= 16384
            closed_engine.free_sprite(sid)


# --- blit_region ------------------------------------------------------------

@pytest.mark.parametrize("flags", list(range(16)) + [16, 0x7F0])
@pytest.mark.parametrize("x, y, sx, sy, sw, sh", [
    (3, 4, 0, 0, 7, 5), (-5, 2, 0, 0, 7, 5), (44, 37, 0, 0, 7, 5), (10, 10, -2, -2, 11, 9), (2, 2, 3, 1, 30, 2),
    (5, 5, -10, 0, 4, 5), (0, 0, 6, 4, 1, 1),
])
def test_blit_region_matches_reference(small, flags, x, y, sx, sy, sw, sh):
    sid, sheet, frame = setup_scene(small, seed=flags * 31 + x, clip=(1, 2, 45, 36))
    small.draw_sprite_region_ex(sid, x, y, sx, sy, sw, sh, flags)
    ref.region(frame, sheet, x, y, sx, sy, sw, sh, flags & 15)
    assert read_frame(small) == frame.px


@pytest.mark.parametrize("flags", [0, 1, 2, 3, 4, 8, 12, 15])
def test_draw_sprite_and_ex(small, flags):
    sid, sheet, frame = setup_scene(small, seed=flags)
    small.draw_sprite_ex(sid, -3, 36, flags)
    ref.region(frame, sheet, -3, 36, 0, 0, 7, 5, flags)
    if flags == 0:
        small.draw_sprite(sid, 20, 20)
        small.draw_sprite_region(sid, 1, 1, -2, -2, 11, 9)
        ref.region(frame, sheet, 20, 20, 0, 0, 7, 5, 0)
        ref.region(frame, sheet, 1, 1, -2, -2, 11, 9, 0)
    assert read_frame(small) == frame.px


def test_transparent_pixels_overwrite_unless_blended(small):
    sid = small.create_sprite(2, 1)
    small.set_sprite_pixel(sid, 1, 0, 0xFF00FF00)
    small.clear(0xFF808080)
    small.draw_sprite_ex(sid, 0, 0, hv.SPRITE_ALPHA)
    assert (small.get_pixel(0, 0), small.get_pixel(1, 0)) == (0xFF808080, 0xFF00FF00)
    small.draw_sprite(sid, 0, 0)
    assert small.get_pixel(0, 0) == 0


def test_colour_key_needs_the_flag_and_the_full_value(small):
    sid = small.create_sprite(3, 1)
    for i, c in enumerate([KEY, 0x7FFF00FF, 0xFF0000FF]):
        small.set_sprite_pixel(sid, i, 0, c)
    small.clear(0xFF111111)
    small.draw_sprite_ex(sid, 0, 0, hv.SPRITE_COLORKEY)
    assert [small.get_pixel(i, 0) for i in range(3)] == [0xFF111111, 0x7FFF00FF, 0xFF0000FF]
    small.draw_sprite(sid, 0, 1)
    assert small.get_pixel(0, 1) == KEY


@pytest.mark.parametrize("x, y", [(2**31 - 1, 0), (-2**31, 0), (0, 2**31 - 1), (-2**31, -2**31)])
def test_far_positions_draw_nothing(small, x, y):
    sid = small.create_sprite(4, 4)
    small.clear(0xFF123456)
    small.draw_sprite_region(sid, x, y, 0, 0, 2**31 - 1, 2**31 - 1)
    small.draw_sprite_region_ex(sid, x, y, -2**31, -2**31, 2**31 - 1, 2**31 - 1, 15)
    small.draw_sprite_scaled(sid, x, y, 2**31 - 1, 2**31 - 1)
    small.draw_sprite_rotated(sid, x, y, 45.0)
    assert set(read_frame(small)) == {0xFF123456}


def test_huge_source_rectangle_draws_the_visible_sprite(small):
    sid, sheet, frame = setup_scene(small, seed=5)
    small.draw_sprite_region_ex(sid, -100, -100, -100, -100, 2**31 - 1, 2**31 - 1, hv.SPRITE_FLIP_H)
    ref.region(frame, sheet, -100, -100, -100, -100, 2**31 - 1, 2**31 - 1, ref.FLIP_H)
    assert read_frame(small) == frame.px


@pytest.mark.parametrize("keyed", [False, True])
def test_alpha_rows_of_every_length_match_the_blend_rule(keyed):
    # Rows of 1..40 pixels pass through the 8-pixel, 4-pixel and scalar
    # kernels; every alpha value, over destinations with every alpha.
    z = hv.Zandrel()
    assert z.open(64, 64, None) == 0
    rng = random.Random(keyed)
    sid = z.create_sprite(40, 64)
    src = [[(a << 24) | rng.getrandbits(24) for a in rng.sample(range(256), 40)] for _ in range(64)]
    src[3][5] = src[3][6] = KEY
    for y, row in enumerate(src):
        for x, c in enumerate(row):
            z.set_sprite_pixel(sid, x, y, c)
    dst = [[rng.getrandbits(32) for _ in range(64)] for _ in range(64)]
    for y, row in enumerate(dst):
        for x, c in enumerate(row):
            z.set_clip(x, y, 1, 1)
            z.clear(c)
    z.clear_clip()
    flags = hv.SPRITE_ALPHA | (hv.SPRITE_COLORKEY if keyed else 0)
    for y in range(64):
        n = 1 + y % 40
        z.draw_sprite_region_ex(sid, y % 7, y, 0, y, n, 1, flags)
        for k in range(n):
            p = src[y][k]
            if not (keyed and p == KEY):
                dst[y][y % 7 + k] = blend(dst[y][y % 7 + k], p)
    assert [[z.get_pixel(x, y) for x in range(64)] for y in range(64)] == dst


# --- scaling ----------------------------------------------------------------

@pytest.mark.parametrize("flags", [0, 1, 2, 3, 4, 8, 12, 15])
@pytest.mark.parametrize("x, y, w, h", [(2, 3, 14, 10), (-4, -3, 3, 2), (30, 30, 25, 20), (1, 1, 7, 13), (5, 5, 2, 1)])
def test_scaled_matches_reference(small, flags, x, y, w, h):
    sid, sheet, frame = setup_scene(small, seed=w * 7 + flags, clip=(0, 1, 46, 38))
    small.draw_sprite_scaled(sid, x, y, w, h, flags)
    if (w, h) == (7, 5):
        ref.region(frame, sheet, x, y, 0, 0, 7, 5, flags)
    else:
        ref.scaled(frame, sheet, x, y, 0, 0, 7, 5, w, h, flags)
    assert read_frame(small) == frame.px


def test_scaling_examples(small):
    sid = small.create_sprite(3, 1)
    for i, c in enumerate([0xFF0000AA, 0xFF0000BB, 0xFF0000CC]):
        small.set_sprite_pixel(sid, i, 0, c)
    small.draw_sprite_scaled(sid, 0, 0, 6, 1)
    assert [small.get_pixel(i, 0) & 0xFF for i in range(6)] == [0xAA, 0xAA, 0xBB, 0xBB, 0xCC, 0xCC]
    small.draw_sprite_scaled(sid, 0, 1, 2, 1)
    assert [small.get_pixel(i, 1) & 0xFF for i in range(3)] == [0xAA, 0xBB, 0]
    small.draw_sprite_scaled(sid, 0, 2, 0, 1)
    small.draw_sprite_scaled(sid, 0, 2, 3, -1)
    assert small.get_pixel(0, 2) == 0


# --- rotation ---------------------------------------------------------------

@pytest.mark.parametrize("angle", [0.0, 360.0, -360.0, 720.0])
def test_whole_turns_take_the_unrotated_path(small, angle):
    sid, sheet, frame = setup_scene(small, seed=3)
    small.draw_sprite_rotated(sid, 20, 20, angle, hv.SPRITE_FLIP_H)
    ref.region(frame, sheet, 20 - 3, 20 - 2, 0, 0, 7, 5, ref.FLIP_H)
    assert read_frame(small) == frame.px


def test_quarter_turn_is_clockwise(small):
    sid = small.create_sprite(3, 1)
    for i, c in enumerate([0xFF0000AA, 0xFF0000BB, 0xFF0000CC]):
        small.set_sprite_pixel(sid, i, 0, c)
    small.draw_sprite_rotated(sid, 10, 10, 90.0)
    drawn = {(x, y): small.get_pixel(x, y) for y in range(H) for x in range(W) if small.get_pixel(x, y)}
    assert drawn == {(10, 9): 0xFF0000AA, (10, 10): 0xFF0000BB, (10, 11): 0xFF0000CC}


@pytest.mark.parametrize("angle", [math.nan, math.inf, -math.inf])
def test_non_finite_angles_draw_nothing(small, angle):
    sid = small.create_sprite(5, 5)
    small.clear(0xFF010101)
    small.draw_sprite_rotated(sid, 10, 10, angle)
    small.draw_sprite_frame_rotated(sid, 10, 10, 5, 5, 0, angle)
    assert set(read_frame(small)) == {0xFF010101}


@settings(max_examples=60, deadline=None, suppress_health_check=[HealthCheck.function_scoped_fixture])
@given(angle=st.one_of(st.floats(-1000, 1000), st.sampled_from([90.0, 180.0, 270.0, 45.0, 1e-300, -1e-13, 359.9999999])),
       cx=st.integers(-8, 56), cy=st.integers(-8, 48), flags=st.integers(0, 15),
       w=st.integers(1, 9), h=st.integers(1, 9))
def test_rotation_matches_reference(small, angle, cx, cy, flags, w, h):
    rng = random.Random(w * 10 + h)
    small.clear(0xFF000000)
    sid, sheet = make_sprite(small, w, h, rng)
    small.set_clip(2, 1, 40, 36)
    frame = ref.Frame(W, H, [0xFF000000] * (W * H), (2, 1, 40, 36))
    small.draw_sprite_rotated(sid, cx, cy, angle, flags)
    ref.rotated(frame, sheet, cx, cy, 0, 0, angle, w, h, flags)
    small.free_sprite(sid)
    assert read_frame(small) == frame.px


@pytest.mark.parametrize("angle", [30.0, 123.456, 271.0])
def test_large_rotation_matches_reference(small, angle):
    rng = random.Random(1)
    sid, sheet = make_sprite(small, 40, 33, rng)
    small.clear(0xFF000000)
    frame = ref.Frame(W, H, [0xFF000000] * (W * H))
    small.draw_sprite_rotated(sid, 25, 18, angle, 5)
    ref.rotated(frame, sheet, 25, 18, 0, 0, angle, 40, 33, 5)
    assert read_frame(small) == frame.px


# --- frames of a sheet ------------------------------------------------------

def test_frames_of_a_sheet(small):
    z = small
    sid = z.create_sprite(100, 64)
    for n, (fx, fy) in enumerate([(0, 0), (32, 0), (64, 0), (0, 32), (32, 32), (64, 32)]):
        z.set_sprite_pixel(sid, fx, fy, 0xFF000000 | n + 1)
    z.set_sprite_pixel(sid, 96, 0, 0xFFFFFFFF)  # leftover column: in no frame
    for n in range(6):
        z.clear(0)
        z.draw_sprite_frame(sid, 4, 4, 32, 32, n)
        assert z.get_pixel(4, 4) == 0xFF000000 | n + 1
    z.clear(0xFF555555)
    for args in [(32, 32, 6), (32, 32, -1), (0, 32, 0), (32, -1, 0), (101, 32, 0), (32, 65, 0)]:
        z.draw_sprite_frame(sid, 4, 4, *args)
        z.draw_sprite_frame_scaled(sid, 4, 4, *args, 10, 10)
        z.draw_sprite_frame_rotated(sid, 4, 4, *args, 33.0)
    z.draw_sprite_frame_scaled(sid, 4, 4, 32, 32, 0, 0, 10)
    assert set(read_frame(z)) == {0xFF555555}


@pytest.mark.parametrize("flags", [0, 3, 12])
def test_frame_variants_match_reference(small, flags):
    rng = random.Random(flags)
    bg = fill_background(small, rng)
    sid, sheet = make_sprite(small, 12, 10, rng)
    frame = ref.Frame(W, H, bg)
    small.draw_sprite_frame(sid, 1, 1, 4, 5, 4, flags)  # 3 per row: frame 4 is at (4, 5)
    ref.region(frame, sheet, 1, 1, 4, 5, 4, 5, flags)
    small.draw_sprite_frame_scaled(sid, 10, 10, 4, 5, 2, 9, 7, flags)
    ref.scaled(frame, sheet, 10, 10, 8, 0, 4, 5, 9, 7, flags)
    small.draw_sprite_frame_scaled(sid, 30, 1, 4, 5, 1, 4, 5, flags)
    ref.region(frame, sheet, 30, 1, 4, 0, 4, 5, flags)
    small.draw_sprite_frame_rotated(sid, 30, 25, 4, 5, 3, 200.0, flags)
    ref.rotated(frame, sheet, 30, 25, 0, 5, 200.0, 4, 5, flags)
    assert read_frame(small) == frame.px


def test_keywords_and_defaults(small):
    sid = small.create_sprite(2, 2)
    small.draw_sprite_rotated(id=sid, cx=5, cy=5, angle_deg=10)
    small.draw_sprite_frame(id=sid, x=0, y=0, frame_w=1, frame_h=1, frame_index=3)
    small.draw_sprite_region_ex(sid, 0, 0, 0, 0, 1, 1)
    with pytest.raises(TypeError):
        small.draw_sprite_ex(sid, 0, 0)  # flags has no default here
    with pytest.raises(TypeError):
        small.draw_sprite(sid, 1.5, 0)


class Whole(int):
    """An int subclass: the regular binding reads it, the direct path passes it on."""


# draw_sprite and draw_sprite_ex take plain positional ints on a direct path;
# every other argument goes to the regular binding. The keyword form always
# takes the regular binding, so both forms must draw and fail alike. "S" is
# the live sprite (id 1, so that True names it too).
DIRECT_CALLS = [
    ("draw_sprite", ("S", 3, 4)),
    ("draw_sprite", (-1, 3, 4)),
    ("draw_sprite", (2**31 - 1, 3, 4)),
    ("draw_sprite", (2**31, 3, 4)),
    ("draw_sprite", (-2**31 - 1, 3, 4)),
    ("draw_sprite", ("S", -2**31, 2**31 - 1)),
    ("draw_sprite", ("S", 2**31, 0)),
    ("draw_sprite", (True, False, True)),
    ("draw_sprite", ("S", Whole(5), 2)),
    ("draw_sprite", ("S", 1.0, 2)),
    ("draw_sprite", ("S", 1, None)),
    ("draw_sprite_ex", ("S", -3, 36, 15)),
    ("draw_sprite_ex", ("S", 2, 3, True)),
    ("draw_sprite_ex", ("S", 2, 3, -1)),
    ("draw_sprite_ex", ("S", 2, 3, 2**31 - 1)),
    ("draw_sprite_ex", ("S", 2, 3, 2**32 + 8)),
    ("draw_sprite_ex", ("S", 2, 3, 8.0)),
    ("draw_sprite_ex", (Whole(1), 2, 3, hv.SPRITE_ALPHA)),
]


@pytest.mark.parametrize("name, args", DIRECT_CALLS)
def test_positional_and_keyword_calls_draw_and_fail_alike(small, name, args):
    keywords = ("id", "x", "y", "flags")
    outcomes = []
    for by_keyword in (False, True):
        small.clear_clip()
        sid, _, _ = setup_scene(small, seed=len(args))
        assert sid == 0
        sid, _ = make_sprite(small, 7, 5, random.Random(9))
        assert sid == 1
        values = [sid if a == "S" else a for a in args]
        call = getattr(small, name)
        try:
            call(**dict(zip(keywords, values))) if by_keyword else call(*values)
            outcomes.append(read_frame(small))
        except Exception as e:
            outcomes.append((type(e), str(e)))
        small.free_sprite(0)
        small.free_sprite(1)
    assert outcomes[0] == outcomes[1]
