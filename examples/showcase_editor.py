"""Showcase scene: a small tabbed editor built from the widgets.

draw_editor_scene(z, t) draws one frame for engine `z` at time `t`:
- a tab panel with three pages: Ship, Levels and Options;
- Ship: a colour picker that recolours the body of a ship sprite, and a
  collapsible section with its details;
- Levels: a scrolling list of levels (mouse wheel, click to select) and a
  difficulty drop-down drawn last, so its open list lies on top;
- Options: collapsible sections with labels and separators;
- tooltips over the controls while the mouse rests on them;
- a right-click context menu, drawn over everything.

Every value the widgets show lives in EDITOR below, passed in each frame
and taken back from the results. Run this file alone to try the scene.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import holmvane as hv  # noqa: E402

BACKGROUND = 0xFF101828
TEXT = 0xFFC8D0E0
PAGES = ["Ship", "Levels", "Options"]
SWATCHES = [0xFFE04040, 0xFFFF8800, 0xFFFFD700, 0xFF40C060, 0xFF40C0C0, 0xFF4080FF, 0xFF8800FF, 0xFFFF88CC,
            0xFFFFFFFF, 0xFFB0B0B0, 0xFF707070, 0xFF8B4513, 0x80FFFFFF, 0x8040C060, 0x80E04040, 0xFF000000]
LEVELS = ["%02d  %s" % (i + 1, name) for i, name in enumerate(
    ["Meadow", "Caves", "Old mill", "Harbour", "Cliffs", "Storm", "Lighthouse", "Marsh", "Ruins", "Glacier",
     "Volcano", "Sky docks", "Moon base", "The end"])]
DIFFICULTY = ["Easy", "Normal", "Hard", "Nightmare"]
MENU = ["Reset colour", "Next page", "Open all sections", "Close all sections"]

EDITOR = dict(page=0, color=5, level=0, scroll=0, difficulty=1, difficulty_open=False, details=True,
              audio=True, video=False, menu_open=False, menu_at=(0, 0), last_choice="")


def _inside(z, x, y, w, h):
    mx, my = z.get_mouse_x(), z.get_mouse_y()
    return x <= mx < x + w and y <= my < y + h


# The ship sprite, 16 x 16: B is the body, which the colour picker paints;
# the other letters keep their colours and "." stays transparent.
SHIP = [
    ".......BB.......",
    "......BBBB......",
    "......BwwB......",
    ".....BBwwBB.....",
    ".....BBBBBB.....",
    "....BBBBBBBB....",
    "....BBBddBBB....",
    "...BBBBddBBBB...",
    "..BBBBBBBBBBBB..",
    ".BBBBBBBBBBBBBB.",
    "BBBBddBBBBddBBBB",
    "BBB..dBBBBd..BBB",
    "BB....BBBB....BB",
    "......dddd......",
    "......f..f......",
    ".....ff..ff.....",
]
TRIM = {".": 0x00000000, "w": 0xFFE8F0FF, "d": 0xFF203048, "f": 0xFFFFB040}


def _ship_sprite(z, color):
    """The ship sprite of engine `z`, its body painted `color`: made on the
    first call, repainted pixel by pixel whenever the colour changes."""
    s = EDITOR
    if s.get("sprite_of") != id(z):
        s["sprite_of"], s["sprite"], s["painted"] = id(z), z.create_sprite(16, 16), None
    if s["sprite"] >= 0 and s["painted"] != color:
        for y, row in enumerate(SHIP):
            for x, ch in enumerate(row):
                z.set_sprite_pixel(s["sprite"], x, y, color if ch == "B" else TRIM[ch])
        s["painted"] = color
    return s["sprite"]


def _draw_ship(z, x, y, color, t):
    """The ship sprite at four times its size, bobbing; translucent body
    colours blend with what lies behind."""
    sprite = _ship_sprite(z, color)
    z.draw_sprite_scaled(sprite, x, y + int(2 * ((t * 2) % 2 > 1)), 64, 64, hv.SPRITE_ALPHA)


def _ship_page(z, s, x, y, w, h, t, tips):
    changed, s["color"] = z.color_picker(x, y, SWATCHES, s["color"])
    if _inside(z, x, y, 162, 42):
        tips.append("Pick the ship's colour")
    color = SWATCHES[s["color"]] if 0 <= s["color"] < len(SWATCHES) else 0xFFFFFFFF
    _draw_ship(z, x + w - 68, y, color, t)
    clicked, s["details"] = z.collapsible(x, y + 50, 170, "Details", s["details"])
    if _inside(z, x, y + 50, 170, 22):
        tips.append("Click to fold")
    if s["details"]:
        z.label(x, y + 76, 80, 18, "Speed 7", 0xFF203060, 0xFFFFFF00)
        z.label(x + 88, y + 76, 82, 18, "Armour 3", 0xFF203060, 0xFFFFFF00)
        z.draw_text(x, y + 100, "colour #%08X" % color, TEXT)


def _levels_page(z, s, x, y, w, h, tips):
    lw, lh = 150, min(h - 4, 140)
    _, s["level"], s["scroll"] = z.list_box(x, y, lw, lh, LEVELS, s["level"], s["scroll"])
    if _inside(z, x, y, lw, lh):
        tips.append("Wheel scrolls, click selects")
    z.v_separator(x + lw + 6, y, lh)
    dx = x + lw + 14
    z.draw_text(dx, y, "Selected:", TEXT)
    if 0 <= s["level"] < len(LEVELS):
        z.draw_text(dx, y + 12, LEVELS[s["level"]][4:], 0xFFFFFFFF)
    z.draw_text(dx, y + 32, "Difficulty", TEXT)
    # Drawn last on the page, so its open list covers what lies below.
    _, s["difficulty"], s["difficulty_open"] = z.dropdown(dx, y + 44, w - lw - 14, DIFFICULTY, s["difficulty"],
                                                          s["difficulty_open"])
    if _inside(z, dx, y + 44, w - lw - 14, 24) and not s["difficulty_open"]:
        tips.append("How hard the levels are")


def _options_page(z, s, x, y, w, tips):
    _, s["audio"] = z.collapsible(x, y, w, "Audio", s["audio"])
    y += 24
    if s["audio"]:
        z.label(x + 8, y, 90, 16, "Music 80%", 0xFF2A3A30, 0xFFB0FFB0)
        z.label(x + 104, y, 90, 16, "Sound 60%", 0xFF2A3A30, 0xFFB0FFB0)
        z.separator(x, y + 22, w)
        y += 28
    _, s["video"] = z.collapsible(x, y, w, "Video", s["video"])
    if _inside(z, x, y, w, 22):
        tips.append("Video settings")
    y += 24
    if s["video"]:
        z.label(x + 8, y, 120, 16, "Scale 2x", 0xFF3A2A30, 0xFFFFC0C0)
        z.label(x + 134, y, 120, 16, "Vsync on", 0xFF3A2A30, 0xFFFFC0C0)


def _context_menu(z, s):
    """Right-click opens it where the mouse is; a left press anywhere closes it."""
    if z.is_mouse_pressed(hv.MOUSE_RIGHT):
        s["menu_open"], s["menu_at"] = True, (z.get_mouse_x(), z.get_mouse_y())
    chosen, s["menu_open"] = z.menu(*s["menu_at"], MENU, s["menu_open"])
    if chosen == 0:
        s["color"] = 5
    elif chosen == 1:
        s["page"] = (s["page"] + 1) % len(PAGES)
    elif chosen in (2, 3):
        s["details"] = s["audio"] = s["video"] = chosen == 2
    if chosen >= 0:
        s["last_choice"] = MENU[chosen]


def draw_editor_scene(z, t):
    s = EDITOR
    width, height = z.get_width(), z.get_height()
    if width <= 0 or height <= 0:
        return
    z.clear_clip()
    z.clear(BACKGROUND)
    ph = height - 14
    s["page"], cx, cy, cw, ch = z.tab_panel(0, 0, width, ph, PAGES, s["page"])
    tips = []
    for i in range(len(PAGES)):
        if _inside(z, i * (width // len(PAGES)), 0, width // len(PAGES), 26):
            tips.append("Page: " + PAGES[i])
    if s["page"] == 0:
        _ship_page(z, s, cx, cy, cw, ch, t, tips)
    elif s["page"] == 1:
        _levels_page(z, s, cx, cy, cw, ch, tips)
    else:
        _options_page(z, s, cx, cy, cw, tips)
    z.draw_text(cx, ph - 12, ("right-click: menu  " + s["last_choice"])[:38], 0xFF8890A8)
    _context_menu(z, s)
    # SDL reports the mouse at 0,0 until it first comes over the window: no
    # tooltip for a mouse that is not there yet.
    if tips and not s["menu_open"] and (z.get_mouse_x(), z.get_mouse_y()) != (0, 0):
        z.tooltip(z.get_mouse_x() + 10, z.get_mouse_y() + 14, tips[-1])


if __name__ == "__main__":
    from scene_runner import run_scene
    sys.exit(run_scene(draw_editor_scene, "Tabbed editor"))
