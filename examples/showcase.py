"""The showcase: a tour of what the library can do.

Run it with `make demo`. Number keys (or Tab) switch scenes, H shows help,
F toggles the FPS in the title, P saves a screenshot, Escape asks whether
to leave.
With --frames N it stops by itself after N frames (used when no display is
available and it runs under a virtual X server).
"""
import argparse
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import holmvane as hv  # noqa: E402
from showcase_fonts import draw_fonts_scene  # noqa: E402
from showcase_editor import draw_editor_scene  # noqa: E402
from showcase_save import default_score_path  # noqa: E402
from showcase_settings import SAVE_PATH, SETTINGS, apply_volume, draw_settings_scene  # noqa: E402
from showcase_input import draw_input_scene  # noqa: E402
from showcase_shapes import draw_shapes_scene  # noqa: E402
from showcase_sprites import draw_sprites_scene  # noqa: E402
from showcase_sound import draw_sound_scene  # noqa: E402
from showcase_text import draw_text_scene  # noqa: E402

WIDTH, HEIGHT = 320, 240


def draw_pixels_scene(z, t):
    """Pixels, clears and clip rectangles."""
    z.clear_clip()
    z.clear(hv.COLOR_DARK_BLUE)
    # Colour bars, each one a clear() limited by a clip rectangle.
    bars = [hv.COLOR_RED, hv.COLOR_ORANGE, hv.COLOR_YELLOW, hv.COLOR_GREEN,
            hv.COLOR_CYAN, hv.COLOR_BLUE, hv.COLOR_PURPLE, hv.COLOR_MAGENTA]
    for i, color in enumerate(bars):
        z.set_clip(8 + i * 38, 8, 34, 40)
        z.clear(color)
    # A moving clip window over a checker made of clears.
    cx = int(110 + 90 * math.sin(t))
    z.set_clip(cx, 60, 100, 80)
    for y in range(60, 140, 10):
        for x in range(cx - cx % 10, cx + 100, 10):
            z.set_clip(max(x, cx), y, min(10, cx + 100 - max(x, cx)), 10)
            z.clear(hv.COLOR_WHITE if (x // 10 + y // 10) % 2 else hv.COLOR_GRAY)
    z.clear_clip()
    # A pattern drawn pixel by pixel, with a translucent glow on top.
    for y in range(64):
        for x in range(64):
            v = int(128 + 127 * math.sin(x / 6.0 + t) * math.cos(y / 7.0 - t))
            z.set_pixel(240 + x, 150 + y, hv.COLOR_RGB(v, 255 - v, 128))
    for r in range(20):
        a = 200 - r * 10
        for k in range(36):
            ang = k * math.pi / 18
            z.set_pixel(int(60 + r * math.cos(ang)), int(190 + r * math.sin(ang)),
                        hv.COLOR_ARGB(a, 255, 220, 80))


SCENES = [
    ("Pixels and clipping", draw_pixels_scene),
    ("Shapes", draw_shapes_scene),
    ("Bitmap text", draw_text_scene),
    ("TrueType fonts", draw_fonts_scene),
    ("Keyboard and mouse", draw_input_scene),
    ("Sprites and tilemaps", draw_sprites_scene),
    ("Sound", draw_sound_scene),
    ("Settings", draw_settings_scene),
    ("Tabbed editor", draw_editor_scene),
]


def draw_hud(z, index, runs):
    """The bar at the bottom: scene number and name, FPS and the run count."""
    z.clear_clip()
    z.fill_rect(0, HEIGHT - 12, WIDTH, 12, 0xC0000000)
    z.draw_text(2, HEIGHT - 10, "%d/%d %s" % (index + 1, len(SCENES), SCENES[index][0]), hv.COLOR_WHITE)
    z.draw_text(WIDTH - 96, HEIGHT - 10, "FPS", SETTINGS.accent_color)
    z.draw_number(WIDTH - 70, HEIGHT - 10, int(z.get_fps()), SETTINGS.accent_color)
    z.draw_text(WIDTH - 40, HEIGHT - 10, "#", hv.COLOR_LIGHT_GRAY)
    z.draw_number(WIDTH - 32, HEIGHT - 10, runs, hv.COLOR_LIGHT_GRAY)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--frames", type=int, default=0, help="stop after this many frames (0: run until closed)")
    args = parser.parse_args()

    z = hv.Zandrel()
    # Draw at 320x240, shown at twice the size; keep the proportions when resized.
    code = z.open(WIDTH, HEIGHT, "holmvane showcase", center=True, resizable=True)
    if code != 0:
        print("could not open a window (code %d)" % code)
        return 1
    z.win_resize(WIDTH * 2, HEIGHT * 2)
    z.aspect_lock(True, hv.COLOR_BLACK)
    show_fps = True
    z.show_fps(show_fps)

    # Settings survive between runs in a small save file: how often the
    # showcase ran and which scene was shown last.
    save_path = default_score_path()
    os.makedirs(os.path.dirname(save_path), exist_ok=True)
    runs = hv.load_int(save_path, "runs", 0) + 1
    hv.save_int(save_path, "runs", runs)
    z.set_scene(hv.load_int(save_path, "last_scene", 0) % len(SCENES))
    # The settings scene's choices (name, speed, volume, accent, frame rate).
    SETTINGS.load(save_path)
    SAVE_PATH[0] = save_path
    apply_volume(z)
    scene_time = 0.0

    frame = 0
    while not z.is_closed():
        # While the settings' name field has the keyboard, keys are typing.
        keys = not SETTINGS.typing
        if keys and z.is_key_pressed(hv.KEY_ESCAPE):
            answer = z.show_message("Leave the showcase?", "holmvane", hv.MESSAGEBOX_YESNO)
            if answer == hv.MESSAGEBOX_RESULT_YES:
                break
        if keys and z.is_key_pressed(hv.KEY_H):
            z.show_message("Number keys or Tab switch scenes.\nF shows or hides the FPS in the title.\n"
                           "P saves a screenshot (showcase-shot.bmp).\nEscape leaves.")
        if keys and z.is_key_pressed(hv.KEY_F):
            show_fps = SETTINGS.show_fps = not show_fps
            z.show_fps(show_fps)
        if keys and z.is_key_pressed(hv.KEY_P):
            shot = os.path.abspath("showcase-shot.bmp")
            z.screenshot(shot)
            z.set_title("holmvane showcase - saved " + shot)
        if keys and z.is_key_pressed(hv.KEY_TAB):
            z.set_scene((z.get_scene() + 1) % len(SCENES))
        for i in range(len(SCENES)):
            if keys and z.is_key_pressed(hv.KEY_1 + i):
                z.set_scene(i)
        index = z.get_scene() % len(SCENES)
        name, draw = SCENES[index]
        if z.is_scene_changed():
            z.set_title("holmvane showcase - %s (run %d)" % (name, runs))
            hv.save_int(save_path, "last_scene", z.get_scene())
        # Every scene's animations run at the speed the settings give.
        scene_time += z.get_delta_time() * SETTINGS.time_scale()
        draw(z, scene_time)
        show_fps = SETTINGS.show_fps
        draw_hud(z, index, runs)
        z.update()
        z.wait_frame(SETTINGS.fps)
        frame += 1
        if args.frames and frame >= args.frames:
            break
    return 0


if __name__ == "__main__":
    sys.exit(main())
