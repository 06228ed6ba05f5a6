"""The built-in 8x8 bitmap font: glyph table, layout, clipping, blending,
scaled text, numbers and the printf forms.

Most checks compare the whole framebuffer with `expected_ink`, a plain
per-pixel model of the layout rules written here; the glyph bits it uses are
read back from single-character drawings and pinned by a digest of the
table and by a few glyphs copied independently below."""
import hashlib

import pytest

import _holmvane as hv
from blend_rule import blend

W, H = 96, 48
BG = 0xFF102030
INK = 0xFFFFEE00

# SHA-256 of the 95 glyphs (760 bytes, space to tilde, top row first).
TABLE_SHA256 = "587daafd92442ec9ee5490b8e341e27a571656794e80f28394345118a98b1c2c"

# A few glyphs, one hex byte per row, to check rendering bit by bit.
KNOWN_GLYPHS = {
    "A": "386cc6c6fec6c600",
    "Q": "7cc6c6c6d6de7c06",  # tail in row 7
    "g": "00007ec6c67e067c",  # descender
    "*": "00663cff3c660000",  # the only glyph reaching column 7
    "%": "00c6cc183066c600",
    "~": "76dc000000000000",
    "j": "0c001c0c0c0ccc78",
    "@": "7cc6dededcc07c00",
}
ROW7_GLYPHS = set(",;Q_gjpqy")


def glyph_pixels(rows, x=0, y=0):
    """The foreground pixels of a glyph given as 8 row bytes."""
    return {(x + c, y + r) for r in range(8) for c in range(8) if rows[r] >> (7 - c) & 1}


def frame(z):
    return [[z.get_pixel(x, y) for x in range(W)] for y in range(H)]


def ink(z, color=INK, bg=BG):
    """Pixels that hold `color`; every other pixel must still be `bg`."""
    found = set()
    for y, row in enumerate(frame(z)):
        for x, p in enumerate(row):
            if p == color:
                found.add((x, y))
            else:
                assert p == bg, f"pixel ({x}, {y}) is {p:#010x}"
    return found


def expected_ink(font, text, x, y, w=8, h=8, clip=(0, 0, W, H)):
    """Pixels the layout rules light: bytes 32..126 advance by w, "\\n" goes
    back to x and down by h + h // 4, every other byte is skipped, the text
    ends at a zero byte, glyphs are sampled nearest-neighbour, all clipped."""
    cx, cy, cw, ch = clip
    out = set()
    pen_x, pen_y = x, y
    for b in text.encode():
        if b == 0:
            break
        if b == 10:
            pen_x, pen_y = x, pen_y + h + h // 4
            continue
        if not 32 <= b <= 126:
            continue
        rows = font[b]
        for py in range(max(cy, pen_y), min(cy + ch, pen_y + h)):
            bits = rows[(py - pen_y) * 8 // h]
            for px in range(max(cx, pen_x), min(cx + cw, pen_x + w)):
                if bits >> (7 - (px - pen_x) * 8 // w) & 1:
                    out.add((px, py))
        pen_x += w
    return out


@pytest.fixture
def z():
    e = hv.Zandrel()
    assert e.open(W, H, "text") == 0
    e.clear(BG)
    yield e
    del e


@pytest.fixture(scope="module")
def font():
    """Glyph rows for bytes 32..126 as the engine draws them, one character
    per call so that no layout rule is involved."""
    e = hv.Zandrel()
    assert e.open(320, 240, "font") == 0
    e.clear(0xFF000000)
    for i in range(95):
        e.draw_text(8 * (i % 40), 10 * (i // 40), chr(32 + i), 0xFFFFFFFF)
    glyphs = {}
    for i in range(95):
        x0, y0 = 8 * (i % 40), 10 * (i // 40)
        glyphs[32 + i] = bytes(
            sum(0x80 >> c for c in range(8) if e.get_pixel(x0 + c, y0 + r) == 0xFFFFFFFF) for r in range(8)
        )
    # Nothing is drawn outside the 8x8 cells (the two rows between lines stay empty).
    cells = {(8 * (i % 40) + c, 10 * (i // 40) + r) for i in range(95) for c in range(8) for r in range(8)}
    stray = [(x, y) for y in range(30) for x in range(320) if e.get_pixel(x, y) != 0xFF000000 and (x, y) not in cells]
    assert stray == []
    del e
    return glyphs


# --- the glyph table -------------------------------------------------------


def test_glyph_table_matches_its_digest(font):
    table = b"".join(font[b] for b in range(32, 127))
    assert hashlib.sha256(table).hexdigest() == TABLE_SHA256


@pytest.mark.parametrize("char", sorted(KNOWN_GLYPHS))
def test_known_glyphs_bit_for_bit(z, char):
    z.draw_text(3, 5, char, INK)
    assert ink(z) == glyph_pixels(bytes.fromhex(KNOWN_GLYPHS[char]), 3, 5)


def test_glyph_a_pixels(z):
    z.draw_text(0, 0, "A", INK)
    want = {(c, 0) for c in (2, 3, 4)} | {(c, 1) for c in (1, 2, 4, 5)} | {(c, 4) for c in range(7)}
    want |= {(c, r) for r in (2, 3, 5, 6) for c in (0, 1, 5, 6)}
    assert ink(z) == want and len(want) == 30


def test_glyph_shapes(font):
    assert font[32] == bytes(8)
    assert all(any(font[b]) for b in range(33, 127))
    assert len(set(font.values())) == 95
    assert {chr(b) for b in font if font[b][7]} == ROW7_GLYPHS
    assert {chr(b) for b in font if any(r & 1 for r in font[b])} == {"*"}


# --- layout ------------------------------------------------------------------


def test_lines_and_advance(z, font):
    z.draw_text(10, 20, "ab\ncd", INK)
    want = set()
    for ch, x, y in (("a", 10, 20), ("b", 18, 20), ("c", 10, 30), ("d", 18, 30)):
        want |= glyph_pixels(font[ord(ch)], x, y)
    assert ink(z) == want


@pytest.mark.parametrize("text", ["a\tb", "a\rb", "a\x7fb", "a\x01\x1fb", "a\u00e9b", "a\u65e5\u672cb", "a\U0001F600b"])
def test_skipped_bytes_take_no_room(z, font, text):
    z.draw_text(0, 0, text, INK)
    assert ink(z) == glyph_pixels(font[ord("a")]) | glyph_pixels(font[ord("b")], 8, 0)


@pytest.mark.parametrize(
    "text, x, y",
    [
        ("Hello, World!\nline two", 2, 1),
        ("\n\nQj_y", 0, 0),
        ("trailing\n", 5, 5),
        ("ab\x00cd", 0, 0),  # the text ends at a zero byte
        ("\u00fcber\n\tx\r\ny", 1, 2),
        ("~" * 20, 0, 40),
    ],
)
def test_layout_matches_model(z, font, text, x, y):
    z.draw_text(x, y, text, INK)
    assert ink(z) == expected_ink(font, text, x, y)


@pytest.mark.parametrize("text", [None, ""])
def test_no_text_draws_nothing(z, text):
    before = frame(z)
    assert z.draw_text(0, 0, text, INK) is None
    z.draw_text_scale(0, 0, text, INK, 16, 16)
    z.draw_printf(0, 0, INK, text)
    z.draw_printf_scale(0, 0, INK, 3, 5, text)
    assert frame(z) == before


# --- clipping ----------------------------------------------------------------

CLIP = (10, 8, 40, 30)
CLIP_TEXT = "Qg*W@\nj%~MH\n#$&"


@pytest.mark.parametrize("size", [(8, 8), (16, 16), (3, 5), (12, 9)])
@pytest.mark.parametrize(
    "x, y",
    [(6, 10), (44, 10), (12, 4), (12, 34), (5, 3), (46, 35), (-4, -5), (90, 44), (-20, 20), (20, -40), (100, 0), (0, 60)],
)
def test_clipping_at_every_edge(z, font, size, x, y):
    z.set_clip(*CLIP)
    z.draw_text_scale(x, y, CLIP_TEXT, INK, *size)
    assert ink(z) == expected_ink(font, CLIP_TEXT, x, y, *size, clip=CLIP)


def test_empty_clip_draws_nothing(z):
    before = frame(z)
    z.set_clip(200, 200, 10, 10)
    z.draw_text(0, 0, "abc", INK)
    z.draw_text_scale(0, 0, "abc", INK, 20, 20)
    assert frame(z) == before


@pytest.mark.parametrize("x, y", [(2**31 - 1, 0), (2**31 - 9, 0), (-(2**31), 0), (0, 2**31 - 1), (0, -(2**31))])
def test_extreme_positions(z, font, x, y):
    z.draw_text(x, y, "AB\nCD", INK)
    z.draw_text_scale(x, y, "AB\nCD", INK, 1024, 1024)
    assert ink(z) == set()


def test_text_never_wraps_back_onto_the_canvas(z):
    # 2**22 glyphs of width 1024 would bring a 32-bit pen back to x = 0, and
    # 3355443 line steps of 1280 back to y = -256.
    z.draw_text_scale(0, 0, " " + "A" * (2**22 - 1) + "W", INK, 1024, 8)
    z.draw_text_scale(0, 0, "\n" * 3355443 + "W", INK, 1024, 1024)
    assert ink(z) == set()


# --- colours -------------------------------------------------------------------


@pytest.mark.parametrize("size", [(8, 8), (13, 7)])
@pytest.mark.parametrize("color", [0x80FFFFFF, 0x01FF0000, 0xFE00FF00])
def test_translucent_text_blends_each_pixel_once(z, font, size, color):
    text = "Hi *%\nQ@"
    z.draw_text_scale(1, 2, text, color, *size)
    assert ink(z, blend(BG, color)) == expected_ink(font, text, 1, 2, *size)


def test_translucent_text_over_transparent_pixels_is_opaque(font):
    e = hv.Zandrel()
    assert e.open(W, H, "text") == 0
    e.draw_text(0, 0, "M", 0x80FF8000)
    e.draw_text_scale(0, 10, "M", 0x80FF8000, 10, 10)
    want = glyph_pixels(font[ord("M")]) | expected_ink(font, "M", 0, 10, 10, 10)
    assert ink(e, blend(0, 0x80FF8000), bg=0) == want
    assert blend(0, 0x80FF8000) >> 24 == 0xFF


@pytest.mark.parametrize("color", [0x00000000, 0x00FFFFFF, 0x00FFEE00])
def test_alpha_zero_changes_nothing(z, color):
    before = frame(z)
    z.draw_text(0, 0, "Alpha\nzero", color)
    z.draw_number(0, 20, -123, color)
    for size in ((8, 8), (16, 16), (3, 7)):
        z.draw_text_scale(0, 30, "abc", color, *size)
    z.draw_printf(0, 0, color, "x%")
    z.draw_printf_scale(0, 0, color, 20, 20, "x%")
    assert frame(z) == before


# --- scaled text ---------------------------------------------------------------


def test_double_size_glyph_is_made_of_blocks(z, font):
    z.draw_text_scale(0, 0, "A\nA", INK, 16, 16)
    single = glyph_pixels(font[ord("A")])
    blocks = {(2 * x + dx, 2 * y + dy) for x, y in single for dx in (0, 1) for dy in (0, 1)}
    got = ink(z)
    assert {p for p in got if p[1] < 16} == blocks and len(blocks) == 120
    assert {(x, y - 20) for x, y in got if y >= 20} == {p for p in blocks if p[1] < H - 20}


def test_half_width_glyph_samples_even_columns(z):
    z.draw_text_scale(0, 0, "I", INK, 4, 8)
    want = {(1, 0), (2, 0), (1, 6), (2, 6)} | {(2, r) for r in range(1, 6)}
    assert ink(z) == want


def test_size_eight_equals_draw_text(z):
    text = "Same\nas\tplain \u00e9"
    z.draw_text(3, 4, text, INK)
    plain = frame(z)
    z.clear(BG)
    z.draw_text_scale(3, 4, text, INK, 8, 8)
    assert frame(z) == plain


@pytest.mark.parametrize(
    "size", [(1, 1), (1, 8), (8, 1), (2, 3), (4, 8), (5, 5), (7, 13), (8, 9), (9, 8), (11, 4), (24, 10), (33, 17)]
)
def test_scaled_text_matches_model(z, font, size):
    text = "Sc@le\nQ*j_"
    z.draw_text_scale(2, 3, text, INK, *size)
    assert ink(z) == expected_ink(font, text, 2, 3, *size)


@pytest.mark.parametrize("size", [(0, 8), (8, 0), (-1, 8), (8, -1), (1025, 8), (8, 1025), (-(2**31), 2**31 - 1)])
def test_scale_out_of_range_draws_nothing(z, size):
    before = frame(z)
    z.draw_text_scale(0, 0, "XYZ", INK, *size)
    z.draw_printf_scale(0, 0, INK, *size, "XYZ")
    assert frame(z) == before


def test_largest_scale_draws(z, font):
    # A 1024 x 1024 "W", shifted so that part of its middle is on screen.
    z.draw_text_scale(-300, -400, "W", INK, 1024, 1024)
    got = ink(z)
    assert got and got == expected_ink(font, "W", -300, -400, 1024, 1024)


def test_scale_tables_survive_reopen(z, font):
    z.draw_text_scale(0, 0, "r", INK, 5, 9)
    assert z.open(W, H, "again") == 0
    z.clear(BG)
    z.draw_text_scale(1, 1, "re\nopen", INK, 6, 11)
    assert ink(z) == expected_ink(font, "re\nopen", 1, 1, 6, 11)


# --- numbers and the printf forms -------------------------------------------------


@pytest.mark.parametrize("number", [0, 7, -1, 42, -305, 2**31 - 1, -(2**31)])
def test_draw_number(z, font, number):
    z.draw_number(1, 2, number, INK)
    assert ink(z) == expected_ink(font, str(number), 1, 2)


def test_int_min_takes_eleven_cells(z, font):
    z.draw_number(0, 0, -(2**31), INK)
    got = ink(z)
    assert max(x for x, _ in got) // 8 == 10
    assert {p for p in got if p[0] < 8} == glyph_pixels(font[ord("-")])


@pytest.mark.parametrize("number", [2**31, -(2**31) - 1, 1.0])
def test_draw_number_refuses_what_is_not_int32(z, number):
    with pytest.raises(TypeError):
        z.draw_number(0, 0, number, INK)


@pytest.mark.parametrize("text", ["100%", "%d %s %%", "%n%n%n%s", "score: 12\n%5.2f"])
def test_printf_draws_its_text_as_it_stands(z, font, text):
    z.draw_printf(5, 5, INK, text)
    assert ink(z) == expected_ink(font, text, 5, 5)
    z.clear(BG)
    z.draw_printf_scale(1, 1, INK, 6, 12, text)
    assert ink(z) == expected_ink(font, text, 1, 1, 6, 12)


def test_percent_is_the_last_of_four_glyphs(z, font):
    z.draw_printf(5, 5, 0xFFFF0000, "100%")
    got = ink(z, 0xFFFF0000)
    assert {(x - 29, y - 5) for x, y in got if x >= 29} == glyph_pixels(font[ord("%")])


# --- arguments -------------------------------------------------------------------


def test_keyword_names(z, font):
    z.draw_text(x=0, y=0, text="a", color=INK)
    z.draw_number(x=8, y=0, number=1, color=INK)
    z.draw_text_scale(x=16, y=0, text="b", color=INK, w=8, h=8)
    z.draw_printf(x=24, y=0, color=INK, text="c")
    z.draw_printf_scale(x=32, y=0, color=INK, w=8, h=8, text="d")
    assert ink(z) == expected_ink(font, "a1bcd", 0, 0)


@pytest.mark.parametrize(
    "call",
    [
        lambda z: z.draw_text(0, 0, "a"),  # every parameter is required
        lambda z: z.draw_text_scale(0, 0, "a", INK, 8),
        lambda z: z.draw_printf(0, 0, INK),
        lambda z: z.draw_text(0, 0, "a", -1),  # colours are unsigned
        lambda z: z.draw_text(0, 0, "a", 2**32),
        lambda z: z.draw_printf_scale(0, 0, -1, 8, 8, "a"),
        lambda z: z.draw_text(0.5, 0, "a", INK),
        lambda z: z.draw_text_scale(0, 0, "a", INK, 8.0, 8),
        lambda z: z.draw_text(0, 0, b"bytes", INK),
        lambda z: z.draw_text(0, 0, 12, INK),
        lambda z: z.draw_text(0, 0, "\ud800", INK),  # not encodable as UTF-8
        lambda z: z.draw_printf(0, 0, "a", INK),  # text and colour swapped
    ],
)
def test_bad_arguments_raise_type_error(z, call):
    before = frame(z)
    with pytest.raises(TypeError):
        call(z)
    assert frame(z) == before


def test_before_open_nothing_happens(closed_engine, font):
    z = closed_engine
    assert z.draw_text(0, 0, "hi", INK) is None
    assert z.draw_number(0, 0, -5, 0x80FFFFFF) is None
    assert z.draw_text_scale(0, 0, "hi", INK, 16, 16) is None
    assert z.draw_printf(0, 0, INK, "hi") is None
    assert z.draw_printf_scale(0, 0, INK, 3, 3, "hi") is None
    assert z.get_pixel(0, 0) == 0
    # The engine works normally once opened, and tears down cleanly.
    assert z.open(W, H, "late") == 0
    z.clear(BG)
    z.draw_text_scale(0, 0, "ok", INK, 10, 12)
    assert ink(z) == expected_ink(font, "ok", 0, 0, 10, 12)
    del z
