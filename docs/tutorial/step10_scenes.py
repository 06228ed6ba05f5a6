"""Step 10: the whole game in three scenes: title, play and game over."""
from pathlib import Path

import holmvane as hv

import cave

HERE = Path(__file__).parent
SAVE_FILE = HERE / "coin_cave.sav"
ROUND = 30.0
TITLE, PLAY, GAME_OVER = 0, 1, 2      # scene numbers: any ints you like


class Round:
    """Everything that one round of play changes."""

    def __init__(self, game, tiles):
        self.level, self.coins = cave.load_level(game, tiles)
        self.x, self.y = cave.START
        self.facing = 0
        self.bat_x, self.bat_dx = 40, 3
        self.score = 0
        self.time_left = ROUND
        self.paused = False


def centred(game, y, text, color, size):
    width = game.get_text_width_font(text, "serif", size)
    game.draw_text_font((320 - width) // 2, y, text, color, "serif", size)


def title_scene(game, state):
    game.clear(0xFF101828)
    game.draw_tilemap(state["title_level"], 0, 0)
    game.fill_rect(0, 0, 320, 240, 0xB0101828)     # dim the cave behind the title
    centred(game, 60, "Coin Cave", hv.COLOR_GOLD, 40)
    centred(game, 120, "Best: %d" % state["best"], hv.COLOR_WHITE, 18)
    centred(game, 160, "Press Enter to play", hv.COLOR_LIGHT_GRAY, 16)
    if game.is_key_pressed(hv.KEY_ENTER):
        game.set_scene(PLAY)          # takes effect at the next update


def play_scene(game, state):
    if game.is_scene_changed():       # first frame of this scene: a new round
        if state.get("round"):
            game.free_tilemap(state["round"].level)
        state["round"] = Round(game, state["tiles"])
    r = state["round"]
    if game.is_key_pressed(hv.KEY_P):
        r.paused = not r.paused
    if not r.paused:
        r.time_left -= game.get_delta_time()
        r.x, r.y, r.facing = cave.move_hero(game, r.level, r.x, r.y, r.facing)
        for coin in r.coins[:]:
            if hv.circle_overlap(r.x + 8, r.y + 8, 7, coin[0], coin[1], 6):
                r.coins.remove(coin)
                r.score += 10
                game.play_beep(1320, 60, volume=400)
        r.bat_x, r.bat_dx = cave.move_bat(r.bat_x, r.bat_dx)
        if hv.rect_overlap(r.x, r.y, 16, 16, r.bat_x, cave.BAT_Y, 24, 9):
            r.x, r.y = cave.START
            game.play_wav(HERE / "ouch.wav")
        if r.time_left <= 0 or not r.coins:
            r.score += int(max(r.time_left, 0)) * 5
            game.set_scene(GAME_OVER)

    cave.draw_world(game, state["tiles"], r.level, r.coins, state["hero"],
                    r.x, r.y, r.facing, r.bat_x)
    game.fill_rect(0, 0, 320, 16, 0xC0000000)
    game.draw_text_font(6, 0, "Score: %d" % r.score, hv.COLOR_WHITE, "sans", 14)
    clock = "Time: %d" % max(r.time_left, 0)
    game.draw_text_font(250, 0, clock, hv.COLOR_WHITE, "sans", 14)
    if r.paused:
        game.fill_rect(0, 0, 320, 240, 0xA0000000)
        game.label(80, 70, 160, 24, "Paused", hv.COLOR_DARK_BLUE, hv.COLOR_WHITE)
        if game.button(100, 104, 120, 24, "Resume", hv.COLOR_DARK_GREEN):
            r.paused = False
        if game.button(100, 138, 120, 24, "Give up", hv.COLOR_DARK_RED):
            game.set_scene(TITLE)


def game_over_scene(game, state):
    score = state["round"].score
    if game.is_scene_changed() and score > state["best"]:
        state["best"] = score
        state["new_best"] = True
        hv.save_int(SAVE_FILE, "best", score)
    elif game.is_scene_changed():
        state["new_best"] = False
    game.clear(0xFF200810)
    centred(game, 60, "Game over", hv.COLOR_ORANGE, 36)
    centred(game, 115, "Score: %d" % score, hv.COLOR_WHITE, 20)
    if state["new_best"]:
        centred(game, 145, "A new best!", hv.COLOR_GOLD, 20)
    centred(game, 185, "Enter: back to the title", hv.COLOR_LIGHT_GRAY, 14)
    if game.is_key_pressed(hv.KEY_ENTER):
        game.set_scene(TITLE)


SCENES = {TITLE: title_scene, PLAY: play_scene, GAME_OVER: game_over_scene}

game = hv.Zandrel()
game.open(320, 240, "Coin Cave")
tiles, hero = cave.load_sprites(game)
state = {"tiles": tiles, "hero": hero, "best": hv.load_int(SAVE_FILE, "best", 0),
         "title_level": cave.load_level(game, tiles)[0]}
while not game.is_closed():
    SCENES[game.get_scene()](game, state)   # a new engine starts in scene 0
    game.update()
    game.wait_frame(60)
