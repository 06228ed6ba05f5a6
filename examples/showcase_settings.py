"""Showcase scene: settings, built from the immediate-mode widgets.

draw_settings_scene(z, t) draws one frame for engine `z`. Every widget is
one call that draws it and returns what the user did, with the value it
shows kept here in SETTINGS (the widgets keep nothing):

    if z.button(10, 10, 80, 24, "Play", color): ...
    changed, volume = z.slider(x, y, w, volume, 0, 1000)
    changed, name = z.text_input(x, y, w, name, focused)

The settings change the other scenes: the accent colour of the status bar,
the speed of every animation, the sound volume, the frame rate and the
player's name. "Save" keeps them in the showcase's save file; they are
loaded again at the next start. Run this file alone to try the scene.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import holmvane as hv  # noqa: E402

BACKGROUND = 0xFF181C26
LABEL = 0xFFC8D0E0
BUTTON_FACE = 0xFF5A5F78
ACCENTS = [("Gold", hv.COLOR_GOLD), ("Sky", hv.COLOR_SKY_BLUE), ("Pink", hv.COLOR_PINK)]


class Settings:
    """What the settings scene edits and the other scenes read."""

    def __init__(self):
        self.name = "PLAYER"
        self.speed = 100          # animation speed in percent
        self.volume = 800         # 0 .. 1000, 1000 being unity
        self.accent = 0           # index into ACCENTS
        self.fps = 60             # frames per second the showcase waits for
        self.paused = False
        self.show_fps = True
        self.typing = False       # the name field has the keyboard: key shortcuts wait
        self.saved_frames = 0     # frames left to show "Saved"

    @property
    def accent_color(self):
        return ACCENTS[self.accent][1]

    def time_scale(self):
        return 0.0 if self.paused else self.speed / 100.0

    def load(self, path):
        self.name = hv.load_string(path, "player_name", self.name)[:20]
        self.speed = hv.load_int(path, "speed", self.speed)
        self.volume = hv.load_int(path, "volume", self.volume)
        self.accent = hv.load_int(path, "accent", self.accent) % len(ACCENTS)
        self.fps = hv.load_int(path, "fps", self.fps)

    def save(self, path):
        ok = hv.save_string(path, "player_name", self.name)
        for key in ("speed", "volume", "accent", "fps"):
            ok = hv.save_int(path, key, getattr(self, key)) and ok
        return ok


SETTINGS = Settings()
SAVE_PATH = [None]   # set by the showcase: where "Save" writes
SPEAKER = {}         # engine -> its speaker sprite id, made on first use


def speaker_sprite(z):
    """A 16x16 speaker picture for the mute button, drawn pixel by pixel."""
    if id(z) not in SPEAKER:
        sid = z.create_sprite(16, 16)
        for y in range(16):
            for x in range(16):
                body = 2 <= x <= 5 and 5 <= y <= 10
                cone = 6 <= x <= 9 and abs(y - 7.5) <= x - 3
                wave = x >= 11 and abs((x - 6) ** 2 + (y - 7.5) ** 2 - 36) < 6
                z.set_sprite_pixel(sid, x, y, 0xFFFFFFFF if body or cone or wave else BUTTON_FACE)
        SPEAKER[id(z)] = sid
    return SPEAKER[id(z)]


def apply_volume(z):
    """Sets the engine's master volume when this build has sound."""
    if hasattr(hv.Zandrel, "set_master_volume"):
        z.set_master_volume(SETTINGS.volume)


def draw_settings_scene(z, t):
    s = SETTINGS
    z.clear_clip()
    z.clear(BACKGROUND)
    z.draw_text(8, 6, "Settings", s.accent_color)
    hint = "click outside the name when done" if s.typing else "click, drag and type"
    z.draw_text(80, 6, hint, 0xFF707890)

    z.draw_text(8, 28, "Name", LABEL)
    _, s.name, s.typing = z.text_input(56, 20, 160, s.name, s.typing)

    z.draw_text(8, 54, "Speed", LABEL)
    changed, s.speed = z.slider(56, 50, 160, s.speed, 0, 300)
    z.draw_text(224, 54, "%d%%" % s.speed, LABEL)
    _, s.paused = z.toggle_button(264, 48, 48, 20, "Pause", s.paused, BUTTON_FACE)

    z.draw_text(8, 84, "Volume", LABEL)
    changed, s.volume = z.knob(60, 74, 32, s.volume, 0, 1000)
    if changed:
        apply_volume(z)
    z.progress_bar(104, 82, 112, 14, s.volume, 1000, s.accent_color)
    if z.image_button(228, 76, 28, 26, speaker_sprite(z), BUTTON_FACE):   # mute, or back to full
        s.volume = 1000 if s.volume == 0 else 0
        apply_volume(z)

    z.draw_text(8, 120, "Accent", LABEL)
    for i, (label, color) in enumerate(ACCENTS):
        x = 64 + 72 * i
        _, s.accent = z.radio_box(x, 116, label, s.accent, i)
        z.fill_rect(x + 26 + 8 * len(label), 120, 6, 8, color)   # a swatch just after the caption

    z.draw_text(8, 150, "FPS", LABEL)
    _, s.fps = z.spinner(56, 142, 104, s.fps, 10, 120, 10)
    clicked, s.show_fps = z.checkbox(176, 146, "FPS in title", s.show_fps)
    if clicked:
        z.show_fps(s.show_fps)

    if z.button(56, 180, 80, 24, "Save", s.accent_color) and SAVE_PATH[0]:
        s.saved_frames = 90 if s.save(SAVE_PATH[0]) else -90
    if z.button(144, 180, 80, 24, "Defaults", BUTTON_FACE):
        keep = s.typing
        SETTINGS.__init__()
        s.typing = keep
        apply_volume(z)
    if s.saved_frames:
        z.draw_text(232, 188, "Saved" if s.saved_frames > 0 else "Not saved",
                    0xFF80E080 if s.saved_frames > 0 else 0xFFE08080)
        s.saved_frames += -1 if s.saved_frames > 0 else 1
    z.draw_text(8, 214, "Hello, %s!" % (s.name or "stranger"), s.accent_color)


if __name__ == "__main__":
    from scene_runner import run_scene
    sys.exit(run_scene(draw_settings_scene, "holmvane settings"))
