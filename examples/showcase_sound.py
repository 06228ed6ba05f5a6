"""Showcase scene: sound.

draw_sound_scene(z, t) draws one frame for engine `z` at time `t`:
- a small keyboard: keys Q W E R T Y U I (or a click on a key) play beeps
  of a C major scale;
- L plays a laser effect, a WAV file the showcase writes itself;
- M starts or stops a music track that the showcase composes on its first
  run (an arpeggio written as a WAV file, streamed as music);
- Up and Down (or + and -) turn the master volume of the effects;
- the channels that are playing right now, with their numbers.

Every sound is generated here; nothing is a recording. Run this file alone
to try the scene.
"""
import array
import math
import os
import sys
import wave

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import holmvane as hv  # noqa: E402

BACKGROUND = 0xFF141A26
PANEL = 0xFF222C3E
LABEL = 0xFFC8D0E0
WHITE_KEY = 0xFFEEEEEE
LIT_KEY = 0xFFFFC040

# (key, label, frequency in Hz): one octave of C major.
# The showcase's own keys (digits, F, H, P, Tab, Escape) are left alone.
NOTES = [(hv.KEY_Q, "C", 262), (hv.KEY_W, "D", 294), (hv.KEY_E, "E", 330), (hv.KEY_R, "F", 349),
         (hv.KEY_T, "G", 392), (hv.KEY_Y, "A", 440), (hv.KEY_U, "B", 494), (hv.KEY_I, "C", 523)]
KEY_W, KEY_H, KEY_Y = 36, 60, 150

_state = {"channels": [], "lit": {}, "music": False, "files": None, "message": ""}


def sound_folder():
    """Where the showcase keeps the sounds it makes (per user)."""
    base = os.environ.get("XDG_DATA_HOME") or os.path.join(os.path.expanduser("~"), ".local", "share")
    return os.path.join(base, "holmvane", "sounds")


def _write_wav(path, samples, rate=22050):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(array.array("h", samples).tobytes())


def make_laser(path, rate=22050):
    """A falling sweep with a quick decay: 0.3 s."""
    n, phase, out = int(rate * 0.3), 0.0, []
    for i in range(n):
        frequency = 1800 * (1 - i / n) + 200
        phase += 2 * math.pi * frequency / rate
        out.append(int(12000 * math.exp(-4 * i / n) * (1 if math.sin(phase) >= 0 else -1)))
    _write_wav(path, out, rate)


def make_music(path, rate=22050):
    """A looping arpeggio (C, A minor, F, G), 4 s, with a soft bass line."""
    chords = [(262, 330, 392), (220, 262, 330), (175, 220, 262), (196, 247, 294)]
    step = rate // 8  # eighth notes at 120 beats per minute
    out = []
    for chord in chords:
        for k in range(8):
            frequency, bass = chord[k % 3] * (2 if k >= 4 else 1), chord[0] / 2
            for i in range(step):
                env = math.exp(-5 * i / step)
                tt = (len(out)) / rate
                v = 7000 * env * math.sin(2 * math.pi * frequency * tt) + 3000 * math.sin(2 * math.pi * bass * tt)
                out.append(int(v))
    _write_wav(path, out, rate)


def sound_files():
    """The effect and the music track, made on the first run."""
    if _state["files"] is None:
        folder = sound_folder()
        laser, music = os.path.join(folder, "laser.wav"), os.path.join(folder, "arpeggio.wav")
        try:
            os.makedirs(folder, exist_ok=True)
            if not os.path.exists(laser):
                make_laser(laser)
            if not os.path.exists(music):
                make_music(music)
        except OSError:
            pass
        _state["files"] = (laser, music)
    return _state["files"]


def _play(z, channel, what):
    if channel > 0:
        _state["channels"].append(channel)
        _state["message"] = "%s on channel %d" % (what, channel)
    else:
        _state["message"] = {-2: "no audio device", -4: "all 32 voices busy"}.get(channel, "could not play")


def _key_rect(i, width):
    x0 = (width - len(NOTES) * KEY_W) // 2
    return x0 + i * KEY_W, KEY_Y, KEY_W - 2, KEY_H


def _handle_input(z, t, width):
    mx, my, clicked = z.get_mouse_x(), z.get_mouse_y(), z.is_mouse_pressed(hv.MOUSE_LEFT)
    for i, (key, label, frequency) in enumerate(NOTES):
        x, y, w, h = _key_rect(i, width)
        if z.is_key_pressed(key) or (clicked and x <= mx < x + w and y <= my < y + h):
            _play(z, z.play_beep(frequency, 300), "%s (%d Hz)" % (label, frequency))
            _state["lit"][i] = t
    if z.is_key_pressed(hv.KEY_L):
        _play(z, z.play_wav(sound_files()[0]), "laser")
    if z.is_key_pressed(hv.KEY_M):
        if _state["music"]:
            z.stop_music()
            _state["music"] = False
        else:
            _state["music"] = z.play_music(sound_files()[1], True)
            _state["message"] = "music playing" if _state["music"] else "music could not start"
    if z.is_key_pressed(hv.KEY_UP) or z.is_key_pressed(hv.KEY_ADD):
        z.set_master_volume(z.get_master_volume() + 100)
    if z.is_key_pressed(hv.KEY_DOWN) or z.is_key_pressed(hv.KEY_SUBTRACT):
        z.set_master_volume(z.get_master_volume() - 100)


def draw_sound_scene(z, t):
    """One frame of the sound scene."""
    width, height = z.get_width(), z.get_height()
    if width <= 0 or height <= 0:
        return
    _handle_input(z, t, width)
    _state["channels"] = [c for c in _state["channels"] if z.is_playing(c)]

    z.clear_clip()
    z.clear(BACKGROUND)
    z.draw_text(4, 4, "Sound", LABEL)
    z.draw_text(4, 16, "Q..I or click: beeps   L: laser", LABEL)
    z.draw_text(4, 26, "M: music   Up/Down: volume", LABEL)

    # Master volume as a bar.
    volume = z.get_master_volume()
    z.fill_rect(4, 40, 102, 10, PANEL)
    z.fill_rect(5, 41, volume // 10, 8, 0xFF40C060)
    z.draw_text(110, 41, "volume %d" % volume, LABEL)
    z.draw_text(4, 54, "music: %s" % ("on" if z.is_music_playing() else "off"), LABEL)

    # The playing channels, each with a small pulsing meter.
    z.draw_text(4, 70, "channels:", LABEL)
    for k, channel in enumerate(_state["channels"][:12]):
        x, y = 4 + (k % 6) * 52, 82 + (k // 6) * 24
        level = int(10 + 8 * math.sin(t * 12 + channel))
        z.fill_rect(x, y, 48, 20, PANEL)
        z.fill_rect(x + 2, y + 18 - level, 6, level, 0xFFFFC040)
        z.draw_number(x + 12, y + 6, channel, LABEL)
    if not _state["channels"]:
        z.draw_text(80, 70, "(none)", 0xFF7080A0)

    # The keyboard; a key stays lit briefly after it was played.
    for i, (key, label, frequency) in enumerate(NOTES):
        x, y, w, h = _key_rect(i, width)
        lit = t - _state["lit"].get(i, -10) < 0.25
        z.fill_rect(x, y, w, h, LIT_KEY if lit else WHITE_KEY)
        z.draw_text(x + w // 2 - 4, y + h - 12, label, 0xFF202020)
        z.draw_text(x + w // 2 - 4, y + 4, "QWERTYUI"[i], 0xFF808080)
    if _state["message"]:
        z.draw_text(4, height - 24, _state["message"], 0xFF90E0FF)
    z.clear_clip()


if __name__ == "__main__":
    from scene_runner import run_scene
    sys.exit(run_scene(draw_sound_scene, "Sound"))
