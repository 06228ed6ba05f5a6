"""Step 7: a beep for every coin, a tune for the last one, a WAV when the bat hits."""
from pathlib import Path

import holmvane as hv

import cave

HERE = Path(__file__).parent

game = hv.Zandrel()
game.open(320, 240, "Coin Cave")
tiles, hero = cave.load_sprites(game)
level, coins = cave.load_level(game, tiles)

x, y = cave.START
facing = 0
bat_x, bat_dx = 40, 3
score = 0
while not game.is_closed():
    x, y, facing = cave.move_hero(game, level, x, y, facing)
    for coin in coins[:]:
        if hv.circle_overlap(x + 8, y + 8, 7, coin[0], coin[1], 6):
            coins.remove(coin)
            score += 10
            game.play_beep(1320, 60, volume=400)   # 1320 Hz, 60 ms, 40 % volume
            if not coins:
                game.play_beep(660, 120, repeat=3)       # three short beeps: all found
    bat_x, bat_dx = cave.move_bat(bat_x, bat_dx)
    if hv.rect_overlap(x, y, 16, 16, bat_x, cave.BAT_Y, 24, 9):
        x, y = cave.START
        game.play_wav(HERE / "ouch.wav")           # read once, then kept

    cave.draw_world(game, tiles, level, coins, hero, x, y, facing, bat_x)
    game.fill_rect(0, 0, 320, 16, 0xC0000000)
    game.draw_text_font(6, 0, "Score: %d" % score, hv.COLOR_WHITE, "sans", 14)
    left = "Coins left: %d" % len(coins)
    game.draw_text_font(230, 0, left, hv.COLOR_GOLD, "sans", 12)
    game.update()
    game.wait_frame(60)
