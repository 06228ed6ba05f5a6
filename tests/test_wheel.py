"""The wheel `make wheel` builds installs anywhere: SDL2, SDL2_image,
SDL2_ttf, SDL2_mixer and the libraries they load travel inside it, with their
licences. Installed into a fresh virtual environment, a program outside the
source tree opens a window, loads PNG and JPEG sprites, draws TrueType text,
plays WAV and Ogg sound and keeps a value in a save file: once as it is, and
once in a private mount namespace where every system copy of the SDL
libraries and their codecs is an empty file. The showcase and the example
games play with one command from the installed package.

The wheel is built once per test run (for the interpreter running the tests)
and installed once; the tests share both."""
import glob
import json
import os
import re
import shutil
import subprocess
import sys
import textwrap
import venv
import wave
import zipfile

import pytest

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"

# The system libraries hidden in the namespace, by soname: SDL itself and the
# image, font and sound codecs it uses.
SDL_AND_CODECS = re.compile(
    r"lib(SDL2|png|jpeg|turbojpeg|tiff|webp|sharpyuv|jbig|Lerc|deflate|avif|jxl|freetype|harfbuzz|graphite2|"
    r"brotli|ogg|vorbis|FLAC|opus|mpg123|out123|syn123|modplug|fluidsynth|sndfile|mp3lame|instpatch|samplerate|"
    r"xmp|gme|wavpack)[-_.0-9a-z]*\.so")
# Libraries SDL opens by name with dlopen whose copies live in the wheel.
DLOPENED = re.compile(r"lib(dbus-1|X11-xcb)\.so")


def run(cmd, timeout=120, **kw):
    out = subprocess.run(cmd, capture_output=True, text=True, timeout=timeout, **kw)
    assert out.returncode == 0, "%s\n%s\n%s" % (cmd, out.stdout[-3000:], out.stderr[-3000:])
    return out


@pytest.fixture(scope="session")
def wheel(tmp_path_factory):
    """The repaired wheel for this interpreter, built once (the build tree of
    `make install` is reused: nothing is compiled again)."""
    out = run([sys.executable, os.path.join(ROOT, "scripts", "build_wheel.py"),
               str(tmp_path_factory.mktemp("wheelhouse"))], timeout=1200)
    return out.stdout.strip().splitlines()[-1]


@pytest.fixture(scope="session")
def python(wheel, tmp_path_factory):
    """The interpreter of a fresh virtual environment holding the wheel alone."""
    env_dir = tmp_path_factory.mktemp("env")
    venv.EnvBuilder(with_pip=True).create(env_dir)
    python = str(env_dir / "bin" / "python")
    run([python, "-m", "pip", "install", "-q", "--no-index", "--no-deps", wheel], timeout=300)
    return python


def headless_env(tmp_path, **extra):
    env = {k: v for k, v in os.environ.items() if k not in ("PYTHONPATH", "PYTHONHOME", "DISPLAY")}
    env.update(SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", XDG_DATA_HOME=str(tmp_path / "data"))
    env.update(extra)
    return env


@pytest.mark.slow
def test_the_wheel_carries_sdl_its_codecs_and_their_licences(wheel):
    tag = "cp%d%d" % sys.version_info[:2]
    assert re.search(r"-%s-%s-manylinux_2_\d+_x86_64\.whl$" % (tag, tag), wheel), wheel
    with zipfile.ZipFile(wheel) as z:
        names = z.namelist()
        bundled = z.read("holmvane-0.1.0.dist-info/licenses/BUNDLED.txt").decode().splitlines()[1:]
    libs = {n.split("/")[-1] for n in names if n.startswith("holmvane.libs/")}
    for wanted in ("libSDL2-2", "libSDL2_image", "libSDL2_ttf", "libSDL2_mixer", "libpng16", "libjpeg",
                   "libfreetype", "libharfbuzz", "libvorbisfile", "libFLAC", "libmpg123", "libopusfile"):
        assert any(lib.startswith(wanted) for lib in libs), (wanted, sorted(libs))
    assert {"libdbus-1.so.3", "libX11-xcb.so.1"} <= libs
    assert any(n.startswith("_holmvane") and n.endswith(".so") for n in names), names
    # The typed stub travels with the module, for editors and type checkers.
    assert {"_holmvane.pyi", "_holmvane-stubs/__init__.pyi", "holmvane/__init__.py",
            "holmvane/__init__.pyi", "holmvane/py.typed"} <= set(names), names
    assert {"holmvane/showcase/showcase.py", "holmvane/showcase/showcase_level.zdm",
            "holmvane/examples/games/breakout.py", "holmvane/examples/games/levels/cave.zdm"} <= set(names)
    assert not [n for n in names if n.endswith((".a", ".pyc"))]
    # Each library is listed with the Debian package it came from, and each
    # of those packages has its licence inside.
    packages = [line.split()[0] for line in bundled]
    assert sorted(f for line in bundled for f in line.split(": ")[1].split()) == sorted(libs)
    assert "libsdl2-2.0-0" in packages and "libsdl2-mixer-2.0-0" in packages, packages
    missing = [p for p in packages if "holmvane-0.1.0.dist-info/licenses/%s/copyright" % p not in names]
    assert not missing, missing

    # The tag is auditwheel's own verdict, and nothing carries debug symbols.
    tree = os.path.join(os.path.dirname(wheel), "unpacked")
    shutil.rmtree(tree, ignore_errors=True)
    with zipfile.ZipFile(wheel) as z:
        z.extractall(tree)
    scripts = os.path.dirname(sys.executable)
    show = run([os.path.join(scripts, "auditwheel"), "show", wheel])
    verdict = re.search(r'platform tag:\s+"([^"]+)"', show.stdout)
    assert verdict and wheel.endswith("-%s.whl" % verdict.group(1)), show.stdout
    elves = [os.path.join(tree, "holmvane.libs", n) for n in libs] + glob.glob(os.path.join(tree, "_holmvane*.so"))
    with_symbols = [e for e in elves if ".symtab" in run(["readelf", "-S", "-W", e]).stdout]
    assert not with_symbols, with_symbols


def make_media(folder):
    """A PNG and a JPEG sprite, a TrueType font file, a WAV and an Ogg track."""
    from PIL import Image
    Image.new("RGBA", (8, 8), (220, 40, 30, 255)).save(folder / "ship.png")
    Image.new("RGB", (8, 8), (30, 180, 60)).save(folder / "grass.jpg", quality=95)
    shutil.copy(FONT, folder / "my font.ttf")
    import math
    import struct
    frames = b"".join(struct.pack("<h", int(9000 * math.sin(2 * math.pi * 440 * i / 22050))) for i in range(4410))
    with wave.open(str(folder / "beep.wav"), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(22050)
        w.writeframes(frames)
    if not shutil.which("oggenc"):
        pytest.skip("oggenc (vorbis-tools) is not installed")
    run(["oggenc", "-Q", str(folder / "beep.wav"), "-o", str(folder / "tune.ogg")])


PROGRAM = textwrap.dedent("""
    import json
    import os
    import re
    import sys
    import time

    root, hidden, audio = sys.argv[1], json.loads(sys.argv[2]), sys.argv[3]
    assert all(os.path.getsize(p) == 0 for p in hidden), "a system library is still visible"
    import holmvane as hv
    import _holmvane
    for module in (hv, _holmvane):
        assert not os.path.abspath(module.__file__).startswith(root + os.sep), module.__file__
    # The package's names are the module's objects.
    public = [n for n in dir(_holmvane) if not n.startswith("_")]
    assert all(getattr(hv, n) is getattr(_holmvane, n) for n in public)
    r = {}
    z = hv.Zandrel()
    r["open"] = z.open(64, 48, "no system SDL")
    png, jpg = z.load_sprite("ship.png"), z.load_sprite("grass.jpg")
    r["sprites"] = [png >= 0, jpg >= 0]
    z.clear(hv.COLOR_BLACK)
    z.draw_sprite(png, 0, 0)
    z.draw_sprite(jpg, 16, 0)
    z.draw_text_font(0, 16, "Hello", hv.COLOR_WHITE, os.path.abspath("my font.ttf"), 20)
    z.update()
    r["png"] = z.get_pixel(4, 4) & 0xFFFFFF
    r["jpg"] = z.get_pixel(20, 4) & 0xFFFFFF
    r["ink"] = sum(z.get_pixel(x, y) & 0xFFFFFF == 0xFFFFFF for y in range(16, 48) for x in range(64))

    def heard(path):
        # The device thread writes on after the sound ended: wait for it.
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            with open(path, "rb") as f:
                if any(f.read()):
                    return True
            time.sleep(0.05)
        return False

    channel = z.play_wav("beep.wav")
    end = time.monotonic() + 20
    while z.is_playing(channel) and time.monotonic() < end:
        time.sleep(0.005)
    r["wav"] = heard(audio)
    # Music has a device of its own, opened when the first track starts:
    # the disk driver gives it a file of its own.
    os.environ["SDL_DISKAUDIOFILE"] = audio + ".music"
    r["ogg_started"] = z.play_music("tune.ogg", False)
    while z.is_music_playing() and time.monotonic() < end:
        time.sleep(0.005)
    r["ogg"] = heard(audio + ".music")

    r["saved"] = hv.save_int("game.sav", "best", 1200) and hv.load_int("game.sav", "best", 0)
    # Every SDL and codec library in the process is a copy from the wheel.
    with open("/proc/self/maps") as f:
        mapped = {line.split()[-1] for line in f if line.rstrip().endswith(".so") or ".so." in line}
    pattern = re.compile(sys.argv[4])
    r["outside"] = sorted(m for m in mapped if pattern.search(os.path.basename(m))
                          and os.path.basename(os.path.dirname(m)) != "holmvane.libs")
    r["module"] = hv._core.__file__
    print("RESULT " + json.dumps(r))
""")


def system_copies():
    """Every file of SDL and its codecs the dynamic loader could find, and
    any other copy of SDL in the usual library folders."""
    found = set()
    for line in run(["ldconfig", "-p"]).stdout.splitlines()[1:]:
        soname, _, path = line.strip().partition(" => ")
        if SDL_AND_CODECS.match(soname.split()[0]) and os.path.exists(path):
            found.add(os.path.realpath(path))
    for pattern in ("/usr/lib/libSDL2*.so*", "/usr/lib/*/libSDL2*.so*", "/usr/lib64/libSDL2*.so*",
                    "/usr/local/lib/libSDL2*.so*", "/usr/local/lib/*/libSDL2*.so*"):
        found.update(os.path.realpath(p) for p in glob.glob(pattern) if os.path.isfile(p))
    return sorted(found)


@pytest.mark.slow
@pytest.mark.parametrize("hide_system_sdl", [False, True], ids=["as-installed", "no-system-sdl"])
def test_a_program_plays_from_the_wheel(python, tmp_path, hide_system_sdl):
    work = tmp_path / "elsewhere"
    work.mkdir()
    make_media(work)
    audio = tmp_path / "audio.raw"
    env = headless_env(tmp_path, SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=str(audio), SDL_DISKAUDIODELAY="1")
    hidden = system_copies() if hide_system_sdl else []
    args = [python, "-c", PROGRAM, ROOT, json.dumps(hidden), str(audio), SDL_AND_CODECS.pattern + "|" + DLOPENED.pattern]
    if hide_system_sdl:
        if os.geteuid() != 0 or not shutil.which("unshare"):
            pytest.skip("hiding the system libraries needs root and unshare")
        assert any("libSDL2-2.0" in p for p in hidden) and any("libvorbis" in p for p in hidden), hidden
        empty = tmp_path / "empty"
        empty.write_bytes(b"")
        (tmp_path / "hidden.txt").write_text("\n".join(hidden) + "\n")
        module = run([python, "-c", "import _holmvane; print(_holmvane.__file__)"], env=env).stdout.strip()
        # In a private mount namespace each file becomes an empty one; then
        # ldd looks at the module and the program runs.
        script = textwrap.dedent("""
            set -e
            while read -r f; do mount --bind "$1" "$f"; done < "$2"
            ldd "$3" > "$4"
            shift 4
            exec "$@"
        """)
        args = ["unshare", "-m", "--propagation", "private", "sh", "-c", script, "sh", str(empty),
                str(tmp_path / "hidden.txt"), module, str(tmp_path / "ldd.txt")] + args
    out = run(args, cwd=work, env=env, timeout=120)
    r = json.loads([x for x in out.stdout.splitlines() if x.startswith("RESULT ")][-1][len("RESULT "):])
    assert r["open"] == 0 and r["sprites"] == [True, True]
    assert r["png"] == 0xDC281E
    assert all(abs(((r["jpg"] >> s) & 255) - c) <= 6 for s, c in ((16, 30), (8, 180), (0, 60))), hex(r["jpg"])
    assert r["ink"] > 20   # the text's white pixels
    assert r["wav"] and r["ogg_started"] and r["ogg"], r
    assert r["saved"] == 1200 and (work / "game.sav").read_text().startswith("ZANDREL_SAVE\n")
    assert r["outside"] == [], r["outside"]
    assert r["module"].startswith(os.path.dirname(os.path.dirname(python)))
    if hide_system_sdl:
        ldd = (tmp_path / "ldd.txt").read_text()
        assert "not found" not in ldd, ldd
        assert re.search(r"libSDL2-2\S* => \S*/holmvane\.libs/", ldd), ldd


@pytest.mark.slow
def test_the_showcase_plays_with_one_command(python, tmp_path):
    run([python, "-m", "holmvane", "--frames", "5"], cwd=tmp_path, env=headless_env(tmp_path))
    # It ran to the end: the run was counted in its save file.
    out = run([python, "-c", "import holmvane as hv, sys; print(hv.load_int(sys.argv[1], 'runs', 0))",
               str(tmp_path / "data" / "holmvane" / "showcase.sav")], env=headless_env(tmp_path))
    assert out.stdout.strip() == "1"


@pytest.mark.slow
def test_the_example_games_list_and_play_by_name(python, tmp_path):
    env = headless_env(tmp_path)
    listing = run([python, "-m", "holmvane.examples"], cwd=tmp_path, env=env).stdout
    games = re.findall(r"^  (\w+) ", listing, re.M)
    assert {"breakout", "cave_runner", "lights_out"} <= set(games) and "frame_limit" not in games, listing
    for name in games + ["cave-runner"]:
        shot = tmp_path / (name + ".bmp")
        run([python, "-m", "holmvane.examples", name, "--frames", "5", "--screenshot", str(shot)], cwd=tmp_path,
            env=env)
        assert shot.read_bytes()[:2] == b"BM", name
    unknown = subprocess.run([python, "-m", "holmvane.examples", "pong"], capture_output=True, text=True,
                             timeout=60, env=env)
    assert unknown.returncode == 2 and "No example game called 'pong'" in unknown.stderr
    assert "breakout" in unknown.stderr


@pytest.mark.slow
def test_the_example_games_copy_into_a_folder_and_run_from_there(python, tmp_path):
    env = headless_env(tmp_path)
    mine = tmp_path / "my games"
    run([python, "-m", "holmvane.examples", "copy", str(mine)], cwd=tmp_path, env=env)
    assert (mine / "levels" / "cave.zdm").exists() and (mine / "frame_limit.py").exists()
    shot = tmp_path / "cave.bmp"
    run([python, str(mine / "cave_runner.py"), "--frames", "5", "--screenshot", str(shot)], cwd=tmp_path, env=env)
    assert shot.exists()
    # Copying again never overwrites a file the user changed.
    changed = mine / "breakout.py"
    changed.write_text(changed.read_text() + "# my change\n")
    out = run([python, "-m", "holmvane.examples", "copy", str(mine)], cwd=tmp_path, env=env)
    assert changed.read_text().endswith("# my change\n")
    assert re.search(r"Kept \d+ files .*breakout\.py", out.stdout), out.stdout
    bad = subprocess.run([python, "-m", "holmvane.examples", "copy"], capture_output=True, text=True, timeout=60,
                         env=env)
    assert bad.returncode == 2 and "usage" in bad.stderr
