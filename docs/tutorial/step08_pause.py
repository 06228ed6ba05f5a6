"""Step 8: P pauses the game and opens a menu made of widgets."""
from pathlib import Path

import holmvane as hv

import cave

HERE = Path(__file__).parent


def pause_menu(game, menu):
    """Draws the menu over the frozen game; returns what the player chose."""
    game.fill_rect(0, 0, 320, 240, 0xA0000000)                 # darken the game behind
    game.label(80, 50, 160, 24, "Paused", hv.COLOR_DARK_BLUE, hv.COLOR_WHITE)
    if game.button(100, 84, 120, 24, "Resume", hv.COLOR_DARK_GREEN):
        menu["paused"] = False
    clicked, menu["sound"] = game.checkbox(100, 118, "Sound", menu["sound"])
    game.draw_text(100, 142, "Volume", hv.COLOR_WHITE)
    changed, menu["volume"] = game.slider(100, 154, 120, menu["volume"], 0, 1000)
    if game.button(100, 184, 120, 24, "Quit", hv.COLOR_DARK_RED):
        menu["quit"] = True
    game.set_master_volume(menu["volume"] if menu["sound"] else 0)


game = hv.Zandrel()
game.open(320, 240, "Coin Cave")
tiles, hero = cave.load_sprites(game)
level, coins = cave.load_level(game, tiles)

# Widgets keep no state of their own: the values live here and go in and out each frame.
menu = {"paused": False, "sound": True, "volume": 800, "quit": False}
x, y = cave.START
facing = 0
bat_x, bat_dx = 40, 3
score = 0
while not game.is_closed() and not menu["quit"]:
    if game.is_key_pressed(hv.KEY_P) or game.is_key_pressed(hv.KEY_ESCAPE):
        menu["paused"] = not menu["paused"]
    if not menu["paused"]:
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

    cave.draw_world(game, tiles, level, coins, hero, x, y, facing, bat_x)
    game.fill_rect(0, 0, 320, 16, 0xC0000000)
    game.draw_text_font(6, 0, "Score: %d" % score, hv.COLOR_WHITE, "sans", 14)
    game.draw_text_font(238, 0, "P: pause", hv.COLOR_LIGHT_GRAY, "sans", 12)
    if menu["paused"]:
        pause_menu(game, menu)
    game.update()
    game.wait_frame(60)
