"""Catch: move the basket with the arrow keys and catch the falling stars.

A tiny game written so that it can be tested without a window: the rules
live in `Game.step`, which takes the keys as plain True/False values, and the
picture in `Game.draw`. Only the loop in `play` reads the real keyboard. The
tests next to it (test_catch.py) drive the same class frame by frame, and
replay a recorded session through `play`.

Run it with `python examples/testing/catch.py`.
"""
import holmvane as hv

WIDTH, HEIGHT = 160, 120
BASKET_W, BASKET_Y = 24, 108
BASKET_COLOR = hv.COLOR_ORANGE
STAR_COLOR = hv.COLOR_GOLD
SKY_COLOR = hv.COLOR_DARK_BLUE


class Game:
    def __init__(self):
        self.basket_x = (WIDTH - BASKET_W) // 2   # left edge of the basket
        self.star_x, self.star_y = 20, 0          # the falling star
        self.score = 0
        self.missed = 0

    def step(self, left, right):
        """One frame of the rules: move the basket, let the star fall."""
        if left:
            self.basket_x = max(0, self.basket_x - 3)
        if right:
            self.basket_x = min(WIDTH - BASKET_W, self.basket_x + 3)
        self.star_y += 2
        if self.star_y >= BASKET_Y:
            if self.basket_x <= self.star_x < self.basket_x + BASKET_W:
                self.score += 1
            else:
                self.missed += 1
            # The next star falls somewhere else: no randomness, so that a
            # test sees the same game every time.
            self.star_x = (self.star_x * 7 + 37) % (WIDTH - 8) + 4
            self.star_y = 0

    def draw(self, z):
        z.clear(SKY_COLOR)
        z.fill_circle(self.star_x, self.star_y, 3, STAR_COLOR)
        z.fill_rect(self.basket_x, BASKET_Y, BASKET_W, 6, BASKET_COLOR)
        z.draw_text(4, 4, "SCORE %d" % self.score, hv.COLOR_WHITE)


def play(z):
    """The game loop, until the window closes; returns the game. A test
    replaying a recorded session runs this same loop (test_catch.py)."""
    game = Game()
    while not z.is_closed():
        game.step(z.is_key_down(hv.KEY_LEFT), z.is_key_down(hv.KEY_RIGHT))
        game.draw(z)
        z.update()
        z.wait_frame(60)
    return game


def main():
    z = hv.Zandrel()
    if z.open(WIDTH, HEIGHT, "Catch", center=True) != 0:
        print("could not open a window")
        return 1
    z.win_resize(WIDTH * 4, HEIGHT * 4)
    play(z)
    return 0


if __name__ == "__main__":
    raise SystemExit(main())
