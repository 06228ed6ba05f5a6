"""The pieces of Coin Cave that the steps share: the tiles painted by code
(from step 4 on) and the level, movement and drawing of step 5 (from step 6
on), so that each step shows only what it adds. Import it with `import cave`."""
from pathlib import Path

import holmvane as hv

HERE = Path(__file__).parent
TILE = 16
WALL, COIN = 0, 1
SPEED = 2
START = (24, 208)
BAT_Y = 116


# --8<-- [start:tiles]
def paint_coin(game, sprite, left, top):
    """A 12x12 gold coin painted into a sprite at (left, top)."""
    for y in range(12):
        for x in range(12):
            d = hv.distance(2 * x + 1, 2 * y + 1, 12, 12) / 2
            if d < 4.5:
                game.set_sprite_pixel(sprite, left + x, top + y, hv.COLOR_GOLD)
            elif d < 6:
                game.set_sprite_pixel(sprite, left + x, top + y, hv.COLOR_ORANGE)


def make_tiles(game):
    """The tileset: tile 0 a brick wall, tile 1 a coin."""
    tiles = game.create_sprite(2 * TILE, TILE)
    for y in range(TILE):
        for x in range(TILE):
            shift = 4 if (y // 4) % 2 else 0
            mortar = y % 4 == 3 or (x + shift) % 8 == 7
            game.set_sprite_pixel(tiles, x, y, 0xFF5A4A3A if mortar else hv.COLOR_BROWN)
    paint_coin(game, tiles, TILE + 2, 2)
    return tiles
# --8<-- [end:tiles]


def load_sprites(game):
    """The tileset and the hero; stops the program when hero.png is missing."""
    hero = game.load_sprite(HERE / "hero.png")
    if hero < 0:
        raise SystemExit("hero.png could not be read")
    return make_tiles(game), hero


def load_level(game, tiles):
    """A fresh copy of the level and the list of its coin centres."""
    level = game.load_tilemap(HERE / "cave.zdm", tiles)
    if level < 0:
        raise SystemExit("cave.zdm could not be read")
    coins = []
    for row in range(game.get_tilemap_rows(level)):
        for col in range(game.get_tilemap_cols(level)):
            if game.get_tile(level, col, row) == COIN:
                game.set_tile(level, col, row, -1)
                coins.append((col * TILE + 8, row * TILE + 8))
    return level, coins


def hits_wall(game, level, x, y):
    """True when a 16x16 box at (x, y) touches a wall tile."""
    corners = [(x, y), (x + 15, y), (x, y + 15), (x + 15, y + 15)]
    return any(game.get_tile_at_pixel(level, cx, cy) == WALL for cx, cy in corners)


def move_hero(game, level, x, y, facing):
    """The hero's new place and facing after this frame's arrow keys."""
    dx = dy = 0
    if game.is_key_down(hv.KEY_LEFT):
        dx, facing = -SPEED, hv.SPRITE_FLIP_H
    if game.is_key_down(hv.KEY_RIGHT):
        dx, facing = SPEED, 0
    if game.is_key_down(hv.KEY_UP):
        dy = -SPEED
    if game.is_key_down(hv.KEY_DOWN):
        dy = SPEED
    if not hits_wall(game, level, x + dx, y):
        x += dx
    if not hits_wall(game, level, x, y + dy):
        y += dy
    return x, y, facing


def move_bat(bat_x, bat_dx):
    """The bat flies along row 7 and turns at the walls."""
    bat_x += bat_dx
    if bat_x < TILE or bat_x > 320 - TILE - 24:
        bat_dx = -bat_dx
    return bat_x, bat_dx


def draw_bat(game, x, y):
    game.fill_triangle(x, y + 4, x + 8, y, x + 8, y + 8, hv.COLOR_PURPLE)
    game.fill_triangle(x + 24, y + 4, x + 16, y, x + 16, y + 8, hv.COLOR_PURPLE)
    game.fill_circle(x + 12, y + 5, 5, hv.COLOR_DARK_RED)
    game.set_pixel(x + 10, y + 4, hv.COLOR_YELLOW)
    game.set_pixel(x + 14, y + 4, hv.COLOR_YELLOW)


def draw_world(game, tiles, level, coins, hero, x, y, facing, bat_x):
    """The cave, its coins, the bat and the hero."""
    game.clear(0xFF101828)
    game.draw_tilemap(level, 0, 0)
    for cx, cy in coins:
        game.draw_sprite_frame(tiles, cx - 8, cy - 8, TILE, TILE, COIN)
    draw_bat(game, bat_x, BAT_Y)
    game.draw_sprite_ex(hero, x, y, hv.SPRITE_ALPHA | facing)
