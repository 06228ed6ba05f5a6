"""Step 4: a level from a tilemap file, drawn with tiles painted by code."""
from pathlib import Path

import holmvane as hv

import cave                           # cave.py, next to this file: paints the tiles

HERE = Path(__file__).parent
SPEED = 2

game = hv.Zandrel()
game.open(320, 240, "Coin Cave")
tiles = cave.make_tiles(game)                     # tile 0 a brick wall, tile 1 a coin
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
