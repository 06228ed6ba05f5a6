"""The sound showcase scene draws on a headless engine, and the sounds it
composes itself are files the engine plays: the effect as a WAV, the track
as music."""
import os
import subprocess
import sys
import wave

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "examples"))

import showcase_sound  # noqa: E402


def test_the_sound_scene_draws_frames_and_restores_the_clip(engine):
    for frame in range(3):
        showcase_sound.draw_sound_scene(engine, frame / 60)
        engine.update()
    assert engine.get_clip() == (0, 0, 320, 240)
    assert engine.get_pixel(300, 4) == showcase_sound.BACKGROUND
    showcase_sound.draw_sound_scene(hv_closed(), 0.0)  # no window: nothing happens


def hv_closed():
    import _holmvane as hv
    return hv.Zandrel()


def test_the_generated_sounds_play(tmp_path):
    laser, music = str(tmp_path / "laser.wav"), str(tmp_path / "music.wav")
    showcase_sound.make_laser(laser)
    showcase_sound.make_music(music)
    with wave.open(music) as w:
        assert abs(w.getnframes() / w.getframerate() - 4.0) < 0.01
    # In a process of its own: SDL's dummy driver opens one device at a time,
    # and engines of other tests may still hold one here.
    code = ("import _holmvane as hv\n"
            "z = hv.Zandrel(); assert z.play_wav(%r) >= 1; del z\n"
            "z = hv.Zandrel(); assert z.play_music(%r) is True and z.is_music_playing()\n" % (laser, music))
    out = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True, timeout=60,
                         env=dict(os.environ, SDL_AUDIODRIVER="dummy"))
    assert out.returncode == 0, out.stderr
