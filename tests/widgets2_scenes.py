"""The looks of the list, picker, label and tab widgets, one small scene per
look, rendered headless at 320x240. tests/test_widgets2.py compares each
with its golden PNG in tests/golden/; scripts/update_widgets2_goldens.py
(re)writes those PNGs, and nothing else does.

A scene is (name, mouse, draw): the mouse is moved to `mouse` (window and
framebuffer are the same size) and an `update` taken before `draw(z)` runs
on a cleared framebuffer. No button is down in any of them.
"""
import os
import tempfile

from PIL import Image

import sdl_peek

GOLDEN_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "golden")
SIZE = (320, 240)
BACKGROUND = 0xFF101418
AWAY = (319, 239)  # a corner no scene puts a widget under

FRUIT = ["Apple", "Banana", "Cherry"]
TEN = ["Item %d" % i for i in range(10)]
MENU = ["Cut", "Copy", "Paste", "Delete"]
SWATCHES = [0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00, 0xFF00FFFF, 0xFFFF00FF, 0xFFFFFFFF, 0xFF000000,
            0x80FF8000, 0x40FFFFFF, 0xFF888888, 0x00123456]
TABS = ["General", "Sprites", "Sound"]


def clipped(x, y, w, h, draw):
    def run(z):
        z.set_clip(x, y, w, h)
        draw(z)
        z.clear_clip()
    return run


SCENES = [
    # drop-down: closed, hovered, open, rows under the mouse, selection out of range, clipped
    ("dropdown_closed", AWAY, lambda z: z.dropdown(20, 20, 120, FRUIT, 1, False)),
    ("dropdown_closed_hover", (40, 30), lambda z: z.dropdown(20, 20, 120, FRUIT, 1, False)),
    ("dropdown_open", AWAY, lambda z: z.dropdown(20, 20, 120, FRUIT, 1, True)),
    ("dropdown_open_hover_item", (60, 20 + 25 + 36 + 5), lambda z: z.dropdown(20, 20, 120, FRUIT, 1, True)),
    ("dropdown_open_hover_selected", (60, 20 + 25 + 18 + 5), lambda z: z.dropdown(20, 20, 120, FRUIT, 1, True)),
    ("dropdown_open_hover_header", (40, 30), lambda z: z.dropdown(20, 20, 120, FRUIT, 7, True)),
    ("dropdown_clipped", AWAY, clipped(0, 0, 90, 60, lambda z: z.dropdown(20, 20, 120, FRUIT, -3, True))),
    # list box: plain, hovered, scrolled with the thumb at the end, short box, clipped
    ("list_box", AWAY, lambda z: z.list_box(10, 10, 150, 100, TEN, 2, 0)),
    ("list_box_hover", (50, 10 + 20 * 3 + 4), lambda z: z.list_box(10, 10, 150, 100, TEN, 2, 0)),
    ("list_box_hover_selected", (50, 10 + 20 * 2 + 4), lambda z: z.list_box(10, 10, 150, 100, TEN, 2, 0)),
    ("list_box_scrolled", AWAY, lambda z: z.list_box(10, 10, 150, 100, TEN, 7, 5)),
    ("list_box_scroll_clamped", AWAY, lambda z: z.list_box(10, 10, 150, 100, TEN, 99, 2 ** 31 - 1)),
    ("list_box_short", AWAY, lambda z: z.list_box(10, 10, 150, 15, TEN, 0, 0)),
    ("list_box_fits", AWAY, lambda z: z.list_box(10, 10, 150, 100, FRUIT + [None, ""], 0, 0)),
    ("list_box_clipped", (40, 30), clipped(20, 20, 100, 50, lambda z: z.list_box(10, 10, 150, 100, TEN, 1, 1))),
    # menu: placed in the middle and near each edge, a hovered row, clipped
    ("menu", AWAY, lambda z: z.menu(100, 50, MENU, True)),
    ("menu_hover", (120, 50 + 4 + 22 + 10), lambda z: z.menu(100, 50, MENU, True)),
    ("menu_right_edge", AWAY, lambda z: z.menu(300, 50, MENU, True)),
    ("menu_bottom_edge", AWAY, lambda z: z.menu(100, 230, MENU, True)),
    ("menu_bottom_right", AWAY, lambda z: z.menu(319, 239, MENU + ["A much longer item"], True)),
    ("menu_top_left", AWAY, lambda z: z.menu(-40, -40, MENU, True)),
    ("menu_clipped", (130, 80), clipped(110, 60, 60, 40, lambda z: z.menu(100, 50, MENU, True))),
    # colour picker: selected and hovered swatches, translucent colours, selection out of range
    ("color_picker", (10 + 2 + 20 * 5 + 9, 10 + 2 + 9), lambda z: z.color_picker(10, 10, SWATCHES, 3)),
    ("color_picker_hover_selected", (10 + 2 + 20 * 3 + 9, 10 + 2 + 9), lambda z: z.color_picker(10, 10, SWATCHES, 3)),
    ("color_picker_none_selected", AWAY, lambda z: z.color_picker(200, 150, SWATCHES[:8], 8)),
    ("color_picker_clipped", AWAY, clipped(0, 0, 60, 25, lambda z: z.color_picker(10, 10, SWATCHES, 9))),
    # tooltip: plain, two lines, near the right and bottom edges and the corner
    ("tooltip", AWAY, lambda z: z.tooltip(20, 20, "Hello")),
    ("tooltip_two_lines", AWAY, lambda z: z.tooltip(20, 20, "Save\nCtrl+S")),
    ("tooltip_right_edge", AWAY, lambda z: z.tooltip(300, 20, "Right edge")),
    ("tooltip_bottom_edge", AWAY, lambda z: z.tooltip(20, 230, "Bottom edge")),
    ("tooltip_corner", AWAY, lambda z: z.tooltip(319, 239, "Corner")),
    ("tooltip_too_wide", AWAY, lambda z: z.tooltip(100, 100, "W" * 50)),
    # labels and separators
    ("labels", AWAY, lambda z: (z.label(10, 10, 100, 20, "Score", 0xFF203060, 0xFFFFFF00),
                                z.label(10, 40, 40, 14, "Too wide for it", 0xFF000000, 0xFFFFFFFF),
                                z.label(10, 70, 80, 30, None, 0x80FF0000, 0xFFFFFFFF),
                                z.label(10, 110, 1, 1, "x", 0x80FFFFFF, 0xFFFFFFFF),
                                z.label(120, 10, 120, 40, "Two\nlines", 0xFF333333, 0xFF88FF88))),
    ("separators", AWAY, lambda z: (z.separator(10, 10, 200), z.v_separator(10, 20, 100),
                                    z.separator(-5, 200, 1000), z.v_separator(310, -5, 1000))),
    # tab bar: selected, hovered, selection out of range, overflowing tabs, long texts
    ("tab_bar", AWAY, lambda z: z.tab_bar(10, 10, 300, TABS, 0)),
    ("tab_bar_hover", (160, 20), lambda z: z.tab_bar(10, 10, 300, TABS, 0)),
    ("tab_bar_hover_selected", (40, 20), lambda z: z.tab_bar(10, 10, 300, TABS, 0)),
    ("tab_bar_out_of_range", AWAY, lambda z: z.tab_bar(10, 10, 100, ["A", "B"], 7)),
    ("tab_bar_overflow", AWAY, lambda z: z.tab_bar(10, 10, 100, ["One", "Two", "Three", "Four"], 1)),
    ("tab_bar_long_text", AWAY, lambda z: z.tab_bar(10, 10, 200, ["A very long tab text", "B\nC\nD\nE"], 1)),
    # tab panel: selected, hovered, clamped selection, clipped
    ("tab_panel", AWAY, lambda z: z.tab_panel(10, 10, 300, 200, TABS, 1)),
    ("tab_panel_hover", (40, 20), lambda z: z.tab_panel(10, 10, 300, 200, TABS, 1)),
    ("tab_panel_clamped", AWAY, lambda z: z.tab_panel(10, 10, 300, 200, TABS, 5)),
    ("tab_panel_clipped", AWAY, clipped(50, 5, 100, 60, lambda z: z.tab_panel(10, 10, 300, 200, TABS, 0))),
    ("tab_panel_small", AWAY, lambda z: z.tab_panel(10, 10, 60, 20, TABS, 2)),
    # collapsible headers: closed, open, hovered, without title
    ("collapsible", AWAY, lambda z: (z.collapsible(10, 10, 200, "Closed", False),
                                     z.collapsible(10, 40, 200, "Open", True),
                                     z.collapsible(10, 70, 200, None, False),
                                     z.collapsible(10, 100, 10, "Narrow", True))),
    ("collapsible_hover", (50, 20), lambda z: z.collapsible(10, 10, 200, "Hovered", False)),
]


def render(z, window, mouse, draw):
    """Runs one scene on an open 320x240 engine and returns its picture."""
    sdl_peek.warp_mouse(window, *mouse)
    z.update()
    z.clear_clip()
    z.clear(BACKGROUND)
    draw(z)
    return picture(z)


def picture(z):
    """The framebuffer as an RGB image, read through a screenshot (alpha is
    not part of the look)."""
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "shot.bmp")
        z.screenshot(path)
        with Image.open(path) as shot:
            return shot.convert("RGB")


def golden_path(name):
    return os.path.join(GOLDEN_DIR, "widgets2_%s.png" % name)
