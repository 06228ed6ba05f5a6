"""Step 3: a coin painted by code and a hero loaded from a PNG file."""
from pathlib import Path

import holmvane as hv

HERE = Path(__file__).parent          # hero.png lies next to this program
SPEED = 2


def make_coin(game):
    """A 12x12 coin painted pixel by pixel: a gold disc with a darker rim."""
    coin = game.create_sprite(12, 12)            # starts fully transparent
    for y in range(12):
        for x in range(12):
            d = hv.distance(2 * x + 1, 2 * y + 1, 12, 12) / 2   # from the centre
            if d < 4.5:
                game.set_sprite_pixel(coin, x, y, hv.COLOR_GOLD)
            elif d < 6:
                game.set_sprite_pixel(coin, x, y, hv.COLOR_ORANGE)
    return coin


game = hv.Zandrel()
game.open(320, 240, "Coin Cave")
coin = make_coin(game)
# PNG, JPEG, BMP, ... load the same way; -1 means the file could not be read.
hero = game.load_sprite(HERE / "hero.png")
if hero < 0:
    raise SystemExit("hero.png could not be read")

x, y = 150, 110
facing = 0                            # 0: right, SPRITE_FLIP_H: left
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

    game.clear(hv.COLOR_DARK_BLUE)
    for i in range(5):
        game.draw_sprite(coin, 40 + i * 56, 60)
    # SPRITE_ALPHA blends the PNG's transparent pixels; flags combine with |.
    game.draw_sprite_ex(hero, x, y, hv.SPRITE_ALPHA | facing)
    # The same sprite again, stretched to three times its size.
    game.draw_sprite_scaled(hero, 250, 170, 48, 48, hv.SPRITE_ALPHA)
    game.update()
    game.wait_frame(60)
