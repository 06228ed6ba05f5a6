"""The diagnostic mode: under python -X dev (or HOLMVANE_WARNINGS=1) each
silent mistake warns once per call site, at the user's line, through
Python's warnings as a HolmvaneWarning; without it nothing is printed; with
-W error::holmvane.HolmvaneWarning the warning is raised. Results never
change. Each program runs in a child process, as a user would run it."""
import os
import struct
import subprocess
import sys
import textwrap

import pytest

OPEN = "z = hv.Zandrel(); z.open(64, 48, 'test')\n"


def big_png(path):
    # A PNG header claiming 20000 x 20000 pixels: refused before decoding.
    ihdr = struct.pack(">IIBBBBB", 20000, 20000, 8, 6, 0, 0, 0)
    path.write_bytes(b"\x89PNG\r\n\x1a\n" + struct.pack(">I", 13) + b"IHDR" + ihdr + b"\0\0\0\0")


MISTAKES = [
    ("missing picture", OPEN + "print(z.load_sprite('hero.pgn'))",
     "load_sprite('hero.pgn'): no such file in {dir}; returns -1"),
    ("folder", OPEN + "print(z.load_sprite('sub'))", "load_sprite('sub'): it is a folder, not a file; returns -1"),
    ("not a picture", OPEN + "print(z.load_sprite('junk.png'))",
     "load_sprite('junk.png'): it is not a picture file it can read (PNG, BMP, JPEG, GIF, ...); returns -1"),
    ("too large", OPEN + "print(z.load_sprite('big.png'))",
     "load_sprite('big.png'): the picture is too large (over 16384 pixels wide or high); returns -1"),
    ("bmp", OPEN + "print(z.load_sprite_bmp('junk.png'))",
     "load_sprite_bmp('junk.png'): it is not a BMP file it can read; returns -1"),
    ("missing wav", OPEN + "print(z.play_wav('jump.wav'))", "play_wav('jump.wav'): no such file in {dir}; returns -1"),
    ("not a wav", OPEN + "print(z.play_wav('junk.png'))",
     "play_wav('junk.png'): it is not a WAV file it can read (PCM, 8, 16, 24 or 32 bits); returns -1"),
    ("music", OPEN + "print(z.play_music('song.ogg'))", "play_music('song.ogg'): no such file in {dir}; returns False"),
    ("level", OPEN + "t = z.create_sprite(8, 8)\nprint(z.load_tilemap('junk.png', t))",
     "load_tilemap('junk.png'): it is not a tilemap file it can read (the first line must be ZDM1); returns -1"),
    ("alpha", OPEN + "z.fill_rect(0, 0, 5, 5, 0xFF0000)\nprint(z.get_pixel(0, 0))",
     "fill_rect(): color 0x00FF0000 has alpha 0, so it draws nothing; did you mean 0xFFFF0000?"),
    ("text alpha", OPEN + "z.draw_text(0, 0, 'hi', 0x00FFFFFF)\nprint(z.get_pixel(0, 0))",
     "draw_text(): color 0x00FFFFFF has alpha 0, so it draws nothing; did you mean 0xFFFFFFFF?"),
    ("sprite id", OPEN + "z.draw_sprite(-1, 0, 0)\nprint(0)",
     "draw_sprite(): id -1 names no sprite (load_sprite and create_sprite return -1 when they fail)"),
    ("tilemap id", OPEN + "z.draw_tilemap(5, 0, 0)\nprint(z.get_tile(5, 0, 0))",
     "draw_tilemap(): map_id 5 names no tilemap (load_tilemap and create_tilemap return -1 when they fail)"),
    ("channel id", OPEN + "print(z.stop_wav(-1))",
     "stop_wav(): channel -1 is not a channel (play_wav and play_beep return a negative number when they fail)"),
    ("update before open", "z = hv.Zandrel()\nz.update()\nprint(z.is_closed())",
     "update() before open(): there is no window to show; call open(width, height, title) first"),
    ("draw before open", "z = hv.Zandrel()\nz.fill_rect(0, 0, 5, 5, hv.COLOR_RED)\nprint(z.get_pixel(0, 0))",
     "fill_rect() before open(): there is no window, so nothing is drawn; call open(width, height, title) first"),
    ("font", OPEN + "print(z.get_text_width_font('hi', 'No Such Font Anywhere', 12) > 0)",
     "get_text_width_font(): no font was found for font_name 'No Such Font Anywhere'; the default font "),
    ("not a font", OPEN + "z.draw_text_font(0, 0, 'hi', hv.COLOR_WHITE, './junk.png', 12)\nprint(z.get_pixel(1, 1))",
     "draw_text_font(): ./junk.png could not be opened as a TrueType font; nothing is drawn"),
    ("font size", OPEN + "z.draw_text_font(0, 0, 'hi', hv.COLOR_WHITE, 0)\nprint(z.get_pixel(1, 1))",
     "draw_text_font(): font_size 0 is outside 1 ... 2048, so no font is used; nothing is drawn"),
    ("widget colour", OPEN + "print(z.button(0, 0, 40, 20, 'OK', 0x00808080))",
     "button(): color 0x00808080 has alpha 0, so it draws nothing; did you mean 0xFF808080?"),
]


def run(tmp_path, body, *flags, env=None):
    (tmp_path / "sub").mkdir(exist_ok=True)
    (tmp_path / "junk.png").write_bytes(b"not a picture at all")
    big_png(tmp_path / "big.png")
    script = tmp_path / "game.py"
    script.write_text("import holmvane as hv\n" + body + "\n")
    full = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    full.pop("HOLMVANE_WARNINGS", None)
    full.pop("PYTHONDEVMODE", None)
    for key, value in (env or {}).items():  # None removes a variable
        full.pop(key, None)
        if value is not None:
            full[key] = value
    out = subprocess.run([sys.executable, *flags, str(script)], cwd=tmp_path, env=full, capture_output=True,
                         text=True, timeout=60)
    return out


@pytest.mark.parametrize("body, expected", [(b, e) for _, b, e in MISTAKES], ids=[n for n, _, _ in MISTAKES])
def test_each_mistake_warns_in_dev_mode_only(tmp_path, body, expected):
    quiet = run(tmp_path, body)
    assert quiet.returncode == 0, quiet.stderr
    assert "HolmvaneWarning" not in quiet.stderr
    loud = run(tmp_path, body, "-X", "dev")
    assert loud.returncode == 0, loud.stderr
    lines = [l for l in loud.stderr.splitlines() if "HolmvaneWarning" in l]
    want = "HolmvaneWarning: " + expected.format(dir=tmp_path)
    assert any(want in l for l in lines), loud.stderr
    assert any(l.startswith(f"{tmp_path / 'game.py'}:") for l in lines), loud.stderr
    assert loud.stdout == quiet.stdout  # a warning never changes a result


def test_open_without_a_display_warns(tmp_path):
    body = "z = hv.Zandrel()\nprint(z.open(64, 48, 'x'))"
    env = {"SDL_VIDEODRIVER": None, "DISPLAY": None, "WAYLAND_DISPLAY": None}
    out = run(tmp_path, body, "-X", "dev", env=env)
    assert out.stdout.strip() == "0", out.stderr
    assert "HolmvaneWarning: open(): no display was found, so the window cannot be seen" in out.stderr
    # A program that asks for the headless driver itself is not warned.
    out = run(tmp_path, body, "-X", "dev")
    assert "HolmvaneWarning" not in out.stderr


def test_once_per_call_site_and_the_switches(tmp_path):
    body = textwrap.dedent("""\
        z = hv.Zandrel(); z.open(64, 48, 'x')
        for i in range(5):
            z.set_pixel(i, 0, 0xFF0000)
        z.set_pixel(0, 1, 0xFF0000)
        print('done')
        """)
    out = run(tmp_path, body, env={"HOLMVANE_WARNINGS": "1"})
    assert out.stderr.count("HolmvaneWarning") == 2, out.stderr  # the loop's line once, the next line once
    out = run(tmp_path, body, env={"PYTHONDEVMODE": "1"})
    assert out.stderr.count("HolmvaneWarning") == 2, out.stderr
    for category in ("holmvane.HolmvaneWarning", "_holmvane.HolmvaneWarning", "UserWarning"):
        out = run(tmp_path, body, "-X", "dev", "-W", "error::" + category)
        assert out.returncode == 1 and "done" not in out.stdout
        assert out.stderr.rstrip().splitlines()[-1] == (
            "holmvane.HolmvaneWarning: set_pixel(): color 0x00FF0000 has alpha 0, so it draws nothing; "
            "did you mean 0xFFFF0000?"), out.stderr
