"""Step 4: a level from a tilemap file, drawn with tiles painted by code."""
from pathlib import Path

import holmvane as hv

HERE = Path(__file__).parent
TILE = 16
WALL, COIN = 0, 1                     # tile numbers: the tileset's first and second tile
SPEED = 2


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
    """The tileset: tile 0 a brick wall, tile 1 a coin, side by side in one sprite."""
    tiles = game.create_sprite(2 * TILE, TILE)
    for y in range(TILE):
        for x in range(TILE):
            shift = 4 if (y // 4) % 2 else 0          # every other row of bricks is shifted
            mortar = y % 4 == 3 or (x + shift) % 8 == 7
            game.set_sprite_pixel(tiles, x, y, 0xFF5A4A3A if mortar else hv.COLOR_BROWN)
    paint_coin(game, tiles, TILE + 2, 2)
    return tiles


game = hv.Zandrel()
game.open(320, 240, "Coin Cave")
tiles = make_tiles(game)
hero = game.load_sprite(HERE / "hero.png")
level = game.load_tilemap(HERE / "cave.zdm", tiles)   # plain text: open it in an editor
if hero < 0 or level < 0:
    raise SystemExit("hero.png or cave.zdm could not be read")

x, y = 24, 208
facing = 0
while not game.is_closed():
    if game.is_key_down(hv.KEY_LEFT):
        x -= SPEED
        facing = hv.SPRITE_FLIP_H
    if game.is_key_down(hv.KEY_RIGHT):
        x += SPEED
        facing = 0
    if game.is_key_down(hv.KEY_UP):
        y -= SPEED
    if game.is_key_down(hv.KEY_DOWN):
        y += SPEED

    game.clear(0xFF101828)
    game.draw_tilemap(level, 0, 0)            # every tile at once; -1 tiles stay empty
    game.draw_sprite_ex(hero, x, y, hv.SPRITE_ALPHA | facing)
    col = game.world_to_tile_col(level, x + 8)
    row = game.world_to_tile_row(level, y + 8)
    game.draw_text(4, 4, "tile %d,%d" % (col, row), hv.COLOR_WHITE)
    game.update()
    game.wait_frame(60)
