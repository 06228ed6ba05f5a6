"""Step 9: a 30-second round, and the best score kept in a save file."""
from pathlib import Path

import holmvane as hv

import cave

HERE = Path(__file__).parent
SAVE_FILE = HERE / "coin_cave.sav"    # a small text file next to the game
ROUND = 30.0                          # seconds

game = hv.Zandrel()
game.open(320, 240, "Coin Cave")
tiles, hero = cave.load_sprites(game)
best = hv.load_int(SAVE_FILE, "best", 0)   # 0 the first time: no file yet


def new_round():
    level, coins = cave.load_level(game, tiles)
    return level, coins, cave.START, 0, 0, ROUND


level, coins, (x, y), facing, score, time_left = new_round()
bat_x, bat_dx = 40, 3
over = False
while not game.is_closed():
    if not over:
        time_left -= game.get_delta_time()        # seconds the last frame took
        x, y, facing = cave.move_hero(game, level, x, y, facing)
        for coin in coins[:]:
            if hv.circle_overlap(x + 8, y + 8, 7, coin[0], coin[1], 6):
                coins.remove(coin)
                score += 10
                game.play_beep(1320, 60, volume=400)
        bat_x, bat_dx = cave.move_bat(bat_x, bat_dx)
        if hv.rect_overlap(x, y, 16, 16, bat_x, cave.BAT_Y, 24, 9):
            x, y = cave.START
            game.play_wav(HERE / "ouch.wav")
        if time_left <= 0 or not coins:
            over = True
            score += int(max(time_left, 0)) * 5   # a bonus for the seconds left
            if score > best:
                best = score
                hv.save_int(SAVE_FILE, "best", best)   # True when saved
    elif game.is_key_pressed(hv.KEY_ENTER):
        game.free_tilemap(level)
        level, coins, (x, y), facing, score, time_left = new_round()
        over = False

    cave.draw_world(game, tiles, level, coins, hero, x, y, facing, bat_x)
    game.fill_rect(0, 0, 320, 16, 0xC0000000)
    game.draw_text_font(6, 0, "Score: %d" % score, hv.COLOR_WHITE, "sans", 14)
    game.draw_text_font(120, 0, "Best: %d" % best, hv.COLOR_GOLD, "sans", 14)
    clock = "Time: %d" % max(time_left, 0)
    game.draw_text_font(250, 0, clock, hv.COLOR_WHITE, "sans", 14)
    if over:
        game.label(60, 90, 200, 50, "Round over! Enter: again",
                   hv.COLOR_DARK_BLUE, hv.COLOR_WHITE)
    game.update()
    game.wait_frame(60)
