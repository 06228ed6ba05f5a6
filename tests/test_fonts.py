"""TrueType text: font names resolved to the Debian font files, the font
cache, drawing and measuring, with real fonts only.

Drawn pixels are checked against SDL2_ttf's own rendering of the chosen file
(ttf_reference.py, through ctypes), composited here by the blend rule over a
background whose every pixel differs. Which file a name chose is read from
the process's open files: SDL2_ttf keeps a font's file open while the font is
open, so each cached font is one open file and a closed cache is none.

The orders of the candidates are walked in a private mount namespace in
which /usr/share/fonts holds only the files a case needs (`unshare -m`, as
root); those tests are skipped where that is not possible."""
import collections
import gc
import json
import os
import pathlib
import random
import shutil
import subprocess
import sys

import pytest

import _holmvane as hv
import ttf_reference as ref
from blend_rule import blend
from limited_child import UNDER_ASAN, run_limited

FONT_DIR = "/usr/share/fonts/"
SANS = FONT_DIR + "truetype/dejavu/DejaVuSans.ttf"
SERIF = FONT_DIR + "truetype/dejavu/DejaVuSerif.ttf"
MONO = FONT_DIR + "truetype/dejavu/DejaVuSansMono.ttf"
CJK = FONT_DIR + "opentype/noto/NotoSansCJK-Regular.ttc"
W, H = 240, 96
INT_MAX, INT_MIN = 2**31 - 1, -2**31

SANS_NAMES = [None, "", "Arial", "sans", "default", "DejaVu Sans", "ARIAL", "de-ja_vu sans",
              "Helvetica", "x.woff", "Liberation", "DejaVu Sans Mono"]
SERIF_NAMES = ["Times New Roman", "times", "serif", "TIMES-NEW-ROMAN"]
MONO_NAMES = ["Courier New", "courier", "monospace"]
CJK_NAMES = ["Microsoft YaHei", "SimHei", "MS Gothic", "Meiryo", "Noto Sans CJK", "Noto Sans CJK SC"]
CHOSEN = ([(n, SANS) for n in SANS_NAMES] + [(n, SERIF) for n in SERIF_NAMES]
          + [(n, MONO) for n in MONO_NAMES] + [(n, CJK) for n in CJK_NAMES])


FONT_FILE_ENDINGS = (".ttf", ".ttc", ".otf", ".otc", ".woff")


def open_files():
    """How often each font file is open in this process."""
    files = collections.Counter()
    for fd in os.listdir("/proc/self/fd"):
        try:
            target = os.readlink(f"/proc/self/fd/{fd}")
        except OSError:
            continue
        if target.lower().endswith(FONT_FILE_ENDINGS):
            files[target] += 1
    return files


def files_opened_by(action):
    before = open_files()
    action()
    return open_files() - before


def width_call(z, text, name, size):
    """The font-name form, or the default form when `name` is the string "-"."""
    return z.get_text_width_font(text, size) if name == "-" else z.get_text_width_font(text, name, size)


def patterned(z, w=W, h=H, seed=3):
    """Fills the framebuffer with pixels that differ from their neighbours,
    alpha bytes included (made with clip rectangles and clear)."""
    rng = random.Random(seed)
    for x in range(w):
        z.set_clip(x, 0, 1, h)
        z.clear(rng.getrandbits(32))
    for y in range(0, h, 3):
        z.set_clip(rng.randrange(w), y, rng.randrange(1, 60), 1)
        z.clear(rng.getrandbits(32))
    z.clear_clip()


def frame(z, w=W, h=H):
    return [[z.get_pixel(x, y) for x in range(w)] for y in range(h)]


def expected_text(before, x, y, text, color, path, size, clip=(0, 0, W, H)):
    """The picture the drawing rules give: lines cut at "\\n" with one "\\r"
    dropped, each non-empty line rendered by SDL2_ttf and blended pixel by
    pixel inside the clip rectangle, the pen moving down by the height of the
    last rendered line (the font height before any; a line of no width does
    not render); alpha 0 draws nothing."""
    out = [row[:] for row in before]
    if text is None or color >> 24 == 0:
        return out
    cx, cy, cw, ch = clip
    step = ref.height(path, size) or size
    pen = y
    for line in text.split("\n"):
        if line.endswith("\r"):
            line = line[:-1]
        if line and ref.width(path, size, line) > 0:
            w, h, rows = ref.render(path, size, line, color)
            for fy in range(max(pen, cy), min(pen + h, cy + ch)):
                src, dst = rows[fy - pen], out[fy]
                for fx in range(max(x, cx), min(x + w, cx + cw)):
                    dst[fx] = blend(dst[fx], src[fx - x])
            if h >= 1:
                step = h
        pen += step
    return out


def assert_frames_equal(got, want):
    if got == want:
        return
    y = next(i for i in range(len(want)) if got[i] != want[i])
    x = next(i for i in range(len(want[y])) if got[y][i] != want[y][i])
    pytest.fail(f"pixel ({x}, {y}) is {got[y][x]:#010x}, want {want[y][x]:#010x}")


@pytest.fixture
def z():
    e = hv.Zandrel()
    assert e.open(W, H, "fonts") == 0
    patterned(e)
    yield e
    del e
    gc.collect()


# --- which file a name chooses ------------------------------------------------


@pytest.mark.parametrize("name, path", CHOSEN)
def test_name_chooses_its_file(name, path):
    e = hv.Zandrel()
    opened = files_opened_by(lambda: e.get_text_width_font("x", name, 16))
    assert opened == collections.Counter({path: 1})


@pytest.mark.parametrize("name, path, text, size", [
    ("Arial", SANS, "Score: 120 Agy", 24),
    ("Times New Roman", SERIF, "Serif gQ&", 22),
    ("Courier New", MONO, "mono{}[i]", 18),
    ("Microsoft YaHei", CJK, "漢字かなカナ한글", 20),
])
@pytest.mark.parametrize("color", [0xFFFFFFFF, 0xFF20C040, 0x80FF8000, 0x01FFFFFF, 0xFE123456, 0x3F0000FF])
def test_drawing_matches_sdl2_ttf(z, name, path, text, size, color):
    before = frame(z)
    x = 3 + color % 7  # varied alignment of the rows in memory
    z.draw_text_font(x, 11, text, color, name, size)
    assert_frames_equal(frame(z), expected_text(before, x, 11, text, color, path, size))


@pytest.mark.parametrize("x, y", [(-7, -5), (0, 0), (1, 40), (2, 80), (5, 3), (W - 30, 20), (-300, 10), (7, H - 2)])
def test_partly_visible_lines_are_cut_at_the_edges(z, x, y):
    before = frame(z)
    z.draw_text_font(x, y, "Edge case W", 0xC0FFEE00, "sans", 26)
    assert_frames_equal(frame(z), expected_text(before, x, y, "Edge case W", 0xC0FFEE00, SANS, 26))


@pytest.mark.parametrize("clip", [(30, 10, 50, 17), (0, 0, 1, 1), (100, 50, 140, 46), (5, 30, 230, 1)])
def test_drawing_stays_inside_the_clip_rectangle(z, clip):
    z.set_clip(*clip)
    before = frame(z)
    z.draw_text_font(20, 12, "Clipped\ntext", 0xFF3366FF, "serif", 30)
    assert_frames_equal(frame(z), expected_text(before, 20, 12, "Clipped\ntext", 0xFF3366FF, SERIF, 30, clip))


@pytest.mark.parametrize("text", ["A\nB", "ab\r\ncd", "a\n\nb", "line\n", "\n\nlow", "cr at end\r", "\r\n\r\nx",
                                  "one\ntwo\nthree\nfour\nfive", "\n", "\r", "tab\there"])
def test_lines_and_their_steps(z, text):
    before = frame(z)
    z.draw_text_font(4, 2, text, 0xFFFFFFFF, "default", 16)
    assert_frames_equal(frame(z), expected_text(before, 4, 2, text, 0xFFFFFFFF, SANS, 16))


def test_second_line_one_rendered_height_lower(z):
    """Drawing "A\\nB" equals drawing "A" and then "B" one font height lower."""
    step = ref.height(SANS, 16)
    a = hv.Zandrel()
    assert a.open(W, H, "a") == 0
    patterned(a)
    a.draw_text_font(10, 10, "A", 0xFFFFFFFF, "default", 16)
    a.draw_text_font(10, 10 + step, "B", 0xFFFFFFFF, "default", 16)
    z.draw_text_font(10, 10, "A\nB", 0xFFFFFFFF, "default", 16)
    assert frame(z) == frame(a)


@pytest.mark.parametrize("text, color", [("", 0xFFFFFFFF), (None, 0xFFFFFFFF), ("\n\n", 0xFFFFFFFF),
                                         ("invisible", 0x00FFFFFF), ("invisible", 0x00000000)])
def test_nothing_drawn(z, text, color):
    before = frame(z)
    z.draw_text_font(0, 0, text, color, 16)
    z.draw_text_font(0, 0, text, color, "serif", 30)
    z.draw_printf_font(0, 0, color, 16, text)
    assert frame(z) == before


def test_alpha_zero_draws_nothing_where_sdl2_ttf_paints_opaque(z):
    """SDL2_ttf renders a colour of alpha 0 fully opaque; the library's rule
    is that alpha 0 paints nothing, so a fade-out ends invisible."""
    _, _, rows = ref.render(SANS, 24, "fade", 0x00FFFFFF)
    assert max(p >> 24 for row in rows for p in row) == 255
    before = frame(z)
    z.draw_text_font(5, 5, "fade", 0x00FFFFFF, 24)
    assert frame(z) == before


@pytest.mark.parametrize("x, y", [(INT_MAX, 0), (INT_MIN, 0), (0, INT_MAX), (0, INT_MIN), (INT_MAX - 5, INT_MAX - 5),
                                  (0, INT_MAX - 40), (INT_MIN, INT_MIN)])
def test_text_far_off_the_canvas_never_wraps_onto_it(z, x, y):
    before = frame(z)
    z.draw_text_font(x, y, "wrap\naround\nand\nback\nagain", 0xFFFFFFFF, "sans", 40)
    assert frame(z) == before


def test_lines_above_the_canvas_move_the_pen(z):
    before = frame(z)
    text = "hidden\nhidden\nseen"
    z.draw_text_font(3, -45, text, 0xFFFFFFFF, "monospace", 20)
    assert_frames_equal(frame(z), expected_text(before, 3, -45, text, 0xFFFFFFFF, MONO, 20))


LONG_WORDS = ["AVAT", "Tyo", "office", "jump", "f(x)", "we'll", "To,", "P.", "naïve", "Ångström", "LTA", "r.",
              "Wave", "--", "j", "fjord", "ÆØ", "1234", "x"]


def long_line(seed, words=400):
    rng = random.Random(seed)
    return " ".join(rng.choice(LONG_WORDS) for _ in range(words))


@pytest.mark.parametrize("path, name, size", [(SANS, "sans", 16), (SERIF, "serif", 23), (MONO, "monospace", 9),
                                              (SANS, "sans", 41)])
@pytest.mark.parametrize("x", [5, -1000, -2400, 200, -30000])
def test_long_lines_show_the_pixels_of_the_whole_line(z, path, name, size, x):
    # Only the words that can reach the clip rectangle are rendered; what
    # shows must be exactly what the whole line gives.
    text = long_line(size + x) + "\n" + long_line(size - x, 150) + "\nend"
    z.set_clip(7, 3, 200, 90)
    before = frame(z)
    z.draw_text_font(x, 1, text, 0xFFE0C040, name, size)
    assert_frames_equal(frame(z), expected_text(before, x, 1, text, 0xFFE0C040, path, size, (7, 3, 200, 90)))


@pytest.mark.parametrize("path, name, size", [(SANS, "sans", 16), (SERIF, "serif", 17), (CJK, "SimHei", 15)])
def test_lines_above_the_clip_move_the_pen_by_their_own_height(z, path, name, size):
    # Lines that are not rendered still move the pen by the height their
    # image would have: taller where an accent reaches above the font
    # height, unchanged where the line has no width at all.
    lines = ["plain ASCII line", "x\u0301\u0301 stacked", "\u200b", "\u6f22\u5b57", "tab\there", "Ä", "_ low"]
    text = "\n".join(lines[i % len(lines)] for i in range(60)) + "\nlast line"
    z.set_clip(0, 20, W, 50)
    y = 70 - 60 * (ref.height(path, size) + 1)
    before = frame(z)
    z.draw_text_font(4, y, text, 0xFFFFFFFF, name, size)
    assert_frames_equal(frame(z), expected_text(before, 4, y, text, 0xFFFFFFFF, path, size, (0, 20, W, 50)))


def test_lines_that_cannot_show_cost_nothing_to_render():
    # A megabyte line above, below, right of and left of the canvas, starting
    # on it and (in a font of fixed width) mostly left of it, then a hundred
    # thousand lines above the canvas: rendering the line whole took about
    # 700 MB; only what can show is rendered now.
    out = run_limited("""
        line = ("Hidden words that nobody sees " * 40000)[:1 << 20]
        z = hv.Zandrel()
        z.open(240, 96, "off")
        for x, y in [(0, -100), (0, 200), (300, 10), (-9_000_000, 10), (-20, 40)]:
            z.draw_text_font(x, y, line, 0xFFFFFFFF, 16)
        z.draw_text_font(-5_000_000, 60, line, 0xFFFFFFFF, "monospace", 16)
        z.draw_text_font(0, -1_900_000, "a line of text\\n" * 100_000 + "shown", 0xFFFFFFFF, 16)
        print(sum(z.get_pixel(x, y) != 0 for x in range(240) for y in range(96)) > 0)
    """, timeout=120)
    assert out.returncode == 0, out.stderr
    assert out.lines == ["True"]
    # The sanitizer build keeps freed memory aside for a while.
    assert out.peak_kb < (600_000 if UNDER_ASAN else 300_000)


def test_embedded_nul_ends_the_text(z):
    a = hv.Zandrel()
    assert a.open(W, H, "a") == 0
    patterned(a)
    a.draw_text_font(5, 5, "ab", 0xFFFFFFFF, 20)
    z.draw_text_font(5, 5, "ab\0cd", 0xFFFFFFFF, 20)
    assert frame(z) == frame(a)
    assert z.get_text_width_font("ab\0cd\nwide line", 20) == ref.width(SANS, 20, "ab")


# --- measures -----------------------------------------------------------------


@pytest.mark.parametrize("name, path", [("-", SANS), ("Arial", SANS), ("serif", SERIF), ("monospace", MONO),
                                        ("SimHei", CJK)])
@pytest.mark.parametrize("size", [9, 16, 33])
def test_measures_match_sdl2_ttf(name, path, size):
    e = hv.Zandrel()  # no window: measuring needs none
    for text in ["Hello", "ab\r\nabcd", "wide line here\nx", "漢字", "a\n\nb\n", "\r\n"]:
        lines = [line[:-1] if line.endswith("\r") else line for line in text.split("\n")]
        want_w = max(ref.width(path, size, line) if line else 0 for line in lines)
        assert width_call(e, text, name, size) == want_w, text
        want_h = len(lines) * ref.height(path, size)
        got_h = e.get_text_height_font(text, size) if name == "-" else e.get_text_height_font(text, name, size)
        assert got_h == want_h, text


def test_measure_edge_cases(closed_engine):
    e = closed_engine
    h = ref.height(SANS, 20)
    assert e.get_text_height_font("a\nb\n", 20) == 3 * h
    assert e.get_text_height_font("", 20) == h
    assert e.get_text_height_font(None, 20) == 0
    assert e.get_text_width_font("ab\r\nabcd", 16) == e.get_text_width_font("abcd", 16) == ref.width(SANS, 16, "abcd")
    assert e.get_text_width_font("", 16) == 0
    assert e.get_text_width_font(None, 16) == 0
    assert e.get_text_width_font("x", 0) == e.get_text_height_font("x", -3) == 0


def test_height_of_many_lines_saturates():
    e = hv.Zandrel()
    text = "\n" * 2_000_000
    assert e.get_text_height_font(text, "sans", 2048) == INT_MAX
    assert e.get_text_height_font(text, "sans", 10) == 2_000_001 * ref.height(SANS, 10)


# --- names that are files --------------------------------------------------------


@pytest.fixture
def font_copy(tmp_path):
    """A copy of DejaVuSerif under a name with a space, in a temporary folder."""
    path = tmp_path / "My Font.ttf"
    shutil.copyfile(SERIF, path)
    return path


def test_font_given_by_path(z, font_copy):
    opened = files_opened_by(lambda: z.draw_text_font(4, 4, "By path", 0xFFFFFFFF, str(font_copy), 28))
    assert opened == collections.Counter({str(font_copy): 1})
    e = hv.Zandrel()
    assert e.open(W, H, "ref") == 0
    patterned(e)
    before = frame(e)
    e.draw_text_font(4, 4, "By path", 0xFFFFFFFF, str(font_copy), 28)
    assert_frames_equal(frame(e), expected_text(before, 4, 4, "By path", 0xFFFFFFFF, font_copy, 28))


@pytest.mark.parametrize("name", ["fonts/My.otf", "My.OTF", "./fonts/My.otf", "my.TtC", "x.Otc"])
def test_relative_names_are_tried_in_the_current_folder(tmp_path, monkeypatch, name):
    monkeypatch.chdir(tmp_path)
    os.makedirs(os.path.dirname(name) or ".", exist_ok=True)
    shutil.copyfile(MONO, name)
    e = hv.Zandrel()
    opened = files_opened_by(lambda: e.get_text_width_font("x", name, 16))
    assert opened == collections.Counter({os.path.join(str(tmp_path), os.path.normpath(name)): 1})
    assert e.get_text_width_font("iiii", name, 16) == ref.width(MONO, 16, "iiii")


def test_bare_name_with_another_extension_is_not_tried(tmp_path, monkeypatch):
    monkeypatch.chdir(tmp_path)
    shutil.copyfile(MONO, "mono.woff")
    e = hv.Zandrel()
    assert files_opened_by(lambda: e.get_text_width_font("x", "mono.woff", 16)) == collections.Counter({SANS: 1})


@pytest.mark.parametrize("name", ["/no/such/dir/font.ttf", "missing.ttf", "C:x", "C:\\Windows\\Fonts\\arial.ttf"])
def test_missing_file_falls_back_to_the_next_candidate(name):
    e = hv.Zandrel()
    assert files_opened_by(lambda: e.get_text_width_font("x", name, 16)) == collections.Counter({SANS: 1})
    assert e.get_text_width_font("iiii", name, 16) == ref.width(SANS, 16, "iiii")


def font_bytes():
    with open(SANS, "rb") as f:
        return f.read()


@pytest.mark.parametrize("content", [
    b"",
    b"this is not a font\n" * 50,
    font_bytes()[:12],
    font_bytes()[:4096],
    font_bytes()[:len(font_bytes()) // 2],
])
def test_unusable_file_draws_nothing_and_measures_zero(z, tmp_path, content):
    """The probe selects an existing file whatever it holds; when SDL2_ttf
    cannot open it as a font nothing is drawn and the measures are 0."""
    path = tmp_path / "broken.ttf"
    path.write_bytes(content)
    before = frame(z)
    for _ in range(2):  # a failed open is not cached: the second call fails again
        z.draw_text_font(0, 0, "Nothing", 0xFFFFFFFF, str(path), 20)
        assert z.get_text_width_font("Nothing", str(path), 20) == 0
        assert z.get_text_height_font("Nothing", str(path), 20) == 0
    assert frame(z) == before
    assert files_opened_by(lambda: z.get_text_width_font("x", str(path), 20)) == collections.Counter()


def test_what_is_not_a_regular_file_is_no_font(z, tmp_path):
    """A folder, a pipe with no writer and a device are chosen like any
    existing file but give no font, at once (reading the pipe would wait)."""
    pipe = tmp_path / "pipe.ttf"
    os.mkfifo(pipe)
    before = frame(z)
    for name in [str(tmp_path), str(pipe), "/dev/zero", "/dev/null"]:
        z.draw_text_font(0, 0, "x", 0xFFFFFFFF, name, 16)
        assert z.get_text_width_font("x", name, 16) == 0
    assert frame(z) == before


@pytest.mark.parametrize("seed", range(6))
def test_corrupt_font_never_crashes(z, tmp_path, seed):
    """Glyph tables with damaged bytes: whatever SDL2_ttf makes of them, the
    calls return and write only inside the framebuffer."""
    data = bytearray(font_bytes())
    rng = random.Random(seed)
    for _ in range(400):
        data[rng.randrange(1000, len(data))] = rng.randrange(256)
    path = tmp_path / "corrupt.ttf"
    path.write_bytes(bytes(data))
    z.draw_text_font(0, 0, "The quick brown fox\njumps", 0xFFFFFFFF, str(path), 24)
    z.get_text_width_font("The quick brown fox", str(path), 24)
    z.get_text_height_font("x\ny", str(path), 24)


def test_font_name_holding_a_nul_uses_the_default_font(font_copy):
    e = hv.Zandrel()
    opened = files_opened_by(lambda: e.get_text_width_font("x", str(font_copy) + "\0.woff", 16))
    assert opened == collections.Counter({SANS: 1})


# --- the cache --------------------------------------------------------------------


def test_each_path_and_size_is_opened_once(font_copy):
    e = hv.Zandrel()
    assert e.open(64, 32, "cache") == 0

    def use_sans_names():
        for name in ["Arial", "default", "sans", "", None, "DejaVu Sans", "Helvetica", "/no/such.ttf", SANS]:
            e.get_text_width_font("x", name, 16)
            e.draw_text_font(0, 0, "x", 0xFFFFFFFF, name, 16)
        e.get_text_height_font("x", 16)
        e.draw_printf_font(0, 0, 0xFFFFFFFF, 16, "x")

    assert files_opened_by(use_sans_names) == collections.Counter({SANS: 1})
    assert files_opened_by(use_sans_names) == collections.Counter()
    assert files_opened_by(lambda: e.get_text_width_font("x", "Arial", 20)) == collections.Counter({SANS: 1})
    assert files_opened_by(lambda: e.get_text_width_font("x", str(font_copy), 20)) == collections.Counter(
        {str(font_copy): 1})
    # Fonts survive a reopened window and keep drawing.
    assert e.open(80, 40, "again") == 0
    assert files_opened_by(use_sans_names) == collections.Counter()
    e.draw_text_font(0, 0, "I", 0xFFFFFFFF, "Arial", 20)
    assert any(e.get_pixel(x, y) for x in range(10) for y in range(20))
    # Teardown closes every one of them.
    closed = open_files()
    del e
    gc.collect()
    assert closed - open_files() == collections.Counter({SANS: 2, str(font_copy): 1})


def test_fonts_of_the_current_frame_stay_open_the_others_are_bounded(font_copy):
    """At most 32 fonts stay open, fewer than a frame may use: the fonts used
    since the last update() are closed only past 128."""
    name = str(font_copy)
    e = hv.Zandrel()
    assert e.open(64, 32, "frames") == 0
    widths = {s: e.get_text_width_font("Zoom", name, s) for s in range(10, 50)}
    assert open_files()[name] == 40
    e.update()
    e.draw_text_font(0, 0, "Zoom", 0xFFFFFFFF, name, 10)
    assert open_files()[name] == 32
    # A title zooming in, one size a frame.
    most = 0
    for s in range(50, 400):
        e.draw_text_font(0, 0, "Zoom", 0xFFFFFFFF, name, s)
        e.update()
        most = max(most, open_files()[name])
    assert most == 32
    # Closed fonts open again and measure as before.
    assert {s: e.get_text_width_font("Zoom", name, s) for s in range(10, 50)} == widths
    # Without update(), a loop over sizes is bounded all the same.
    for s in range(400, 700):
        e.get_text_width_font("Zoom", name, s)
    assert open_files()[name] == 128


def test_many_sizes_leave_descriptors_for_the_rest(tmp_path):
    """With only 256 descriptors, measuring 1100 sizes once left none for
    saving, loading or Python's open()."""
    path = tmp_path / "probe.png"
    shutil.copyfile(os.path.join(os.path.dirname(__file__), "golden", "widgets2_collapsible.png"), path)
    out = run_limited(f"""
        import resource
        resource.setrlimit(resource.RLIMIT_NOFILE, (256, 256))
        z = hv.Zandrel()
        before = [z.get_text_width_font("Score", s) for s in (12, 37, 300)]
        for s in range(1, 1100):
            z.get_text_width_font("Score", s)
        print(len(os.listdir("/proc/self/fd")))
        print([z.get_text_width_font("Score", s) for s in (12, 37, 300)] == before)
        print(hv.save_int({str(tmp_path / "game.sav")!r}, "k", 1), z.load_sprite({str(path)!r}) >= 0)
        with open({str(tmp_path / "plain.txt")!r}, "w") as f:
            print(f.write("ok"))
    """, timeout=300)
    assert out.returncode == 0, out.stderr
    fds, same, saved_and_loaded, written = out.lines
    assert int(fds) < 128 + 32
    assert (same, saved_and_loaded, written) == ("True", "True True", "2")


@pytest.mark.skipif(UNDER_ASAN, reason="the sanitizer's allocator keeps freed memory back")
def test_zooming_title_keeps_its_memory_bounded():
    """A title zooming from 16 to 400 px, one size a frame, once kept every
    size open: 385 descriptors and 151 MB."""
    out = run_limited("""
        def rss():
            return next(int(l.split()[1]) for l in open("/proc/self/status") if l.startswith("VmRSS")) // 1024
        z = hv.Zandrel()
        assert z.open(640, 480, "zoom") == 0
        z.draw_text_font(0, 0, "Game Title", 0xFFFFFFFF, 16)
        start = rss()
        for s in range(16, 401):
            z.draw_text_font(0, 0, "Game Title", 0xFFFFFFFF, s)
            z.update()
        print(rss() - start, len(os.listdir("/proc/self/fd")))
    """, timeout=300)
    assert out.returncode == 0, out.stderr
    grown_mb, fds = map(int, out.lines[-1].split())
    assert grown_mb < 60 and fds < 32 + 16


def test_two_engines_open_their_own_fonts():
    a, b = hv.Zandrel(), hv.Zandrel()
    assert files_opened_by(lambda: a.get_text_width_font("x", 16)) == collections.Counter({SANS: 1})
    assert files_opened_by(lambda: b.get_text_width_font("x", 16)) == collections.Counter({SANS: 1})
    before = open_files()
    del a
    gc.collect()
    assert before - open_files() == collections.Counter({SANS: 1})
    assert b.get_text_width_font("iiii", 16) == ref.width(SANS, 16, "iiii")


def test_truetype_library_is_shut_down_only_by_the_engine_that_started_it():
    baseline = ref.was_init()
    plain = hv.Zandrel()
    assert plain.open(32, 32, "plain") == 0
    plain.draw_text_font(0, 0, "x", 0xFFFFFFFF, 0)  # size 0: no font, the library is not started
    del plain
    gc.collect()
    assert ref.was_init() == baseline
    user = hv.Zandrel()
    user.get_text_width_font("x", 16)
    user.get_text_width_font("x", "serif", 30)
    assert ref.was_init() == baseline + 1
    del user
    gc.collect()
    assert ref.was_init() == baseline


# --- the two forms and their arguments ----------------------------------------------


MONO_W = ref.width(MONO, 16, "iiii")
SANS_W = ref.width(SANS, 16, "iiii")


@pytest.mark.parametrize("call, width", [
    (lambda e: e.get_text_width_font("iiii", "Courier New", 16), MONO_W),
    (lambda e: e.get_text_width_font("iiii", 16), SANS_W),
    (lambda e: e.get_text_width_font("iiii", None, 16), SANS_W),
    (lambda e: e.get_text_width_font(text="iiii", font_name="Courier New", font_size=16), MONO_W),
    (lambda e: e.get_text_width_font(text="iiii", font_size=16), SANS_W),
    (lambda e: e.get_text_width_font("iiii", font_name="courier", font_size=16), MONO_W),
    (lambda e: e.get_text_width_font("iiii", font_size=True), ref.width(SANS, 1, "iiii")),
])
def test_width_form_selected_by_the_arguments(call, width):
    assert MONO_W != SANS_W
    assert call(hv.Zandrel()) == width


class Str(str):
    pass


@pytest.mark.parametrize("args", [
    ("iiii", "Courier New", 16), ("iiii", 16), ("iiii", None, 16), (None, "serif", 16), (None, 16), ("", 16),
    ("iiii", "", 16), ("iiii", "mono\0space", 16), ("iiii", "Courier\u00e9", 16), ("caf\u00e9 \u4e2d", "SimHei", 16),
    (Str("iiii"), Str("serif"), 16), ("iiii", "serif", True), ("ab\0cd", "serif", 16), ("iiii", "serif", 0),
    ("iiii", "serif", 2049), ("iiii", "serif", -(2**31)), ("iiii", pathlib.Path("x.ttf"), 16),
])
def test_positional_and_keyword_calls_agree(args):
    """Plain positional calls take a direct way; keywords take the general
    one: both give the same results."""
    e = hv.Zandrel()
    assert e.open(W, H, "agree") == 0
    keys = ["text", "font_name", "font_size"][-len(args):] if len(args) == 3 else ["text", "font_size"]
    for method in ["get_text_width_font", "get_text_height_font"]:
        call = getattr(e, method)
        assert call(*args) == call(**dict(zip(keys, args))), method
    shots = []
    for how in ["positional", "keywords"]:
        patterned(e)
        if how == "positional":
            e.draw_text_font(3, 5, args[0], 0xFFC08040, *args[1:])
        else:
            e.draw_text_font(x=3, y=5, color=0xFFC08040, **dict(zip(keys, args)))
        shots.append(frame(e))
    assert shots[0] == shots[1]


@pytest.mark.parametrize("call", [
    lambda e: e.draw_text_font(9, 7, "Form", 0xFFFFFFFF, "monospace", 24),
    lambda e: e.draw_text_font(x=9, y=7, text="Form", color=0xFFFFFFFF, font_name="monospace", font_size=24),
    lambda e: e.draw_text_font(9, 7, "Form", 0xFFFFFFFF, font_size=24, font_name="monospace"),
    lambda e: e.draw_printf_font(9, 7, 0xFFFFFFFF, "monospace", 24, "Form"),
    lambda e: e.draw_printf_font(x=9, y=7, color=0xFFFFFFFF, font_name="monospace", font_size=24, text="Form"),
])
def test_draw_forms_with_a_font_name(z, call):
    before = frame(z)
    call(z)
    assert_frames_equal(frame(z), expected_text(before, 9, 7, "Form", 0xFFFFFFFF, MONO, 24))


@pytest.mark.parametrize("call", [
    lambda e: e.draw_text_font(9, 7, "100%", 0xFFFFFFFF, 24),
    lambda e: e.draw_text_font(x=9, y=7, text="100%", color=0xFFFFFFFF, font_size=24),
    lambda e: e.draw_printf_font(9, 7, 0xFFFFFFFF, 24, "100%"),
    lambda e: e.draw_printf_font(x=9, y=7, color=0xFFFFFFFF, font_size=24, text="100%"),
    lambda e: e.draw_printf_font(9, 7, 0xFFFFFFFF, None, 24, "100%"),
])
def test_draw_forms_with_the_default_font(z, call):
    before = frame(z)
    call(z)
    assert_frames_equal(frame(z), expected_text(before, 9, 7, "100%", 0xFFFFFFFF, SANS, 24))


@pytest.mark.parametrize("call", [
    lambda e: e.draw_text_font(0, 0, "x", 0xFFFFFFFF, "Arial"),          # the name where the size goes
    lambda e: e.draw_text_font(0, 0, "x", 0xFFFFFFFF, "Arial", 16, 1),
    lambda e: e.draw_text_font(0, 0, "x", 0xFFFFFFFF),
    lambda e: e.draw_text_font(0, 0, "x", -1, 16),
    lambda e: e.draw_text_font(0, 0, "x", 2**32, 16),
    lambda e: e.draw_text_font(0, 0, "x", 0xFFFFFFFF, 16.0),
    lambda e: e.draw_text_font(0.5, 0, "x", 0xFFFFFFFF, 16),
    lambda e: e.draw_text_font(0, 0, b"x", 0xFFFFFFFF, 16),
    lambda e: e.draw_text_font(0, 0, "x", 0xFFFFFFFF, b"Arial", 16),
    lambda e: e.draw_text_font(0, 0, "\ud800", 0xFFFFFFFF, 16),           # not encodable as UTF-8
    lambda e: e.draw_text_font(0, 0, "x", 0xFFFFFFFF, 2**31),
    lambda e: e.get_text_width_font("x"),
    lambda e: e.get_text_width_font("\udcff", 16),
    lambda e: e.get_text_height_font("x", "Arial", 16, size=3),
    lambda e: e.get_text_height_font(text="x", size=16),
    lambda e: e.draw_printf_font(0, 0, 0xFFFFFFFF, "x", 16),              # text where the size goes
    lambda e: e.draw_printf_font(0, 0, 0xFFFFFFFF, 16, 5),
])
def test_bad_arguments_raise_type_error(z, call):
    before = frame(z)
    with pytest.raises(TypeError):
        call(z)
    assert frame(z) == before


def test_signatures():
    doc = hv.Zandrel.draw_text_font.__doc__
    assert ("draw_text_font(self: _holmvane.Zandrel, x: int, y: int, text: str, color: int, font_name: str | os.PathLike, "
            "font_size: int) -> None") in doc
    assert "draw_text_font(self: _holmvane.Zandrel, x: int, y: int, text: str, color: int, font_size: int)" in doc
    assert doc.index("font_name: str | os.PathLike") < doc.index("color: int, font_size: int)")
    doc = hv.Zandrel.draw_printf_font.__doc__
    assert "x: int, y: int, color: int, font_name: str | os.PathLike, font_size: int, text: str) -> None" in doc
    assert "x: int, y: int, color: int, font_size: int, text: str) -> None" in doc
    assert "-> int" in hv.Zandrel.get_text_width_font.__doc__
    assert "(self: _holmvane.Zandrel, text: str, font_size: int) -> int" in hv.Zandrel.get_text_height_font.__doc__


def test_before_open_nothing_is_drawn_and_measures_work(closed_engine):
    e = closed_engine
    e.draw_text_font(0, 0, "x", 0xFFFFFFFF, 16)
    e.draw_printf_font(0, 0, 0xFFFFFFFF, "serif", 16, "x")
    assert e.get_pixel(0, 0) == 0
    assert e.get_text_width_font("iiii", "Courier New", 16) == MONO_W
    assert e.get_text_height_font("a\nb", 16) == 2 * ref.height(SANS, 16)


# --- sizes and large texts ------------------------------------------------------------


@pytest.mark.parametrize("size", [1, 2, 3])
def test_tiny_sizes(z, size):
    before = frame(z)
    z.draw_text_font(5, 5, "tiny\ntext", 0xFFFFFFFF, "sans", size)
    assert_frames_equal(frame(z), expected_text(before, 5, 5, "tiny\ntext", 0xFFFFFFFF, SANS, size))
    assert z.get_text_height_font("x", size) == ref.height(SANS, size)


def test_largest_size_draws(z):
    before = frame(z)
    z.draw_text_font(0, -600, "l", 0xFFFFFFFF, "sans", 2048)
    assert frame(z) != before
    assert z.get_text_width_font("l", 2048) == ref.width(SANS, 2048, "l")


@pytest.mark.parametrize("size", [2049, 4096, 20000, 2**25, 2**25 + 1, 2**31 - 1, 0, -1, INT_MIN])
def test_sizes_out_of_range_draw_nothing_and_measure_zero(z, size):
    before = frame(z)
    opened = files_opened_by(lambda: (z.draw_text_font(0, 0, "Ag", 0xFFFFFFFF, size),
                                      z.draw_text_font(0, 0, "Ag", 0xFFFFFFFF, "serif", size)))
    assert opened == collections.Counter()
    assert frame(z) == before
    assert z.get_text_width_font("Ag", size) == z.get_text_height_font("Ag", "serif", size) == 0


MEGABYTE_CHILD = r'''
import os, sys
os.environ["SDL_VIDEODRIVER"] = "dummy"
import _holmvane as hv
import ttf_reference as ref
SANS = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
many_lines = ("The quick brown fox jumps over the lazy dog " * 2 + "\n") * 11_700  # about a megabyte
one_line = "abcdefghij" * 100_000
z = hv.Zandrel()
assert z.open(240, 96, "big") == 0
assert z.get_text_width_font(many_lines, 12) == ref.width(SANS, 12, many_lines.split("\n")[0])
assert z.get_text_height_font(many_lines, 12) == 11_701 * ref.height(SANS, 12)
assert z.get_text_width_font(one_line, 12) == ref.width(SANS, 12, one_line)
# Only the lines that reach the framebuffer show: the rest changes nothing.
z.draw_text_font(0, 66, many_lines, 0xFFFFFFFF, 12)
three = hv.Zandrel()
assert three.open(240, 96, "three") == 0
three.draw_text_font(0, 66, "\n".join(many_lines.split("\n")[:3]), 0xFFFFFFFF, 12)
assert all(z.get_pixel(x, y) == three.get_pixel(x, y) for x in range(240) for y in range(96))
z.draw_text_font(-5, 0, one_line, 0xFFFFFFFF, "monospace", 6)
z.draw_text_font(0, 0, "\u6f22" * 300_000, 0x80FFFFFF, "SimHei", 1)
# The peak memory of this process since it started (getrusage would also
# count what the parent process held when it started this one).
print(next(line.split()[1] for line in open("/proc/self/status") if line.startswith("VmHWM")))
'''


def test_megabyte_texts():
    """Texts of a megabyte, many lines or one, measured and drawn; in a child
    process, since SDL2_ttf keeps per-font buffers as long as the longest
    line, and their memory would stay with the test process."""
    out = subprocess.run([sys.executable, "-c", MEGABYTE_CHILD], capture_output=True, text=True, timeout=300,
                         cwd=os.path.dirname(os.path.abspath(__file__)))
    assert out.returncode == 0, out.stderr
    assert int(out.stdout) < 800_000  # kB: a few hundred megabytes at most


# --- machines with other fonts: a private mount namespace -----------------------------

NAMESPACE_CHILD = r'''
import ctypes, json, os, shutil, sys, tempfile
os.environ["SDL_VIDEODRIVER"] = "dummy"
libc = ctypes.CDLL(None, use_errno=True)
FONTS = "/usr/share/fonts"
MS_RDONLY, MS_REMOUNT, MS_BIND = 1, 32, 4096

def mount(src, dst, fstype=None, flags=0):
    if libc.mount(src.encode(), dst.encode(), fstype and fstype.encode(), flags, None) != 0:
        raise OSError(ctypes.get_errno(), "mount " + dst)

# Keep the real fonts reachable, read-only, then hide them behind an empty
# folder. The cases are made of symbolic links to the real files, so nothing
# here ever writes to a font file.
real = tempfile.mkdtemp()
mount(FONTS, real, flags=MS_BIND)
mount("none", real, flags=MS_REMOUNT | MS_BIND | MS_RDONLY)
mount("tmpfs", FONTS, "tmpfs")

import _holmvane as hv

def open_fonts():
    files = []
    for fd in os.listdir("/proc/self/fd"):
        try:
            files.append(os.readlink("/proc/self/fd/" + fd))
        except OSError:
            pass
    return [f for f in files if f.endswith((".ttf", ".ttc", ".otf"))]

def chosen(name):
    # The file a fresh engine opens for `name`, or None (and width 0).
    e = hv.Zandrel()
    assert open_fonts() == []
    w = e.get_text_width_font("x", 16) if name is None else e.get_text_width_font("x", name, 16)
    opened = open_fonts()
    del e
    assert len(opened) <= 1 and (w > 0) == (len(opened) == 1), (name, opened, w)
    return opened[0] if opened else None

job = json.loads(sys.argv[1])
result = {}
if job["kind"] == "empty":
    e = hv.Zandrel()
    assert e.open(64, 32, "empty") == 0
    e.clear(0xFF000000)
    for name in job["names"]:
        e.draw_text_font(0, 0, "Nothing here", 0xFFFFFFFF, name, 16)
        e.draw_printf_font(0, 0, 0xFFFFFFFF, name, 16, "Nothing")
        result[str(name)] = [e.get_text_width_font("x", name, 16), e.get_text_height_font("x", name, 16)]
    e.draw_text_font(0, 0, "Nothing", 0xFFFFFFFF, 16)
    result["default form"] = [e.get_text_width_font("x", 16), e.get_text_height_font("x", 16)]
    result["pixels"] = sorted({e.get_pixel(x, y) for x in range(64) for y in range(32)})
else:
    links = {(d if d.startswith("/") else os.path.join(FONTS, d)): os.path.join(real, s)
             for d, s in job["files"].items()}
    candidate_of = {target: link for link, target in links.items()}
    assert len(candidate_of) == len(links), "every candidate needs a file of its own"
    copies = job.get("copies")  # copies of the real files instead of links (in the tmpfs)
    for name in job["names"]:
        for link, target in links.items():
            if not os.path.lexists(link):
                os.makedirs(os.path.dirname(link), exist_ok=True)
                (shutil.copyfile if copies else os.symlink)(target, link)
        walk = []
        while True:
            target = chosen(name)
            candidate = target if copies else target and candidate_of[target]
            walk.append(candidate)
            if target is None:
                break
            assert os.path.islink(candidate) != bool(copies)
            os.remove(candidate)
        result[str(name)] = walk
    for link in links:
        if os.path.islink(link):
            os.remove(link)
print(json.dumps(result))
'''


@pytest.fixture(scope="module")
def namespace():
    """Runs the child above in a private mount namespace; skips where that
    cannot be done (not root, or no permission to make namespaces)."""
    if os.geteuid() != 0 or not shutil.which("unshare"):
        pytest.skip("needs root and unshare(1) for a private mount namespace")
    probe = subprocess.run(["unshare", "-m", "true"], capture_output=True, text=True)
    if probe.returncode != 0:
        pytest.skip(f"no private mount namespace here: {probe.stderr.strip()}")

    def run(job):
        out = subprocess.run(["unshare", "-m", sys.executable, "-c", NAMESPACE_CHILD, json.dumps(job)],
                             capture_output=True, text=True, timeout=300)
        assert out.returncode == 0, out.stderr
        return json.loads(out.stdout.splitlines()[-1])
    return run


def test_no_font_at_all_draws_nothing_and_measures_zero(namespace, tmp_path):
    names = [None, "", "Arial", "serif", "monospace", "SimHei", "Helvetica", str(tmp_path / "none.ttf"), "my.ttf"]
    result = namespace({"kind": "empty", "names": names})
    assert result.pop("pixels") == [0xFF000000]
    assert result == {str(n): [0, 0] for n in names} | {"default form": [0, 0]}


# Every candidate file, and the real file standing in for it: each one its
# own, so that the open file tells which candidate was chosen. Three of the
# candidates have no Debian file at that path; other real fonts stand in.
S, LS, FS = "truetype/dejavu/DejaVuSans.ttf", "truetype/liberation2/LiberationSans-Regular.ttf", \
    "truetype/freefont/FreeSans.ttf"
SER, LSER = "truetype/dejavu/DejaVuSerif.ttf", "truetype/liberation2/LiberationSerif-Regular.ttf"
SM, LM = "truetype/dejavu/DejaVuSansMono.ttf", "truetype/liberation2/LiberationMono-Regular.ttf"
CJK_TTC, CJK_OTF = "opentype/noto/NotoSansCJK-Regular.ttc", "opentype/noto/NotoSansCJK-Regular.otf"
WQY_TTC, WQY_TTF = "truetype/wqy/wqy-zenhei.ttc", "truetype/wqy/wqy-zenhei.ttf"
NOTO = "opentype/noto/NotoSans-Regular.ttf"
CANDIDATES = {S: S, LS: LS, FS: FS, SER: SER, LSER: LSER, SM: SM, LM: LM, CJK_TTC: CJK_TTC,
              CJK_OTF: "opentype/noto/NotoSerifCJK-Regular.ttc", WQY_TTC: WQY_TTC,
              WQY_TTF: "truetype/noto/NotoSansMono-Regular.ttf", NOTO: "truetype/noto/NotoSans-Regular.ttf"}
DEFAULT_ORDER = [S, LS, FS, SM, NOTO, CJK_TTC]
OTHER_ORDER = [S, SM, LS, FS, NOTO, CJK_TTC]


@pytest.mark.parametrize("names, order", [
    ([None, "", "Arial", "sans", "default", "DejaVu Sans"], DEFAULT_ORDER),
    (["Times New Roman", "times", "serif"], [SER, LSER, S, SM, LS, FS, NOTO, CJK_TTC]),
    (["Courier New", "courier", "monospace"], [SM, LM, S, LS, FS, NOTO, CJK_TTC]),
    (["Microsoft YaHei", "SimHei", "MS Gothic", "Meiryo", "Noto Sans CJK", "Noto Sans CJK SC"],
     [CJK_TTC, CJK_OTF, WQY_TTC, WQY_TTF, S, SM, LS, FS, NOTO]),
    (["Helvetica", "x.woff", "Liberation"], OTHER_ORDER),
])
def test_candidates_are_tried_in_order(namespace, names, order):
    """Each name chooses the first file of its order that exists; with that
    file gone, the next one; with all gone, no font."""
    result = namespace({"kind": "walk", "names": names, "files": CANDIDATES})
    want = [FONT_DIR + p for p in order] + [None]
    assert result == {str(n): want for n in names}


def test_removed_files_are_noticed_at_the_next_call(namespace):
    """The walk again with the files themselves rather than links: the
    answers remembered for the built-in paths give way as each file goes."""
    files = {p: CANDIDATES[p] for p in DEFAULT_ORDER}
    result = namespace({"kind": "walk", "names": [None, "Arial"], "files": files, "copies": True})
    want = [FONT_DIR + p for p in DEFAULT_ORDER] + [None]
    assert result == {"None": want, "Arial": want}


def test_path_is_tried_before_the_fallback_list(namespace, tmp_path):
    path = str(tmp_path / "My Font.ttf")
    files = dict(CANDIDATES, **{path: "truetype/dejavu/DejaVuSans-Bold.ttf"})
    result = namespace({"kind": "walk", "names": [path], "files": files})
    assert result == {path: [path] + [FONT_DIR + p for p in OTHER_ORDER] + [None]}


@pytest.mark.parametrize("name", [os.fsdecode(b"caf\xe9.ttf"), "\ud800", pathlib.Path("no-such-font.ttf")])
def test_font_names_are_file_names(z, name):
    # Font names are file names: any str (also one holding surrogate escapes)
    # and any os.PathLike are taken; a name that finds no file falls back.
    assert z.get_text_width_font("x", name, 16) == z.get_text_width_font("x", 16)
    z.draw_text_font(0, 0, "x", 0xFFFFFFFF, name, 16)
