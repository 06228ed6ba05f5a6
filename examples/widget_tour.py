"""Every widget in one window, written with type hints.

Widgets are drawn anew every frame; each one takes the state it shows (a
checked flag, a value, a selection, a text) and returns it updated, so the
program keeps that state itself, here in one dataclass. Type checkers know
every result's shape from the library's stub: `mypy --strict` passes on this
file.

Run it with `python examples/widget_tour.py [--frames N]`.
"""
import sys
from dataclasses import dataclass, field

import holmvane as hv

ITEMS = ["Knight", "Archer", "Wizard", "Thief"]
TABS = ["Sound", "Looks", "About"]
SWATCHES = [hv.COLOR_RED, hv.COLOR_ORANGE, hv.COLOR_GOLD, hv.COLOR_GREEN,
            hv.COLOR_SKY_BLUE, hv.COLOR_BLUE, hv.COLOR_PURPLE, hv.COLOR_PINK]


@dataclass
class State:
    clicks: int = 0
    music: bool = True
    difficulty: int = 1
    turbo: bool = False
    volume: int = 70
    lives: int = 3
    name: str = "Ada"
    name_focused: bool = False
    hero: int = 0
    hero_open: bool = False
    tab: int = 0
    page: int = 0
    level: int = 0
    level_scroll: int = 0
    details_open: bool = True
    color: int = 4
    balance: int = 50
    menu_open: bool = False
    last_pick: str = "-"
    log: list[str] = field(default_factory=list)


def make_icon(z: hv.Zandrel) -> int:
    """A 16x16 gold coin drawn pixel by pixel into a sprite, for the image button."""
    icon = z.create_sprite(16, 16)
    for y in range(16):
        for x in range(16):
            if (x - 7.5) ** 2 + (y - 7.5) ** 2 < 36:
                z.set_sprite_pixel(icon, x, y, hv.COLOR_GOLD)
    return icon


def draw(z: hv.Zandrel, s: State, icon: int) -> None:
    z.clear(0xFF20242C if s.page == 0 else 0xFF0C0E14)
    if z.button(8, 8, 64, 20, "Click", 0xFF4060A0):
        s.clicks += 1
    if z.image_button(76, 8, 24, 20, icon, 0xFF4060A0):
        s.clicks += 10
    z.label(104, 8, 26, 20, "%d" % s.clicks, 0xFF303848, hv.COLOR_WHITE)
    _, s.music = z.checkbox(8, 36, "Music", s.music)
    for i, text in enumerate(["Easy", "Hard"]):
        _, s.difficulty = z.radio_box(8 + 60 * i, 54, text, s.difficulty, i)
    _, s.turbo = z.toggle_button(8, 72, 80, 20, "Turbo", s.turbo, 0xFF806040)
    _, s.volume = z.slider(8, 100, 120, s.volume, 0, 100)
    z.progress_bar(8, 120, 120, 8, s.volume, 100, hv.COLOR_GREEN)
    _, s.lives = z.spinner(8, 134, 80, s.lives, 1, 9, 1)
    _, s.balance = z.knob(100, 134, 28, s.balance, 0, 100)
    z.separator(8, 170, 120)
    changed, s.name, s.name_focused = z.text_input(8, 176, 120, s.name, s.name_focused)
    if changed:
        s.log.append("name " + s.name)
    z.v_separator(136, 8, 220)
    picked, s.hero, s.hero_open = z.dropdown(144, 8, 88, ITEMS, s.hero, s.hero_open)
    if picked:
        s.log.append("hero " + ITEMS[s.hero])
    # Wide enough for "Level 10" beside the scroll bar.
    _, s.level, s.level_scroll = z.list_box(236, 8, 80, 60, ["Level %d" % n for n in range(1, 11)],
                                            s.level, s.level_scroll)
    _, s.page = z.tab_bar(8, 206, 120, ["Day", "Night"], s.page)
    s.tab, cx, cy, cw, ch = z.tab_panel(144, 74, 170, 96, TABS, s.tab)
    z.draw_text(cx + 4, cy + 4, "%s settings" % TABS[s.tab], hv.COLOR_WHITE)
    z.fill_rect(cx + 4, cy + 16, cw - 8, ch - 20, SWATCHES[s.color])
    _, s.details_open = z.collapsible(144, 176, 170, "Colour", s.details_open)
    if s.details_open:
        _, s.color = z.color_picker(144, 196, SWATCHES, s.color)
    if z.is_mouse_pressed(hv.MOUSE_RIGHT):
        s.menu_open = True
    choice, s.menu_open = z.menu(z.get_mouse_x(), z.get_mouse_y(), ["Copy", "Paste", "Delete"], s.menu_open)
    if choice >= 0:
        s.last_pick = ["Copy", "Paste", "Delete"][choice]
    if 8 <= z.get_mouse_x() < 78 and 8 <= z.get_mouse_y() < 28:
        z.tooltip(z.get_mouse_x() + 8, z.get_mouse_y() + 8, "Counts your clicks")


def main(argv: list[str]) -> int:
    frames = int(argv[argv.index("--frames") + 1]) if "--frames" in argv else 0
    z = hv.Zandrel()
    if z.open(320, 240, "Widget tour", center=True, resizable=True) != 0:
        print("could not open a window")
        return 1
    z.win_resize(640, 480)
    z.aspect_lock(True)
    state = State()
    icon = make_icon(z)
    count = 0
    while not z.is_closed() and (not frames or count < frames):
        draw(z, state, icon)
        z.update()
        z.wait_frame(60)
        count += 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
