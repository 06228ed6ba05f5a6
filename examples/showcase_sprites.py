"""Showcase scene: sprites and tilemaps.

draw_sprites_scene(z, t) draws one frame for engine `z` at time `t`:
- a level loaded from the tilemap file showcase_level.zdm beside this file,
  scrolled with the arrow keys (it drifts by itself while no arrow is held);
- an animated walker cut from a sprite sheet, colour-keyed, turning round
  (flipped) at the ends of its walk;
- a star that rotates and pulses in size;
- a translucent ghost drawn with per-pixel alpha over everything.

All the art is drawn by this file into sprites, pixel by pixel. Run
`python showcase_sprites.py --write-level` to write the level file again,
or run it without arguments to see the scene alone in a window.
"""
import math
import os
import sys

import holmvane as hv

LEVEL_PATH = os.path.join(os.path.dirname(os.path.abspath(__file__)), "showcase_level.zdm")
TILE = 16
KEY = hv.COLORKEY_DEFAULT  # magenta: the pixels colour-keyed sprites leave out

# Tile numbers of the tileset (4 x 2 tiles of 16 pixels).
GRASS, DIRT, BRICK, WATER, WOOD, LEAVES, FLOWER, CLOUD = range(8)


def level_rows(cols=64, rows=15):
    """The level: hills of grass over dirt, a pond, brick towers, trees,
    flowers and clouds. -1 is sky."""
    grid = [[-1] * cols for _ in range(rows)]
    for c in range(cols):
        ground = 10 + int(round(1.5 * math.sin(c / 5.0) + math.sin(c / 2.3)))
        pond = 28 <= c < 34
        for r in range(ground, rows):
            grid[r][c] = WATER if pond and r <= ground + 1 else (GRASS if r == ground else DIRT)
        if not pond and c % 9 == 4:
            for r in range(ground - 3, ground):
                grid[r][c] = WOOD
            for dc in (-1, 0, 1):
                if 0 <= c + dc < cols:
                    grid[ground - 4][c + dc] = LEAVES
            grid[ground - 5][c] = LEAVES
        elif not pond and c % 13 == 8:
            for r in range(ground - 4, ground):
                grid[r][c] = BRICK
        elif not pond and c % 3 == 1 and grid[ground - 1][c] == -1:
            grid[ground - 1][c] = FLOWER
        if c % 11 == 2:
            grid[2 + c % 3][c] = CLOUD
            if c + 1 < cols:
                grid[2 + c % 3][c + 1] = CLOUD
    return grid


def write_level(path=LEVEL_PATH):
    """Writes the level as a tilemap file through the library itself."""
    z = hv.Zandrel()
    tiles = z.create_sprite(4 * TILE, 2 * TILE)
    grid = level_rows()
    m = z.create_tilemap(len(grid[0]), len(grid), TILE, tiles)
    for r, row in enumerate(grid):
        for c, t in enumerate(row):
            z.set_tile(m, c, r, t)
    return z.save_tilemap(path, m)


def noise(x, y, seed):
    """A small repeatable hash in 0..255 for texture speckles."""
    n = (x * 374761393 + y * 668265263 + seed * 2246822519) & 0xFFFFFFFF
    n = ((n ^ (n >> 13)) * 1274126177) & 0xFFFFFFFF
    return (n >> 16) & 0xFF


def paint_tileset(z):
    """Eight 16 x 16 tiles drawn pixel by pixel."""
    sid = z.create_sprite(4 * TILE, 2 * TILE)

    def rgb(r, g, b):
        return hv.COLOR_RGB(r, g, b)

    for t in range(8):
        ox, oy = (t % 4) * TILE, (t // 4) * TILE
        for y in range(TILE):
            for x in range(TILE):
                v = noise(x + ox, y + oy, t) // 16
                if t == GRASS:
                    c = rgb(60 + v, 170 + v, 60) if y < 5 - (x % 3 == 0) else rgb(120 + v, 84 + v, 50)
                elif t == DIRT:
                    c = rgb(110 + v, 76 + v, 46 + v // 2)
                elif t == BRICK:
                    mortar = y % 8 == 7 or (x + (4 if (y // 8) % 2 else 0)) % 8 == 7
                    c = rgb(200, 200, 190) if mortar else rgb(170 + v, 60 + v, 50)
                elif t == WATER:
                    wave = int(20 * math.sin((x + y * 0.5) / 2.5))
                    c = hv.COLOR_ARGB(200, 40, 110 + wave, 220)
                elif t == WOOD:
                    c = rgb(120 + v, 80, 40) if 4 <= x < 12 else KEY
                elif t == LEAVES:
                    inside = (x - 7.5) ** 2 + (y - 8) ** 2 < 64
                    c = rgb(30 + v * 2, 130 + v * 3, 50) if inside else KEY
                elif t == FLOWER:
                    petals = (x - 8) ** 2 + (y - 7) ** 2 < 10
                    stem = x == 8 and y > 8
                    c = rgb(250, 220, 60) if (x, y) == (8, 7) else rgb(240, 90, 160) if petals else (
                        rgb(40, 150, 40) if stem else KEY)
                else:  # CLOUD
                    inside = (x - 8) ** 2 / 64 + (y - 9) ** 2 / 30 < 1 or (x - 6) ** 2 + (y - 6) ** 2 < 14
                    c = hv.COLOR_ARGB(220, 250, 250, 255) if inside else KEY
                z.set_sprite_pixel(sid, ox + x, oy + y, c)
    return sid


def paint_walker(z):
    """A sprite sheet of four 16 x 16 frames of a walking blob on magenta."""
    sid = z.create_sprite(4 * 16, 16)
    for f in range(4):
        bob = (0, -1, 0, 1)[f]
        for y in range(16):
            for x in range(16):
                c = KEY
                if (x - 8) ** 2 + (y - 8 - bob) ** 2 < 30:
                    c = hv.COLOR_RGB(255, 150, 40)
                    if (x, y - bob) in ((10, 6), (11, 6)):
                        c = hv.COLOR_BLACK
                feet = ((5, 9), (9, 5), (6, 10), (10, 6))[f]
                if y >= 13 and (abs(x - feet[0]) <= 1 or abs(x - feet[1]) <= 1):
                    c = hv.COLOR_RGB(120, 60, 20)
                z.set_sprite_pixel(sid, f * 16 + x, y, c)
    return sid


def paint_star(z):
    sid = z.create_sprite(24, 24)
    for y in range(24):
        for x in range(24):
            dx, dy = x - 11.5, y - 11.5
            r = math.hypot(dx, dy)
            edge = 6 + 5 * abs(math.cos(2.5 * math.atan2(dy, dx)))
            z.set_sprite_pixel(sid, x, y, hv.COLOR_RGB(255, 210 - int(r * 6), 40) if r < edge else KEY)
    return sid


def paint_ghost(z):
    """A ghost whose alpha fades toward its edges (per-pixel alpha)."""
    sid = z.create_sprite(32, 32)
    for y in range(32):
        for x in range(32):
            d = math.hypot((x - 15.5) / 15, (y - 13) / 13) if y < 13 else abs(x - 15.5) / 15
            wavy = y < 28 + 3 * math.sin(x / 2.0)
            a = int(max(0.0, 1.0 - d) * 230) if wavy and d < 1 else 0
            eye = (x - 11) ** 2 + (y - 12) ** 2 < 5 or (x - 20) ** 2 + (y - 12) ** 2 < 5
            z.set_sprite_pixel(sid, x, y, hv.COLOR_ARGB(255 if eye and a else a, 40, 40, 80) if eye else
                               hv.COLOR_ARGB(a, 235, 240, 255))
    return sid


class SpriteScene:
    """Sprites and the level, made once per engine."""

    def __init__(self, z):
        self.tiles = paint_tileset(z)
        self.level = z.load_tilemap(LEVEL_PATH, self.tiles)
        if self.level < 0:  # no level file: build the same level in memory
            grid = level_rows()
            self.level = z.create_tilemap(len(grid[0]), len(grid), TILE, self.tiles)
            for r, row in enumerate(grid):
                for c, t in enumerate(row):
                    z.set_tile(self.level, c, r, t)
        self.walker = paint_walker(z)
        self.star = paint_star(z)
        self.ghost = paint_ghost(z)
        self.scroll_x = 0.0
        self.scroll_y = 0.0
        self.last_t = None


_scenes = {}


def draw_sprites_scene(z, t):
    w, h = z.get_width(), z.get_height()
    if w <= 0 or h <= 0:
        return
    scene = _scenes.get(id(z))
    if scene is None:
        scene = _scenes[id(z)] = SpriteScene(z)
    dt = 0.0 if scene.last_t is None else min(0.1, max(0.0, t - scene.last_t))
    scene.last_t = t

    # Scrolling: arrows move the view; without them it drifts to the right.
    world_w = z.get_tilemap_cols(scene.level) * TILE
    world_h = z.get_tilemap_rows(scene.level) * TILE
    dx = (z.is_key_down(hv.KEY_RIGHT) - z.is_key_down(hv.KEY_LEFT)) * 160 * dt
    dy = (z.is_key_down(hv.KEY_DOWN) - z.is_key_down(hv.KEY_UP)) * 160 * dt
    if not (dx or dy or z.is_key_down(hv.KEY_UP) or z.is_key_down(hv.KEY_DOWN)):
        dx = 30 * dt
    scene.scroll_x = (scene.scroll_x + dx) % max(1, world_w - w)
    scene.scroll_y = min(max(scene.scroll_y + dy, 0.0), max(0, world_h - (h - 12)))
    sx, sy = int(scene.scroll_x), int(scene.scroll_y)

    z.clear_clip()
    z.clear(0xFF87CEEB)
    # The sky darkens toward the top.
    for y in range(0, h, 4):
        z.fill_rect(0, y, w, 4, hv.COLOR_ARGB(max(0, 120 - y), 20, 40, 120))
    z.set_clip(0, 0, w, h - 12)
    z.draw_tilemap(scene.level, -sx, -sy, hv.SPRITE_COLORKEY | hv.SPRITE_ALPHA)

    # The walker goes back and forth on the ground line, facing its way.
    span = max(1, w - 80)
    pos = (t * 40) % (2 * span)
    facing_left = pos >= span
    wx = 40 + int(span - (pos - span) if facing_left else pos)
    col = z.world_to_tile_col(scene.level, wx + sx + 8)
    ground = next((r for r in range(z.get_tilemap_rows(scene.level))
                   if z.get_tile(scene.level, col, r) in (GRASS, WATER, BRICK)), 12)
    wy = ground * TILE - sy - 16
    flags = hv.SPRITE_COLORKEY | (hv.SPRITE_FLIP_H if facing_left else 0)
    z.draw_sprite_frame(scene.walker, wx, wy, 16, 16, int(t * 8) % 4, flags)
    z.draw_sprite_frame_scaled(scene.walker, 8, 8, 16, 16, int(t * 6) % 4, 32, 32, hv.SPRITE_COLORKEY)

    # The star spins and breathes.
    size = int(24 + 16 * math.sin(t * 2))
    z.draw_sprite_rotated(scene.star, w - 40, 36, t * 90.0, hv.SPRITE_COLORKEY)
    z.draw_sprite_scaled(scene.star, w - 110 - size // 2, 36 - size // 2, size, size, hv.SPRITE_COLORKEY)

    # The ghost floats over everything, blended by its own alpha.
    gx = int(w / 2 + (w / 3) * math.sin(t * 0.7)) - 16
    gy = int(50 + 20 * math.sin(t * 1.9))
    z.draw_sprite_ex(scene.ghost, gx, gy, hv.SPRITE_ALPHA | (hv.SPRITE_FLIP_H if math.cos(t * 0.7) < 0 else 0))

    z.clear_clip()
    z.draw_text(60, 10, "Arrows scroll the level", hv.COLOR_WHITE)


def main():
    if "--write-level" in sys.argv:
        ok = write_level()
        print(("wrote " if ok else "could not write ") + LEVEL_PATH)
        return 0 if ok else 1
    z = hv.Zandrel()
    if z.open(320, 240, "sprites and tilemaps", center=True) != 0:
        return 1
    while not z.is_closed() and not z.is_key_pressed(hv.KEY_ESCAPE):
        draw_sprites_scene(z, z.get_time())
        z.update()
        z.wait_frame(60)
    return 0


if __name__ == "__main__":
    sys.exit(main())
