"""Cave runner: run and jump through the cave, collect the coins, reach the flag.

Left and Right (or A and D) run, Space or Up jumps, Escape leaves. Falling
into a pit or touching spikes sends you back to the start.

What it shows: a sprite sheet drawn by code, pixel by pixel; a tilemap level
loaded from a text file (levels/cave.zdm: open it, the numbers are the tiles);
a camera that scrolls the level; sound effects and music written as WAV
files by this program, then played by the library.

Run it with `python examples/games/cave_runner.py`.
(--frames N stops after N frames, --screenshot FILE saves the last frame.)
"""
import math
import os
import struct
import sys
import wave

import holmvane as hv
from frame_limit import FrameLimit

WIDTH, HEIGHT, TILE = 320, 240, 16
LEVEL = os.path.join(os.path.dirname(os.path.abspath(__file__)), "levels", "cave.zdm")
GRASS, DIRT, BRICK, COIN, SPIKES, FLAG = range(6)   # tile numbers in the level file
SOLID = (GRASS, DIRT, BRICK)
START_X, START_Y = 32, 150


# --- Art: every tile and every frame of the runner is painted by a function
# that gives the colour of pixel (x, y) of a 16x16 square.

def grass(x, y):
    if y < 3 + (x * 7 % 3 == 0):
        return hv.COLOR_RGB(60, 180, 60)
    return dirt(x, y)


def dirt(x, y):
    return hv.COLOR_RGB(110, 70, 40) if (x * 7 + y * 13) % 11 else hv.COLOR_RGB(80, 50, 30)


def brick(x, y):
    mortar = y % 8 == 7 or (x + (y // 8) * 8) % 16 == 15
    return hv.COLOR_RGB(90, 90, 100) if mortar else hv.COLOR_RGB(170, 90, 50)


def coin(x, y):
    d = math.hypot(x - 7.5, y - 7.5)
    if d < 4.5:
        return hv.COLOR_RGB(255, 230, 80) if x < 8 else hv.COLOR_GOLD
    return hv.COLOR_RGB(200, 140, 0) if d < 5.5 else hv.COLOR_TRANSPARENT


def spikes(x, y):
    return hv.COLOR_LIGHT_GRAY if y > 6 and abs(x % 8 - 3.5) < (y - 6) / 2.5 else hv.COLOR_TRANSPARENT


def flag(x, y):
    if x in (3, 4):
        return hv.COLOR_WHITE
    return hv.COLOR_RED if x > 4 and y < 8 and x - 4 < 10 - abs(y - 4) * 2 else hv.COLOR_TRANSPARENT


def runner(frame):
    """The runner's frames: 0 standing, 1 and 2 running, 3 jumping."""
    legs = [(0, 0), (-2, 2), (2, -2), (-3, 3)][frame]

    def paint(x, y):
        if (x - 8) ** 2 + (y - 4) ** 2 <= 9:
            return hv.COLOR_BLACK if (x, y) == (9, 3) else hv.COLOR_RGB(250, 200, 160)
        if 5 <= x <= 10 and 7 <= y <= 11:
            return hv.COLOR_RGB(40, 90, 220)
        if y >= 12 and (5 + legs[0] <= x <= 6 + legs[0] or 9 + legs[1] <= x <= 10 + legs[1]):
            return hv.COLOR_RGB(60, 40, 30)
        return hv.COLOR_TRANSPARENT
    return paint


def make_sheet(z, painters):
    """One sprite holding a row of 16x16 pictures, the nth from painters[n]."""
    sheet = z.create_sprite(TILE * len(painters), TILE)
    for n, paint in enumerate(painters):
        for y in range(TILE):
            for x in range(TILE):
                z.set_sprite_pixel(sheet, n * TILE + x, y, paint(x, y))
    return sheet


# --- Sound: WAV files written with Python's wave module (16-bit mono).

def write_wav(path, notes, rate=22050):
    """notes: (frequency in Hz, seconds) pairs played one after another."""
    samples = bytearray()
    for freq, seconds in notes:
        count = int(rate * seconds)
        for i in range(count):
            fade = 1.0 - i / count                       # each note fades out
            square = 1 if math.sin(2 * math.pi * freq * i / rate) > 0 else -1
            samples += struct.pack("<h", int(6000 * fade * square) if freq else 0)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(bytes(samples))


def make_sounds():
    base = os.environ.get("XDG_DATA_HOME") or os.path.join(os.path.expanduser("~"), ".local", "share")
    folder = os.path.join(base, "holmvane", "cave_runner")
    os.makedirs(folder, exist_ok=True)
    tune = [262, 330, 392, 330, 349, 440, 523, 440, 392, 330, 262, 294, 330, 0, 262, 0]
    sounds = {
        "jump": [(300 + 40 * i, 0.012) for i in range(10)],     # a quick rising sweep
        "coin": [(988, 0.05), (1319, 0.12)],
        "ouch": [(200, 0.1), (150, 0.2)],
        "music": [(f / 2, 0.25) for f in tune],
    }
    paths = {}
    for name, notes in sounds.items():
        paths[name] = os.path.join(folder, name + ".wav")
        if not os.path.exists(paths[name]):
            write_wav(paths[name], notes)
    return paths


# --- The game.

class CaveRunner:
    def __init__(self, z):
        self.z = z
        self.tiles = make_sheet(z, [grass, dirt, brick, coin, spikes, flag])
        self.runner = make_sheet(z, [runner(f) for f in range(4)])
        self.sounds = make_sounds()
        z.play_music(self.sounds["music"], True)
        self.level = -1
        self.coins = 0
        self.restart()

    def restart(self):
        """(Re)loads the level from its file, so every coin is back."""
        if self.level >= 0:
            self.z.free_tilemap(self.level)
        self.level = self.z.load_tilemap(LEVEL, self.tiles)
        self.x, self.y, self.vx, self.vy = START_X, START_Y, 0.0, 0.0
        self.facing_left, self.on_ground, self.steps, self.ticks = False, False, 0, 0

    def tile_at(self, x, y):
        return self.z.get_tile_at_pixel(self.level, int(x), int(y))

    def hits_wall(self, x, y):
        """True when the runner's 10x14 box at (x, y) overlaps a solid tile."""
        return any(self.tile_at(px, py) in SOLID for px in (x + 3, x + 12) for py in (y + 2, y + 8, y + 15))

    def update(self):
        z = self.z
        self.vx = 0.0
        if z.is_key_down(hv.KEY_LEFT) or z.is_key_down(hv.KEY_A):
            self.vx, self.facing_left = -2.0, True
        if z.is_key_down(hv.KEY_RIGHT) or z.is_key_down(hv.KEY_D):
            self.vx, self.facing_left = 2.0, False
        jump = z.is_key_pressed(hv.KEY_SPACE) or z.is_key_pressed(hv.KEY_UP)
        if jump and self.on_ground:
            self.vy = -5.5
            z.play_wav(self.sounds["jump"])
        self.vy = min(self.vy + 0.3, 6.0)              # gravity

        # Move one axis at a time and step back out of walls.
        if not self.hits_wall(self.x + self.vx, self.y):
            self.x = max(0.0, self.x + self.vx)
        self.on_ground = False
        if self.hits_wall(self.x, self.y + self.vy):
            if self.vy > 0:
                self.on_ground = True
                self.y = (int(self.y + self.vy + 15) // TILE) * TILE - 16
            self.vy = 0.0
        else:
            self.y += self.vy
        self.steps += 1 if self.vx else 0
        self.ticks += 1

        # What the runner touches: coins, spikes, the flag, or the pit.
        cx, cy = self.x + 8, self.y + 8
        touched = self.tile_at(cx, cy)
        if touched == COIN:
            z.set_tile(self.level, z.world_to_tile_col(self.level, int(cx)),
                       z.world_to_tile_row(self.level, int(cy)), -1)
            self.coins += 1
            z.play_wav(self.sounds["coin"])
        elif touched == SPIKES or self.y > HEIGHT:
            z.play_wav(self.sounds["ouch"])
            self.restart()
        elif touched == FLAG:
            z.play_beep(880, 300)
            self.restart()

    def draw(self):
        z = self.z
        level_w = z.get_tilemap_cols(self.level) * TILE
        camera = int(min(max(self.x - WIDTH // 3, 0), level_w - WIDTH))
        for band in range(12):                         # the cave's dark background
            z.fill_rect(0, band * 20, WIDTH, 20, hv.COLOR_RGB(20 + band * 4, 20 + band * 3, 40 + band * 5))
        for i in range(8):                             # rocks that scroll slower: depth
            z.fill_circle(i * 90 - camera // 3 % 90, 200, 50, hv.COLOR_RGB(45, 40, 70))
        z.draw_tilemap(self.level, -camera, 0, hv.SPRITE_ALPHA)
        frame = 3 if not self.on_ground else (1 + self.steps // 6 % 2 if self.vx else 0)
        flags = hv.SPRITE_ALPHA | (hv.SPRITE_FLIP_H if self.facing_left else 0)
        z.draw_sprite_frame(self.runner, int(self.x) - camera, int(self.y), TILE, TILE, frame, flags)
        z.draw_sprite_frame(self.tiles, 4, 4, TILE, TILE, COIN, hv.SPRITE_ALPHA)
        z.draw_text(24, 8, "x %d" % self.coins, hv.COLOR_WHITE)
        z.draw_text(WIDTH - 80, 8, "TIME %d" % (self.ticks // 60), hv.COLOR_WHITE)


def main(argv):
    z = hv.Zandrel()
    if z.open(WIDTH, HEIGHT, "Cave runner", center=True, resizable=True) != 0:
        return "could not open a window"
    z.win_resize(WIDTH * 2, HEIGHT * 2)
    z.aspect_lock(True)
    game = CaveRunner(z)
    limit = FrameLimit(argv)
    while not z.is_closed() and not z.is_key_pressed(hv.KEY_ESCAPE) and not limit.reached(z):
        game.update()
        game.draw()
        z.set_title("Cave runner - coins %d" % game.coins)
        z.update()
        z.wait_frame(60)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
