"""Drop-down, list box, menu, colour picker, tooltip, label, separators, tab
bar, tab panel and collapsible header, headless: every look against its
golden picture, the worked geometry pixel by pixel, the results and their
tuple shapes, the list conversions and bad input. Presses and clicks need a
real mouse: they are in test_widgets2_x11.py."""
import os

import pytest
from PIL import Image, ImageChops

import _holmvane as hv
import sdl_peek
import widgets2_scenes as scenes

BORDER = 0xFF545E78
INT_MAX, INT_MIN = 2 ** 31 - 1, -2 ** 31


@pytest.fixture(scope="module")
def stage():
    """One 320x240 engine for the looks, with its window for the mouse."""
    z = hv.Zandrel()
    assert z.open(*scenes.SIZE, "widgets") == 0
    yield z, sdl_peek.newest_window()
    del z


@pytest.fixture
def z(stage):
    """The stage engine, cleared to the scene background, mouse parked away."""
    eng, window = stage
    sdl_peek.warp_mouse(window, *scenes.AWAY)
    eng.update()
    eng.clear_clip()
    eng.clear(scenes.BACKGROUND)
    return eng


def mouse_at(stage, x, y):
    eng, window = stage
    sdl_peek.warp_mouse(window, x, y)
    eng.update()


def pixels(z, x0, y0, x1, y1):
    """Pixel values of the box x0 … x1-1, y0 … y1-1, row by row."""
    return [[z.get_pixel(x, y) for x in range(x0, x1)] for y in range(y0, y1)]


def lighten(c, k):
    ch = [(c >> s) & 0xFF for s in (16, 8, 0)]
    r, g, b = (v + (255 - v) * k // 255 for v in ch)
    return (c & 0xFF000000) | r << 16 | g << 8 | b


# -- looks ------------------------------------------------------------------

@pytest.mark.parametrize("name, mouse, draw", scenes.SCENES, ids=[s[0] for s in scenes.SCENES])
def test_look_matches_its_golden_picture(stage, tmp_path, name, mouse, draw):
    eng, window = stage
    got = scenes.render(eng, window, mouse, draw)
    path = scenes.golden_path(name)
    assert os.path.exists(path), "no golden picture: run scripts/update_widgets2_goldens.py %s" % name
    with Image.open(path) as golden:
        diff = ImageChops.difference(got, golden.convert("RGB")).getbbox()
    if diff:
        got.save(tmp_path / (name + ".png"))
    assert diff is None, "%s differs from its golden picture in %r (got %s)" % (name, diff, tmp_path / name)


# -- drop-down --------------------------------------------------------------

def test_dropdown_shows_the_clamped_item_and_returns_the_callers_index(z):
    assert z.dropdown(20, 20, 100, ["A", "B", "C"], 5, False) == (False, 5, False)
    shown_for_5 = pixels(z, 20, 20, 120, 44)
    z.clear(scenes.BACKGROUND)
    z.dropdown(20, 20, 100, ["A", "B", "C"], 2, False)
    assert pixels(z, 20, 20, 120, 44) == shown_for_5
    z.clear(scenes.BACKGROUND)
    z.dropdown(20, 20, 100, ["A", "B", "C"], -7, False)
    z.fill_rect(26, 28, 8, 8, 0xFF3C445A)     # the item's text cell, as the face under "A" …
    z2 = pixels(z, 20, 20, 120, 44)
    z.clear(scenes.BACKGROUND)
    z.dropdown(20, 20, 100, ["A", "B", "C"], 0, False)
    z.fill_rect(26, 28, 8, 8, 0xFF3C445A)     # … equals the look of index 0 with the text covered
    assert pixels(z, 20, 20, 120, 44) == z2


def test_dropdown_arrow_points_down_when_closed_and_up_when_open(z):
    x, y, w = 0, 0, 100
    z.dropdown(x, y, w, ["A"], 0, False)
    col = x + w - 10
    assert [z.get_pixel(col, y + r) for r in (9, 10, 15, 16)] == [0xFF373E52, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF373E52]
    assert [z.get_pixel(x + w - 10 + d, y + 10) for d in (-6, -5, 5, 6)] == [0xFF373E52] + [0xFFFFFFFF] * 2 + [0xFF373E52]
    z.clear(scenes.BACKGROUND)
    z.dropdown(x, y, w, ["A"], 0, True)
    assert [z.get_pixel(col, y + r) for r in (9, 10, 15, 16)] == [0xFF373E52, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF373E52]
    assert [z.get_pixel(x + w - 10 + d, y + 15) for d in (-6, -5, 5, 6)] == [0xFF373E52] + [0xFFFFFFFF] * 2 + [0xFF373E52]
    assert z.get_pixel(col - 1, y + 10) == 0xFF373E52      # the tip is one pixel wide at the top
    assert z.get_pixel(col - 5, y + 15) == 0xFFFFFFFF


def test_open_dropdown_rows_are_18_pixels_from_y_25(z):
    z.dropdown(0, 0, 100, ["A", "B", "C"], 1, True)
    # list 18 x 3 + 2 = 56 high from y 24: outline rows 24 and 79
    assert {z.get_pixel(x, 24) for x in range(100)} == {BORDER}
    assert {z.get_pixel(x, 79) for x in range(100)} == {BORDER}
    assert z.get_pixel(0, 50) == BORDER and z.get_pixel(99, 50) == BORDER
    assert [z.get_pixel(50, y) for y in (42, 43, 60, 61)] == [0xFF2A3042, 0xFF34508C, 0xFF34508C, 0xFF2A3042]


def test_dropdown_list_is_drawn_only_while_open_and_over_what_was_there(z):
    z.fill_rect(0, 30, 200, 100, 0xFF00FF00)
    z.dropdown(0, 0, 100, ["A"], 0, False)
    assert z.get_pixel(50, 35) == 0xFF00FF00
    z.dropdown(0, 0, 100, ["A"], 0, True)
    assert z.get_pixel(50, 35) == 0xFF34508C


# -- list box ---------------------------------------------------------------

@pytest.mark.parametrize("n, h, scroll, expected", [
    (10, 100, 0, 0), (10, 100, 9, 5), (10, 100, 5, 5), (10, 100, -4, 0), (10, 100, INT_MAX, 5),
    (10, 100, INT_MIN, 0), (3, 100, 2, 0), (10, 15, 20, 9), (10, 19, 3, 3), (10, 200, 1, 0),
])
def test_list_box_returns_the_scroll_offset_clamped(z, n, h, scroll, expected):
    items = ["row %d" % i for i in range(n)]
    assert z.list_box(10, 10, 100, h, items, -1, scroll) == (False, -1, expected)


@pytest.mark.parametrize("scroll, top", [(0, 2), (5, 50), (2, 2 + 2 * 48 // 5)])
def test_list_box_thumb_is_the_shown_share_of_the_track(z, scroll, top):
    z.list_box(0, 0, 100, 100, ["r%d" % i for i in range(10)], -1, scroll)
    column = [z.get_pixel(95, y) == 0xFF7882A0 for y in range(100)]
    assert column.index(True) == top and column.count(True) == 48        # 5 x 96 / 10
    assert all(z.get_pixel(x, top + 10) == 0xFF7882A0 for x in (95, 96, 97))
    assert z.get_pixel(94, top + 10) != 0xFF7882A0 and z.get_pixel(98, top + 10) != 0xFF7882A0


def test_list_box_without_overflow_has_no_thumb(z):
    z.list_box(0, 0, 100, 100, ["a", "b", "c", "d", "e"], -1, 0)
    assert all(z.get_pixel(96, y) != 0xFF7882A0 for y in range(100))


def test_list_box_thumb_of_a_box_taller_than_207000_pixels(z):
    # rows x (h - 4) = 15000 x 299996 leaves the 32-bit range: the thumb is
    # still 224994 pixels long and ends h - 2 below the box's top at the end.
    n, h = 20000, 300000
    items = [""] * n
    rows, track = h // 20, h - 4
    th = rows * track // n
    z.list_box(0, -1000, 100, h, items, -1, 0)
    assert all(z.get_pixel(96, y) == 0xFF7882A0 for y in range(0, 240, 7))
    z.clear(scenes.BACKGROUND)
    y0 = 100 - 2 - (track - th)           # at the end the thumb's top is y + 2 + track - th
    z.list_box(0, y0, 100, h, items, -1, n)
    assert [z.get_pixel(96, y) for y in (99, 100)] == [0xFF202430, 0xFF7882A0]


def test_list_box_rows_reach_below_a_box_lower_than_a_row(z):
    assert z.list_box(0, 0, 100, 15, ["a", "b"], 0, 0) == (False, 0, 0)
    # the row is drawn over the box's bottom outline, except at its two end columns
    assert [z.get_pixel(50, y) for y in (14, 19, 20)] == [0xFF3C508C, 0xFF3C508C, scenes.BACKGROUND]
    assert z.get_pixel(0, 14) == BORDER and z.get_pixel(0, 15) == scenes.BACKGROUND


def test_list_box_highlights_no_row_for_a_selection_out_of_range(z):
    for sel in (-1, 10, INT_MAX):
        z.clear(scenes.BACKGROUND)
        assert z.list_box(0, 0, 100, 100, ["r%d" % i for i in range(10)], sel, 0) == (False, sel, 0)
        assert all(z.get_pixel(50, 10 + 20 * k) == 0xFF202430 for k in range(5))


def test_list_box_scrolls_three_rows_a_frame_with_the_wheel(stage):
    eng, window = stage
    items = ["r%d" % i for i in range(10)]
    mouse_at(stage, 50, 50)
    scroll = 0
    expected = [(-1, 3), (-1, 5), (-1, 5), (1, 2), (1, 0), (-3, 3)]
    for notches, want in expected:
        sdl_peek.push_wheel(window, notches)
        eng.update()
        assert eng.get_mouse_wheel_delta() == 120 * notches
        _, _, scroll = eng.list_box(0, 0, 100, 100, items, -1, scroll)
        assert scroll == want, (notches, want)
    eng.update()
    assert eng.list_box(0, 0, 100, 100, items, -1, 3) == (False, -1, 3)   # no wheel this frame
    mouse_at(stage, 150, 50)                                               # outside the box
    sdl_peek.push_wheel(window, -1)
    eng.update()
    assert eng.list_box(0, 0, 100, 100, items, -1, 3) == (False, -1, 3)


# -- menu -------------------------------------------------------------------

@pytest.mark.parametrize("items, width", [
    (["abc", "abcde"], 80),                # 24 and 40 pixels: at least 80
    (["x" * 15, "a"], 136),                # 120 + 16
    ([None, ""], 80),
    (["ab\ncdefghijklm"], 80 + 8 * 2 + 8), # the widest line counts (13 x 8 + 16)
])
def test_menu_width_is_the_widest_item_plus_16(z, items, width):
    assert z.menu(10, 10, items, True) == (-1, True)
    row = [z.get_pixel(x, 10) for x in range(320)]
    assert row.index(BORDER) == 10 and 10 + width - 1 == max(i for i, p in enumerate(row) if p == BORDER)
    assert z.get_pixel(10, 10 + 22 * len(items) + 8 - 1) == BORDER


def test_menu_keeps_itself_on_a_640x480_framebuffer():
    z = hv.Zandrel()
    assert z.open(640, 480, "menu") == 0
    z.clear(0xFF000000)
    assert z.menu(600, 400, ["a", "b", "c", "d"], True) == (-1, True)   # 80 x 96
    assert [z.get_pixel(560, 304), z.get_pixel(639, 399), z.get_pixel(559, 304), z.get_pixel(560, 303)] == [
        BORDER, BORDER, 0xFF000000, 0xFF000000]


@pytest.mark.parametrize("x, y, at", [
    (0, 0, (0, 0)), (-50, -50, (0, 0)), (300, 10, (240, 10)), (10, 200, (10, 104)), (10, 50, (10, 50)),
    (INT_MAX, INT_MAX, (240, INT_MAX - 96)), (INT_MIN, INT_MIN, (0, 0)), (10, 145, (10, 49)),
])
def test_menu_placement_near_the_edges(z, x, y, at):
    z.menu(x, y, ["a", "b", "c", "d"], True)
    ax, ay = at
    if ay > 240:
        assert all(z.get_pixel(px, py) == scenes.BACKGROUND for px in range(0, 320, 8) for py in range(0, 240, 8))
        return
    assert z.get_pixel(ax, ay) == BORDER and z.get_pixel(ax + 79, ay + 95) == BORDER
    if ax > 0:
        assert z.get_pixel(ax - 1, ay + 5) != BORDER


def test_menu_shadow_is_offset_by_three(z):
    z.menu(10, 10, ["a"], True)
    shadow = hv.COLOR_RGB(*(v * (255 - 100) // 255 for v in (0x10, 0x14, 0x18)))
    assert z.get_pixel(10 + 80 + 2, 10 + 3) == shadow and z.get_pixel(10 + 3, 10 + 30 + 2) == shadow
    assert z.get_pixel(10 + 80 + 3, 10 + 3) == scenes.BACKGROUND and z.get_pixel(10 + 2, 10 + 32) == scenes.BACKGROUND


# -- colour picker, tooltip, label, separators ------------------------------

@pytest.mark.parametrize("n, height", [(1, 22), (8, 22), (9, 42), (16, 42), (17, 62)])
def test_color_picker_grows_a_row_per_eight_colours(z, n, height):
    assert z.color_picker(10, 10, [0xFFFF0000] * n, -1) == (False, -1)
    assert z.get_pixel(10, 10 + height - 1) == BORDER and z.get_pixel(10 + 161, 10) == BORDER
    assert z.get_pixel(10, 10 + height) == scenes.BACKGROUND and z.get_pixel(10 + 162, 10) == scenes.BACKGROUND
    last = n - 1
    sx, sy = 10 + 2 + 20 * (last % 8), 10 + 2 + 20 * (last // 8)
    assert z.get_pixel(sx, sy) == 0xFFFF0000 and z.get_pixel(sx + 17, sy + 17) == 0xFFFF0000
    assert z.get_pixel(sx + 18, sy) == 0xFF202430


def test_color_picker_frames_the_selected_swatch_outside_and_blends_translucent_colours(z):
    z.color_picker(0, 0, [0x80FF0000, 0xFF00FF00], 1)
    assert z.get_pixel(2, 2) == hv.COLOR_RGB(0x80 + (0x20 * 0x7F) // 255, 0x24 * 0x7F // 255, 0x30 * 0x7F // 255)
    assert [z.get_pixel(21, 1), z.get_pixel(40, 20), z.get_pixel(21, 19), z.get_pixel(22, 2)] == [0xFFFFFFFF] * 3 + [
        0xFF00FF00]


@pytest.mark.parametrize("x, y, text, box", [
    (20, 20, "abcd", (20, 20, 40, 16)),
    (630, 10, "abcd", (600, 10, 40, 16)),         # moved left: 630 + 40 > 640
    (10, 470, "abcd", (10, 438, 40, 16)),         # moved above the point: 470 - 16 - 16
    (10, 10, "ab\ncdef", (10, 10, 40, 26)),
    (-30, -30, "abcd", (0, 0, 40, 16)),
    (10, 2, "x\n" * 60 + "x", (10, 0, 16, 616)),  # taller than the framebuffer: placed at 0
])
def test_tooltip_keeps_itself_on_the_framebuffer(x, y, text, box):
    z = hv.Zandrel()
    assert z.open(640, 480, "tooltip") == 0
    z.clear(0xFF000000)
    z.tooltip(x, y, text)
    bx, by, bw, bh = box
    assert z.get_pixel(bx, by) == 0xFF787850 and z.get_pixel(bx + bw - 1, by) == 0xFF787850
    assert z.get_pixel(bx + 1, by + 1) == 0xFFFFFFE1
    if by + bh <= 480:
        assert z.get_pixel(bx, by + bh - 1) == 0xFF787850
    if bx > 0:
        assert z.get_pixel(bx - 1, by) == 0xFF000000


@pytest.mark.parametrize("text", [None, "", "\n", "\n\n\t\x7f", "\u00e9\u00e8"])
def test_tooltip_without_printable_text_draws_nothing(z, text):
    z.tooltip(10, 10, text)
    assert {z.get_pixel(x, y) for x in range(0, 80, 2) for y in range(0, 40, 2)} == {scenes.BACKGROUND}


@pytest.mark.parametrize("box, text, at", [
    ((0, 0, 100, 20), "abcde", (30, 6)),        # centred: (100 - 40) / 2, (20 - 8) / 2
    ((0, 0, 20, 6), "abcdef", (4, 2)),          # wider and taller than the box: from x + 4, y + 2
    ((0, 0, 60, 30), "ab\ncd", (22, 6)),        # two lines, 18 high
])
def test_label_places_its_text_in_a_box_outlined_lighter(z, box, text, at):
    z.label(*box, text, 0xFF000000, 0xFFFFFFFF)
    got = pixels(z, 0, 0, 70, 32)
    z.clear(scenes.BACKGROUND)
    z.fill_rect(*box, 0xFF000000)
    z.draw_rect(*box, 0xFF1E1E1E)               # lighten(black, 30)
    z.draw_text(*at, text, 0xFFFFFFFF)
    assert got == pixels(z, 0, 0, 70, 32)
    assert lighten(0xFF000000, 30) == 0xFF1E1E1E


def test_separators_are_a_dark_and_a_light_line(z):
    z.separator(0, 10, 5)
    assert [z.get_pixel(x, 10) for x in range(6)] == [0xFF3C4250] * 5 + [scenes.BACKGROUND]
    assert [z.get_pixel(x, 11) for x in range(6)] == [0xFF6E768C] * 5 + [scenes.BACKGROUND]
    z.v_separator(50, 20, 3)
    assert [z.get_pixel(50, y) for y in range(19, 24)] == [scenes.BACKGROUND] + [0xFF3C4250] * 3 + [scenes.BACKGROUND]
    assert [z.get_pixel(51, y) for y in range(20, 23)] == [0xFF6E768C] * 3
    z.set_clip(0, 0, 3, 240)
    z.separator(0, 30, 10)
    z.clear_clip()
    assert [z.get_pixel(x, 30) for x in range(2, 5)] == [0xFF3C4250, scenes.BACKGROUND, scenes.BACKGROUND]


# -- tabs and collapsible headers -------------------------------------------

def test_tab_bar_lays_out_equal_tabs(z):
    assert z.tab_bar(0, 10, 300, ["a", "b", "c"], 0) == (False, 0)
    assert [z.get_pixel(x, 20) for x in (0, 99, 100, 199, 200, 299)] == [BORDER] * 6
    assert z.get_pixel(50, 11) == 0xFF5A8CDC and z.get_pixel(150, 11) == 0xFF262C3E   # accent on the selected one
    assert {z.get_pixel(x, 35) for x in range(300)} == {BORDER}                        # the baseline


def test_tab_bar_tabs_are_at_least_40_wide_and_the_last_takes_the_rest(z):
    assert z.tab_bar(0, 10, 100, ["a", "b", "c", "d"], 7) == (False, 7)
    # tabs at 0, 40, 80 and 120; the last is -20 wide: no body, its right
    # line at 120 - 21 and its top line back to there
    assert z.get_pixel(99, 20) == BORDER and z.get_pixel(120, 20) == BORDER
    assert z.get_pixel(110, 10) == BORDER and z.get_pixel(110, 20) == 0xFF262C3E
    assert z.get_pixel(125, 20) == scenes.BACKGROUND and z.get_pixel(121, 10) == scenes.BACKGROUND
    # the selection 7 is drawn on the last tab, which shows no accent body
    assert z.get_pixel(85, 11) == 0xFF262C3E


def test_tab_panel_returns_the_clamped_tab_and_the_content_rectangle(z):
    assert z.tab_panel(0, 0, 300, 200, ["a", "b", "c"], 5) == (2, 4, 30, 292, 166)
    # the opening under tab 2 (x 200 … 299): the panel's top line stays at the tab's two end columns
    assert [z.get_pixel(x, 26) for x in (199, 200, 201, 298, 299)] == [BORDER, BORDER, 0xFF303A52, 0xFF303A52,
                                                                       BORDER]
    assert z.get_pixel(100, 26) == BORDER and z.get_pixel(0, 199) == BORDER and z.get_pixel(150, 100) == 0xFF303A52


@pytest.mark.parametrize("args, expected", [
    ((0, 0, 300, 200, [], 3), (3, 4, 30, 292, 166)),
    ((5, 6, 0, 200, ["a"], -1), (-1, 9, 36, -8, 166)),
    ((5, 6, 100, -10, ["a"], 9), (9, 9, 36, 92, -44)),
    # formed in 64 bits: the true sums, never wrapped around
    ((INT_MAX, INT_MAX, INT_MIN, INT_MIN, [], 0), (0, INT_MAX + 4, INT_MAX + 30, INT_MIN - 8, INT_MIN - 34)),
    ((INT_MAX, INT_MAX, 100, 100, ["a"], 0), (0, INT_MAX + 4, INT_MAX + 30, 92, 66)),
])
def test_tab_panel_content_rectangle_without_drawing(z, args, expected):
    assert z.tab_panel(*args) == expected


def test_collapsible_arrow_follows_open_as_passed_in(z):
    assert z.collapsible(10, 10, 200, None, False) == (False, False)
    right = pixels(z, 10, 10, 40, 32)
    assert z.get_pixel(18, 17) == 0xFFFFFFFF and z.get_pixel(23, 21) == 0xFFFFFFFF   # pointing right
    z.clear(scenes.BACKGROUND)
    assert z.collapsible(10, 10, 200, "", True) == (False, True)
    assert z.get_pixel(25, 18) == 0xFFFFFFFF and z.get_pixel(21, 24) == 0xFFFFFFFF   # pointing down
    assert pixels(z, 10, 10, 40, 32) != right
    assert z.get_pixel(10, 10) == BORDER and z.get_pixel(209, 31) == BORDER and z.get_pixel(100, 20) == 0xFF323A4E


# -- results, keywords, conversions -----------------------------------------

KEYWORD_CALLS = [
    ("dropdown", dict(x=0, y=0, w=100, items=["a"], selected_index=0, open=False), (False, 0, False)),
    ("list_box", dict(x=0, y=0, w=100, h=100, items=["a"], selected_index=0, scroll_offset=4), (False, 0, 0)),
    ("menu", dict(x=0, y=0, items=["a"], open=True), (-1, True)),
    ("color_picker", dict(x=0, y=0, colors=[1, 2], selected_index=1), (False, 1)),
    ("tooltip", dict(x=0, y=0, text="t"), None),
    ("label", dict(x=0, y=0, w=10, h=10, text="t", bg_color=0xFF000000, text_color=0xFFFFFFFF), None),
    ("separator", dict(x=0, y=0, w=10), None),
    ("v_separator", dict(x=0, y=0, h=10), None),
    ("tab_bar", dict(x=0, y=0, w=100, tabs=["a"], selected_tab=3), (False, 3)),
    ("tab_panel", dict(x=0, y=0, w=100, h=100, tabs=["a"], selected_tab=3), (0, 4, 30, 92, 66)),
    ("collapsible", dict(x=0, y=0, w=100, title="t", open=True), (False, True)),
]


@pytest.mark.parametrize("name, kwargs, expected", KEYWORD_CALLS, ids=[c[0] for c in KEYWORD_CALLS])
def test_every_parameter_by_keyword_and_the_result_shape(z, closed_engine, name, kwargs, expected):
    assert getattr(z, name)(**kwargs) == expected
    assert getattr(closed_engine, name)(**kwargs) == expected       # before open: same results, nothing drawn
    assert getattr(z, name)(*kwargs.values()) == expected
    with pytest.raises(TypeError):
        getattr(z, name)(**dict(kwargs, x=1.5))
    with pytest.raises(TypeError):
        getattr(z, name)(*list(kwargs.values())[:-1])               # no parameter has a default


def generator():
    yield "a"
    yield "b"


@pytest.mark.parametrize("items", [("a", "b"), ["a", "b"], generator(), {"a": 1, "b": 2}.keys(), {"a": 1, "b": 2},
                                   iter(["a", "b"])])
def test_item_lists_take_any_iterable_but_str_and_bytes(z, items):
    assert z.dropdown(0, 0, 100, items, 1, True) == (False, 1, True)


@pytest.mark.parametrize("make", [lambda: "ab", lambda: b"ab", lambda: None, lambda: 5, lambda: ["a", 1],
                                  lambda: ["a", b"b"], lambda: [1.5], lambda: bytearray(b"ab"),
                                  lambda: ("a", "\ud800"), lambda: (x for x in ["a", 1])])
def test_item_lists_refuse_other_values(z, make):
    for call in (lambda: z.dropdown(0, 0, 100, make(), 0, True), lambda: z.list_box(0, 0, 100, 100, make(), 0, 0),
                 lambda: z.menu(0, 0, make(), True), lambda: z.tab_bar(0, 0, 100, make(), 0),
                 lambda: z.tab_panel(0, 0, 100, 100, make(), 0)):
        with pytest.raises(TypeError):
            call()


def test_an_iterable_that_fails_raises_its_own_error(z):
    def broken():
        yield "a"
        raise ValueError("no more items")
    with pytest.raises(ValueError, match="no more items"):
        z.list_box(0, 0, 100, 100, broken(), 0, 0)


@pytest.mark.parametrize("colors", [[-1], [2 ** 32], [1.0], ["red"], [None], "ab", None])
def test_colour_lists_refuse_what_is_not_a_colour(z, colors):
    with pytest.raises(TypeError):
        z.color_picker(0, 0, colors, 0)


def test_colour_lists_take_every_32_bit_colour_and_any_iterable(z):
    assert z.color_picker(0, 0, (c for c in [0, 0xFFFFFFFF, True]), 0) == (False, 0)
    assert z.get_pixel(2 + 20 + 5, 5) == 0xFFFFFFFF


def test_none_items_are_empty_items(z):
    z.list_box(0, 0, 100, 60, [None, "a", None], 0, 0)
    with_none = pixels(z, 0, 0, 100, 60)
    z.clear(scenes.BACKGROUND)
    z.list_box(0, 0, 100, 60, ["", "a", ""], 0, 0)
    assert pixels(z, 0, 0, 100, 60) == with_none
    assert z.menu(0, 100, [None], True) == (-1, True)
    assert z.dropdown(0, 0, 100, [None, None], 1, True) == (False, 1, True)


def test_the_python_values_passed_in_are_not_changed(z):
    items = ["a", "b"]
    assert z.list_box(0, 0, 100, 100, items, 0, 7) == (False, 0, 0)
    assert items == ["a", "b"]


# -- guards and bad input ---------------------------------------------------

@pytest.mark.parametrize("call, expected", [
    (lambda z: z.dropdown(0, 0, 100, [], 4, True), (False, 4, True)),
    (lambda z: z.dropdown(0, 0, 0, ["a"], 4, True), (False, 4, True)),
    (lambda z: z.dropdown(0, 0, -5, ["a"], 4, False), (False, 4, False)),
    (lambda z: z.list_box(0, 0, 100, 100, [], 4, 99), (False, 4, 99)),
    (lambda z: z.list_box(0, 0, 0, 100, ["a"], 4, 99), (False, 4, 99)),
    (lambda z: z.list_box(0, 0, 100, -1, ["a"], 4, -99), (False, 4, -99)),
    (lambda z: z.menu(0, 0, ["a"], False), (-1, False)),
    (lambda z: z.menu(0, 0, [], True), (-1, True)),
    (lambda z: z.color_picker(0, 0, [], 9), (False, 9)),
    (lambda z: z.tab_bar(0, 0, 100, [], 9), (False, 9)),
    (lambda z: z.tab_bar(0, 0, 0, ["a"], 9), (False, 9)),
    (lambda z: z.collapsible(0, 0, 0, "t", True), (False, True)),
    (lambda z: z.collapsible(0, 0, INT_MIN, None, False), (False, False)),
    (lambda z: z.label(0, 0, 0, 10, "t", 0xFFFFFFFF, 0xFFFFFFFF), None),
    (lambda z: z.label(0, 0, 10, -1, "t", 0xFFFFFFFF, 0xFFFFFFFF), None),
    (lambda z: z.separator(0, 0, 0), None),
    (lambda z: z.v_separator(0, 0, -3), None),
])
def test_empty_lists_and_sizes_draw_nothing(z, call, expected):
    assert call(z) == expected
    assert {z.get_pixel(x, y) for x in range(0, 200, 3) for y in range(0, 120, 3)} == {scenes.BACKGROUND}


EXTREMES = [INT_MAX, INT_MIN, INT_MAX - 10, INT_MIN + 10]


@pytest.mark.parametrize("v", EXTREMES)
def test_positions_and_sizes_at_the_ends_of_the_int_range(z, v):
    many = ["item %d" % i for i in range(50)]
    z.dropdown(v, v, 100, many, v, True)
    z.dropdown(10, 10, v, many, 3, True) if v > 0 else z.dropdown(10, 10, 100, many, v, True)
    z.list_box(v, v, 100, 100, many, v, v)
    z.list_box(10, 10, abs(v) if v != INT_MIN else INT_MAX, abs(v) if v != INT_MIN else INT_MAX, many, 2, v)
    z.menu(v, v, many, True)
    z.color_picker(v, v, [0xFF00FF00] * 20, v)
    z.tooltip(v, v, "tip")
    z.label(v, v, INT_MAX, INT_MAX, "label", 0xFF202020, 0xFFFFFFFF)
    z.separator(v, 5, INT_MAX)
    z.v_separator(5, v, INT_MAX)
    z.tab_bar(v, v, INT_MAX, many, v)
    z.tab_bar(v, 10, 1000, many, v)
    assert z.tab_panel(v, 50, INT_MAX, INT_MAX, many, v)[0] in (0, 49)
    z.collapsible(v, v, INT_MAX, "title", True)


def test_huge_sizes_draw_what_is_visible(z):
    assert z.list_box(-10, -10, INT_MAX, INT_MAX, ["a", "b"], 1, 0) == (False, 1, 0)
    assert z.get_pixel(100, 100) == 0xFF202430 and z.get_pixel(5, 15) == 0xFF3C508C
    z.clear(scenes.BACKGROUND)
    z.label(-10, -10, INT_MAX, INT_MAX, None, 0xFF123456, 0)
    assert z.get_pixel(0, 0) == 0xFF123456 and z.get_pixel(319, 239) == 0xFF123456
    z.clear(scenes.BACKGROUND)
    z.separator(INT_MIN, 0, INT_MAX)       # ends at -2: nothing on the framebuffer
    assert z.get_pixel(0, 0) == scenes.BACKGROUND


@pytest.mark.parametrize("n", [5000, 100000])
def test_thousands_of_items(z, n):
    items = ["item %d" % i for i in range(n)]
    assert z.list_box(0, 0, 100, 100, items, n - 1, n) == (False, n - 1, n - 5)
    assert z.list_box(0, 0, 100, 100, items, 3, -5) == (False, 3, 0)
    assert z.dropdown(0, 0, 100, items, n + 5, True) == (False, n + 5, True)
    assert z.menu(0, 0, items, True) == (-1, True)
    assert z.color_picker(0, 0, [0xFF0000FF] * n, n - 1) == (False, n - 1)
    assert z.tab_bar(-40 * (n // 2), 0, 40 * n, items, n // 2) == (False, n // 2)
    assert z.tab_panel(0, 0, 300, 200, items, INT_MAX) == (n - 1, 4, 30, 292, 166)
    # the first rows of a long list look like those of a short one
    z.clear(scenes.BACKGROUND)
    z.list_box(0, 0, 100, 100, items, 1, 0)
    long_list = pixels(z, 0, 0, 95, 100)
    z.clear(scenes.BACKGROUND)
    z.list_box(0, 0, 100, 100, items[:6], 1, 0)
    assert pixels(z, 0, 0, 95, 100) == long_list
