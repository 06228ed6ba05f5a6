"""Breakout: knock out every brick with the ball.

Left and Right (or A and D) move the paddle, Space serves the ball (it also
serves itself after two seconds), Escape leaves. Every brick is worth points
by its row; the best score is kept in a save file between games.

What it shows: shapes (rectangles, circles), the keyboard, beeps made by the
library itself (no sound files), and a high score in a save file.

Run it with `python examples/games/breakout.py`.
(--frames N stops after N frames, --screenshot FILE saves the last frame.)
"""
import os
import sys

import holmvane as hv
from frame_limit import FrameLimit

WIDTH, HEIGHT = 320, 240
PADDLE_W, PADDLE_H, PADDLE_Y = 40, 6, 222
BALL_R = 3
BRICK_W, BRICK_H, BRICK_TOP = 32, 10, 30
ROW_COLORS = [hv.COLOR_RED, hv.COLOR_ORANGE, hv.COLOR_GOLD, hv.COLOR_GREEN, hv.COLOR_SKY_BLUE]
SERVE_AFTER = 120  # frames before the ball serves itself


def save_path():
    """Where the best score is kept: the user's data folder."""
    base = os.environ.get("XDG_DATA_HOME") or os.path.join(os.path.expanduser("~"), ".local", "share")
    os.makedirs(os.path.join(base, "holmvane"), exist_ok=True)
    return os.path.join(base, "holmvane", "breakout.sav")


class Breakout:
    def __init__(self):
        self.best = hv.load_int(save_path(), "best", 0)   # 0 the first time
        self.score = 0
        self.lives = 3
        self.new_level()

    def new_level(self):
        # A brick is a list [x, y, colour, points]; a hit removes it.
        self.bricks = []
        for row, color in enumerate(ROW_COLORS):
            for col in range(WIDTH // BRICK_W):
                points = (len(ROW_COLORS) - row) * 10      # top rows are worth more
                self.bricks.append([col * BRICK_W, BRICK_TOP + row * BRICK_H, color, points])
        self.reset_ball()

    def reset_ball(self):
        self.paddle_x = (WIDTH - PADDLE_W) // 2
        self.ball_x, self.ball_y = WIDTH / 2, PADDLE_Y - BALL_R - 1
        self.speed_x, self.speed_y = 0.0, 0.0     # resting on the paddle
        self.wait = SERVE_AFTER

    def serve(self):
        self.speed_x, self.speed_y = 1.5, -3.0

    def update(self, z):
        """One frame of the game: input, movement, collisions."""
        if z.is_key_down(hv.KEY_LEFT) or z.is_key_down(hv.KEY_A):
            self.paddle_x = max(0, self.paddle_x - 5)
        if z.is_key_down(hv.KEY_RIGHT) or z.is_key_down(hv.KEY_D):
            self.paddle_x = min(WIDTH - PADDLE_W, self.paddle_x + 5)

        if self.speed_y == 0:                     # still on the paddle
            self.ball_x = self.paddle_x + PADDLE_W / 2
            self.wait -= 1
            if z.is_key_pressed(hv.KEY_SPACE) or self.wait <= 0:
                self.serve()
            return

        self.ball_x += self.speed_x
        self.ball_y += self.speed_y
        # Walls: bounce off the left, right and top edges.
        if self.ball_x < BALL_R or self.ball_x > WIDTH - BALL_R:
            self.speed_x = -self.speed_x
            self.ball_x = min(max(self.ball_x, BALL_R), WIDTH - BALL_R)
            z.play_beep(220, 30)
        if self.ball_y < BALL_R:
            self.speed_y = abs(self.speed_y)
            z.play_beep(220, 30)

        # The paddle: where the ball lands decides its new direction.
        ball = (int(self.ball_x) - BALL_R, int(self.ball_y) - BALL_R, BALL_R * 2, BALL_R * 2)
        if self.speed_y > 0 and hv.rect_overlap(*ball, self.paddle_x, PADDLE_Y, PADDLE_W, PADDLE_H):
            offset = (self.ball_x - (self.paddle_x + PADDLE_W / 2)) / (PADDLE_W / 2)   # -1 ... 1
            self.speed_x = 3.0 * offset
            self.speed_y = -abs(self.speed_y)
            z.play_beep(440, 40)

        # Bricks: the first one the ball touches breaks.
        for brick in self.bricks:
            if hv.rect_overlap(*ball, brick[0], brick[1], BRICK_W, BRICK_H):
                self.bricks.remove(brick)
                self.speed_y = -self.speed_y
                self.score += brick[3]
                z.play_beep(660 + brick[3] * 10, 50)
                break
        if not self.bricks:
            z.play_beep(880, 200)
            self.new_level()

        # Missed it: lose a life; after the last one, start again.
        if self.ball_y > HEIGHT + BALL_R:
            z.play_beep(110, 300)
            self.lives -= 1
            if self.lives == 0:
                self.game_over()
            self.reset_ball()

    def game_over(self):
        self.keep_best()
        self.score, self.lives = 0, 3
        self.new_level()

    def keep_best(self):
        if self.score > self.best:
            self.best = self.score
            hv.save_int(save_path(), "best", self.best)

    def draw(self, z):
        z.clear(0xFF101020)
        for x, y, color, _ in self.bricks:
            z.fill_rect(x + 1, y + 1, BRICK_W - 2, BRICK_H - 2, color)
        z.fill_rect(self.paddle_x, PADDLE_Y, PADDLE_W, PADDLE_H, hv.COLOR_LIGHT_GRAY)
        z.fill_circle(int(self.ball_x), int(self.ball_y), BALL_R, hv.COLOR_WHITE)
        z.draw_text(4, 6, "SCORE %d" % self.score, hv.COLOR_WHITE)
        z.draw_text(120, 6, "BEST %d" % max(self.best, self.score), hv.COLOR_GOLD)
        for i in range(self.lives):                 # one small ball per life
            z.fill_circle(WIDTH - 10 - i * 10, 10, 3, hv.COLOR_PINK)


def main(argv):
    z = hv.Zandrel()
    if z.open(WIDTH, HEIGHT, "Breakout", center=True, resizable=True) != 0:
        return "could not open a window"
    z.win_resize(WIDTH * 2, HEIGHT * 2)         # show the picture at twice its size
    z.aspect_lock(True)
    game = Breakout()
    limit = FrameLimit(argv)
    while not z.is_closed() and not z.is_key_pressed(hv.KEY_ESCAPE) and not limit.reached(z):
        game.update(z)
        game.draw(z)
        z.set_title("Breakout - score %d" % game.score)
        z.update()                               # show the frame, read the keys
        z.wait_frame(60)                         # 60 frames a second
    game.keep_best()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
