"""Lights out: switch every light off.

Clicking a light switches it and its four neighbours (on becomes off, off
becomes on). Turn them all off in as few moves as you can. The panel on the
right starts a new puzzle, picks one from the list and holds the settings:
board size, how scrambled a new board is, the colour of the lights and the
clicking sound. Escape leaves.

What it shows: a game driven by the mouse through widgets (buttons, a list,
tabs, a spinner, a drop-down list, a colour picker, a check box) and
TrueType text, measured to centre it.

Run it with `python examples/games/lights_out.py`.
(--frames N stops after N frames, --screenshot FILE saves the last frame.)
"""
import random
import sys

import holmvane as hv
from frame_limit import FrameLimit

WIDTH, HEIGHT = 320, 240
BOARD_X, BOARD_Y, BOARD_SIZE = 8, 40, 130      # the board's square, in pixels
PANEL_X, PANEL_W = 144, 170
FONT = "sans"                                  # a TrueType font found on the system
LEVELS = ["Easy", "Normal", "Hard"]            # how many random clicks scramble a board
SCRAMBLE = [3, 6, 12]
LIGHT_COLORS = [hv.COLOR_GOLD, hv.COLOR_CYAN, hv.COLOR_PINK, hv.COLOR_GREEN, hv.COLOR_ORANGE]
OFF_COLOR = 0xFF303848


class LightsOut:
    def __init__(self):
        self.size = 5                # cells per side
        self.level = 1               # index into LEVELS
        self.color = 0               # index into LIGHT_COLORS
        self.sound = True
        self.tab = 0                 # the panel's open tab
        self.level_open = False      # the drop-down list is open
        self.puzzle = 0              # selected line of the puzzle list
        self.scroll = 0              # the puzzle list's scroll position
        self.new_puzzle()

    def new_puzzle(self):
        """Starts from a dark board; the scramble clicks are played one by
        one in the first frames, so you can watch the board being mixed."""
        self.lights = [[False] * self.size for _ in range(self.size)]
        dice = random.Random(self.puzzle * 100 + self.size)  # puzzle n is always the same
        self.to_scramble = [(dice.randrange(self.size), dice.randrange(self.size))
                            for _ in range(SCRAMBLE[self.level])]
        self.moves = 0
        self.clock = 0

    def press(self, row, col):
        """Switches a light and its four neighbours."""
        for r, c in ((row, col), (row - 1, col), (row + 1, col), (row, col - 1), (row, col + 1)):
            if 0 <= r < self.size and 0 <= c < self.size:
                self.lights[r][c] = not self.lights[r][c]

    def solved(self):
        return not self.to_scramble and not any(any(row) for row in self.lights)

    def frame(self, z):
        """Draws one frame; the widgets report what the mouse did."""
        self.clock += 1
        if self.to_scramble and self.clock % 6 == 0:
            self.press(*self.to_scramble.pop())

        z.clear(0xFF1A1E26)
        text_w = z.get_text_width_font("Lights out", FONT, 22)
        z.draw_text_font((BOARD_X * 2 + BOARD_SIZE - text_w) // 2, 6, "Lights out", hv.COLOR_WHITE, FONT, 22)
        self.draw_board(z)
        moves = "Moves: %d" % self.moves
        text_w = z.get_text_width_font(moves, FONT, 16)
        z.draw_text_font((BOARD_X * 2 + BOARD_SIZE - text_w) // 2, BOARD_Y + BOARD_SIZE + 16, moves,
                         hv.COLOR_WHITE, FONT, 16)
        self.draw_panel(z)

    def draw_board(self, z):
        cell = BOARD_SIZE // self.size
        light = LIGHT_COLORS[self.color]
        for row in range(self.size):
            for col in range(self.size):
                color = light if self.lights[row][col] else OFF_COLOR
                # Each light is a button: it returns True on the frame it is clicked.
                x, y = BOARD_X + col * cell, BOARD_Y + row * cell
                if z.button(x, y, cell - 4, cell - 4, None, color) and not self.to_scramble and not self.solved():
                    self.press(row, col)
                    self.moves += 1
                    if self.sound:
                        z.play_beep(300 + 60 * row + 20 * col, 40)
        if self.solved():
            message = "Solved in %d moves!" % self.moves
            w = z.get_text_width_font(message, FONT, 16)
            z.fill_rect(BOARD_X, BOARD_Y + BOARD_SIZE // 2 - 16, BOARD_SIZE, 32, 0xC0000000)
            z.draw_text_font(BOARD_X + (BOARD_SIZE - w) // 2, BOARD_Y + BOARD_SIZE // 2 - 10, message,
                             hv.COLOR_GOLD, FONT, 16)

    def draw_panel(self, z):
        # The panel has two tabs; tab_panel tells where the open tab's content goes.
        self.tab, x, y, w, h = z.tab_panel(PANEL_X, 8, PANEL_W, 224, ["Game", "Setup"], self.tab)
        if self.tab == 0:
            if z.button(x + 4, y + 4, w - 8, 22, "New puzzle", 0xFF4060A0):
                self.puzzle += 1
                self.new_puzzle()
            puzzles = ["Puzzle %d" % (n + 1) for n in range(20)]
            changed, self.puzzle, self.scroll = z.list_box(x + 4, y + 34, w - 8, h - 40, puzzles,
                                                           self.puzzle, self.scroll)
            if changed:
                self.new_puzzle()
            return
        z.draw_text(x + 4, y + 6, "Size", hv.COLOR_WHITE)
        changed, self.size = z.spinner(x + 60, y + 2, 80, self.size, 3, 7, 1)
        if changed:
            self.new_puzzle()
        z.draw_text(x + 4, y + 30, "Lights", hv.COLOR_WHITE)
        _, self.color = z.color_picker(x, y + 42, LIGHT_COLORS, self.color)
        _, self.sound = z.checkbox(x + 4, y + 80, "Sound", self.sound)
        z.draw_text(x + 4, y + 106, "Scramble", hv.COLOR_WHITE)
        # Drawn last, so that its open list lies on top of everything else.
        picked, self.level, self.level_open = z.dropdown(x + 4, y + 118, w - 32, LEVELS, self.level,
                                                         self.level_open)
        if picked:
            self.new_puzzle()


def main(argv):
    z = hv.Zandrel()
    if z.open(WIDTH, HEIGHT, "Lights out", center=True, resizable=True) != 0:
        return "could not open a window"
    z.win_resize(WIDTH * 2, HEIGHT * 2)
    z.aspect_lock(True)
    game = LightsOut()
    limit = FrameLimit(argv)
    while not z.is_closed() and not z.is_key_pressed(hv.KEY_ESCAPE) and not limit.reached(z):
        game.frame(z)
        z.set_title("Lights out - moves %d" % game.moves)
        z.update()
        z.wait_frame(60)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
