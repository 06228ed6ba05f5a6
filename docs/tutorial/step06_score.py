"""Step 6: the score in TrueType text, and a message centred on the picture."""
import holmvane as hv

import cave                           # the pieces of steps 4 and 5 (cave.py)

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
    bat_x, bat_dx = cave.move_bat(bat_x, bat_dx)
    if hv.rect_overlap(x, y, 16, 16, bat_x, cave.BAT_Y, 24, 9):
        x, y = cave.START

    cave.draw_world(game, tiles, level, coins, hero, x, y, facing, bat_x)
    game.fill_rect(0, 0, 320, 16, 0xC0000000)      # a see-through bar behind the text
    # A font by name ("sans", "serif", "monospace" or a .ttf file), a size in pixels.
    game.draw_text_font(6, 0, "Score: %d" % score, hv.COLOR_WHITE, "sans", 14)
    left = "Coins left: %d" % len(coins)
    game.draw_text_font(230, 0, left, hv.COLOR_GOLD, "sans", 12)
    if not coins:
        message = "All coins found!"
        width = game.get_text_width_font(message, "serif", 28)   # measure, then centre
        x_centred = (320 - width) // 2
        game.draw_text_font(x_centred, 100, message, hv.COLOR_YELLOW, "serif", 28)
    game.update()
    game.wait_frame(60)
