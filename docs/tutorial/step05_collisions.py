"""Step 5: walls stop the hero, coins are collected, the bat sends you back."""
from pathlib import Path

import holmvane as hv

import cave

HERE = Path(__file__).parent
TILE = 16
WALL, COIN = 0, 1                     # the tiles of cave.make_tiles
SPEED = 2
START = (24, 208)


def take_coins(game, level):
    """Turns the coin tiles of the level into a list of coin centres."""
    coins = []
    for row in range(game.get_tilemap_rows(level)):
        for col in range(game.get_tilemap_cols(level)):
            if game.get_tile(level, col, row) == COIN:
                game.set_tile(level, col, row, -1)
                coins.append((col * TILE + 8, row * TILE + 8))
    return coins


def hits_wall(game, level, x, y):
    """True when a 16x16 box at (x, y) touches a wall tile."""
    corners = [(x, y), (x + 15, y), (x, y + 15), (x + 15, y + 15)]
    return any(game.get_tile_at_pixel(level, cx, cy) == WALL for cx, cy in corners)


def draw_bat(game, x, y):
    game.fill_triangle(x, y + 4, x + 8, y, x + 8, y + 8, hv.COLOR_PURPLE)
    game.fill_triangle(x + 24, y + 4, x + 16, y, x + 16, y + 8, hv.COLOR_PURPLE)
    game.fill_circle(x + 12, y + 5, 5, hv.COLOR_DARK_RED)
    game.set_pixel(x + 10, y + 4, hv.COLOR_YELLOW)
    game.set_pixel(x + 14, y + 4, hv.COLOR_YELLOW)


game = hv.Zandrel()
game.open(320, 240, "Coin Cave")
tiles = cave.make_tiles(game)
hero = game.load_sprite(HERE / "hero.png")
level = game.load_tilemap(HERE / "cave.zdm", tiles)
if hero < 0 or level < 0:
    raise SystemExit("hero.png or cave.zdm could not be read")
coins = take_coins(game, level)

x, y = START
facing = 0
bat_x, bat_dx = 40, 3
score = 0
while not game.is_closed():
    dx = dy = 0
    if game.is_key_down(hv.KEY_LEFT):
        dx, facing = -SPEED, hv.SPRITE_FLIP_H
    if game.is_key_down(hv.KEY_RIGHT):
        dx, facing = SPEED, 0
    if game.is_key_down(hv.KEY_UP):
        dy = -SPEED
    if game.is_key_down(hv.KEY_DOWN):
        dy = SPEED
    # One axis at a time: the hero slides along a wall instead of sticking.
    if not hits_wall(game, level, x + dx, y):
        x += dx
    if not hits_wall(game, level, x, y + dy):
        y += dy

    for coin in coins[:]:             # a copy: we remove from the list while looping
        if hv.circle_overlap(x + 8, y + 8, 7, coin[0], coin[1], 6):
            coins.remove(coin)
            score += 10

    bat_x += bat_dx                   # the bat flies along row 7 and turns at the walls
    if bat_x < 16 or bat_x > 320 - 16 - 24:
        bat_dx = -bat_dx
    if hv.rect_overlap(x, y, 16, 16, bat_x, 116, 24, 9):
        x, y = START

    game.clear(0xFF101828)
    game.draw_tilemap(level, 0, 0)
    for cx, cy in coins:
        game.draw_sprite_frame(tiles, cx - 8, cy - 8, TILE, TILE, COIN)
    draw_bat(game, bat_x, 116)
    game.draw_sprite_ex(hero, x, y, hv.SPRITE_ALPHA | facing)
    game.draw_text(4, 4, "SCORE %d" % score, hv.COLOR_WHITE)
    game.update()
    game.wait_frame(60)
