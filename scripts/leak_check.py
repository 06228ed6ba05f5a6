"""Runs the engine's lifecycle many times under LeakSanitizer (the sanitizer
build from `make test-asan`) and fails when a leak is allocated by engine
code. Python and the module's one-time registration keep memory until exit
on purpose; those reports are not counted.

Used by `make leak-check`, which preloads the ASan runtime; leak detection
is switched on for the workload process only."""
import os
import re
import subprocess
import sys
import tempfile

# Engine sources as the sanitizer prints them in stack frames.
ENGINE_SOURCES = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "src") + os.sep

WORKLOAD = r'''
import array, gc, os, time, wave
os.environ["SDL_VIDEODRIVER"] = "dummy"
os.environ["SDL_AUDIODRIVER"] = "dummy"
import _holmvane as hv
tmp = os.environ["LEAK_TMP"]
with open(os.path.join(tmp, "broken.ttf"), "wb") as f:
    f.write(b"not a font" * 100)
for i in range(30):
    z = hv.Zandrel()
    z.open(64, 48, "a")
    z.draw_text_scale(0, 0, "hi", 0xFFFFFFFF, 20, 20)
    z.open(128, 96, "b")          # reopen replaces every window resource
    z.open(0, 5, "bad")           # refused size
    z.open(16384, 16384, "huge")  # may fail part-way
    z.open(32, 32, "c")
    z.fill_circle(10, 10, 5, 0x80FF0000)
    z.update()
    z.screenshot(os.path.join(tmp, "shot.bmp"))
    z.show_fps(True)
    z.set_title("t" * 2000)
    z.update()
    # TrueType text: fonts at several sizes and names, kept across a reopen,
    # a file that is no font, a refused size; every font closed at teardown.
    for name in ("Arial", "serif", "Courier New", "SimHei", os.path.join(tmp, "broken.ttf"), None):
        z.draw_text_font(2, 2, "Font\r\nleak\n", 0x80FFFFFF, name, 12 + i % 3)
        z.get_text_width_font("width\nof lines", name, 14)
    # Lines that cannot show are skipped; a long line is rendered in part.
    z.draw_text_font(-900, 10, "word " * 400 + "\n" * 3 + "x" * 600, 0xFFFFFFFF, "monospace", 12)
    z.draw_text_font(0, -400, "hidden\n" * 50 + "shown", 0xFFFFFFFF, "sans", 12)
    z.open(48, 32, "d")
    z.draw_printf_font(0, 0, 0xFFFFFFFF, 12, "again")
    z.get_text_height_font("x", 5000)
    del z
    gc.collect()
# Measures without a window start and stop SDL2_ttf on their own.
for i in range(5):
    z = hv.Zandrel()
    z.get_text_width_font("no window", 16)
    del z
    gc.collect()
import random
zs = [hv.Zandrel() for _ in range(40)]   # many engines share SDL's subsystems
for z in zs:
    z.open(8, 8, "many")
del z
random.shuffle(zs)
while zs:
    zs.pop().update()
    gc.collect()
# Sounds and music: voices that end by themselves, loop, are stopped or are
# still playing at teardown; cached and refused WAV files; tracks replaced,
# refused and stopped.
wav = os.path.join(tmp, "fx.wav")
with wave.open(wav, "wb") as w:
    w.setnchannels(1); w.setsampwidth(2); w.setframerate(22050)
    w.writeframes(array.array("h", range(-2000, 2000)).tobytes())
for i in range(8):
    z = hv.Zandrel()
    z.play_beep(440, 20)
    z.play_beep(660, 30, 0)
    z.stop_wav(z.play_beep(300, 10))
    z.play_beep(440, 2 ** 31 - 1)
    z.play_wav(wav)
    z.play_wav(wav, 0, 500)
    z.play_wav(os.path.join(tmp, "missing.wav"))
    z.play_music(wav)
    z.play_music(os.path.join(tmp, "missing.ogg"))
    z.play_music(wav, False)
    time.sleep(0.1)
    if i % 2:
        z.stop_all()
        z.stop_music()
    # Another engine takes the one track over, or leaves it to this one.
    other = hv.Zandrel()
    if i % 3:
        other.play_music(wav)
    else:
        other.stop_music()
    del z
    gc.collect()
    del other
    gc.collect()
# Sprites and tilemaps: loads that succeed and fail, frees, and engines torn
# down with sprites and maps still alive.
from PIL import Image
png, bmp, bad = (os.path.join(tmp, n) for n in ("a.png", "a.bmp", "bad.png"))
Image.new("RGBA", (20, 10), (1, 2, 3, 128)).save(png)
Image.new("RGB", (20, 10), (1, 2, 3)).save(bmp)
with open(bad, "wb") as f:
    f.write(b"\x89PNG\r\n\x1a\n" + b"\0" * 40)
svg, xpm = os.path.join(tmp, "a.svg"), os.path.join(tmp, "a.xpm")
with open(svg, "w") as f:
    f.write('<svg xmlns="http://www.w3.org/2000/svg" width="6" height="4"><rect width="3" height="2"/></svg>')
with open(xpm, "w") as f:
    f.write('/* XPM */\nstatic char *x[] = {\n"1 1 1 1",\n"a c #FF0000",\n"a"\n};\n')
level = os.path.join(tmp, "level.zdm")
for i in range(20):
    z = hv.Zandrel()
    z.open(64, 48, "sprites")
    ids = [z.load_sprite(png), z.load_sprite(bmp), z.load_sprite_bmp(bmp), z.load_sprite(bad), z.create_sprite(16, 16)]
    z.load_sprite(svg)
    z.load_sprite(xpm)              # refused
    z.load_tilemap("/dev/zero", 0)  # refused
    z.free_sprite(ids[1])
    m = z.create_tilemap(8, 8, 8, ids[0])
    z.fill_tile_rect(m, 0, 0, 8, 8, 1)
    z.save_tilemap(level, m)
    z.load_tilemap(level, ids[0])
    z.draw_tilemap(m, 0, 0)
    z.draw_sprite_rotated(ids[0], 20, 20, 33.0, 8)
    z.draw_sprite_scaled(ids[4], 0, 0, 40, 40)
    z.free_tilemap(m)
    del z
    gc.collect()
# List arguments: long lists are converted into a buffer of their own, also
# when a conversion fails part-way or the iterable raises.
z = hv.Zandrel()
z.open(64, 48, "lists")
many = ["item %d" % i for i in range(200)]
for i in range(30):
    z.list_box(0, 0, 60, 40, many, 1, i)
    z.dropdown(0, 0, 60, iter(many), 1, True)
    z.menu(0, 0, tuple(many), True)
    z.color_picker(0, 0, list(range(200)), 0)
    z.tab_panel(0, 0, 64, 48, (t for t in many), 0)
    for bad in (many + [1], list(range(100)) + [-1]):
        try:
            z.tab_bar(0, 0, 60, bad, 0)
            z.color_picker(0, 0, bad, 0)
        except TypeError:
            pass
del z
gc.collect()
path = os.path.join(tmp, "s.sav")
for i in range(30):
    hv.save_string(path, "k%d" % i, "v" * 3000)
    hv.load_string(path, "k%d" % i, "")
    hv.delete_save_key(path, "k%d" % i)
hv.delete_save(path)
import pathlib
for name in (pathlib.Path(path), os.fsdecode(os.fsencode(path) + b"\xe9"), "\ud800", os.path.join(tmp, "loop")):
    hv.save_int(name, "k", 1)
    hv.load_int(name, "k", 0)
    hv.delete_save(name)
os.symlink("loop", os.path.join(tmp, "loop"))
hv.save_int(os.path.join(tmp, "loop"), "k", 1)
'''


def main():
    with tempfile.TemporaryDirectory() as tmp:
        out = subprocess.run([sys.executable, "-c", WORKLOAD], capture_output=True, text=True,
                             env=dict(os.environ, LEAK_TMP=tmp, ASAN_OPTIONS="detect_leaks=1"), timeout=600)
    reports = re.split(r"\n(?=(?:Direct|Indirect) leak)", out.stderr)
    # Registration runs once, in the module's init function; anything else
    # with an engine frame in its stack is a real leak.
    ours = [r for r in reports if "leak of" in r and ENGINE_SOURCES in r and " in pybind11_init__holmvane " not in r]
    for r in ours:
        print(r)
    if ours:
        print("%d leak(s) allocated by engine code" % len(ours))
        return 1
    print("no leaks from engine code (%d reports from Python and module set-up ignored)"
          % sum("leak of" in r for r in reports))
    return 0


if __name__ == "__main__":
    sys.exit(main())
