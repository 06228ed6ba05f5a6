"""Session recording and replay, headless: what a replayed program sees
frame by frame (written with the format's own description, session_format.py),
record-then-replay round trips through the environment variables and the
`holmvane.replay` helpers, the end of a replay, refused and damaged files,
and a fuzz of the reader in a child process."""
import ctypes
import os
import random
import subprocess
import sys
import textwrap
import warnings

import pytest

import _holmvane as hv
import session_format as sf
from holmvane import replay

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FREQ = 1_000_000_000
LIBC = ctypes.CDLL(None)


def watch(z, limit=1000):
    """A game loop that notes what each frame saw, until the window closes."""
    seen = []
    while not z.is_closed() and len(seen) < limit:
        t = z.get_time()
        z.update()
        seen.append(dict(keys=[k for k in range(512) if z.is_key_down(k)],
                         pressed=[k for k in range(512) if z.is_key_pressed(k)],
                         mouse=(z.get_mouse_x(), z.get_mouse_y()),
                         buttons=[b for b in range(3) if z.is_mouse_down(b)],
                         wheel=z.get_mouse_wheel_delta(), active=z.is_active(),
                         delta=z.get_delta_time(), time=t, fps=z.get_fps(), draw=hv.random(0, 1000)))
    return seen


def replayed(path, **options):
    """An engine that replays `path`, opened at 320x240."""
    with replay.replay(path, **options):
        z = hv.Zandrel()
    assert z.open(320, 240, "replay") == 0
    return z


def test_a_written_session_is_what_the_program_sees(tmp_path):
    s = sf.State()
    opened = sf.event(s, sf.OPEN, ticks=5 * FREQ, window=sf.FOCUS | sf.ACTIVE, size=(320, 240), mouse=(10, 20))
    data = sf.header(seed=4242) + b"".join([
        sf.frame(s, FREQ // 60, [opened, sf.event(s, sf.CLOCK, ticks=1000)], keys={hv.KEY_LEFT}),
        sf.frame(s, FREQ // 30, [sf.event(s, sf.CLOCK, ticks=7), sf.event(s, sf.MESSAGE, answer=2)],
                 keys={hv.KEY_LEFT, hv.KEY_A}, mouse=(300, 5), buttons=1, wheel=-240),
        sf.frame(s, 3, keys=set(), buttons=4, window=sf.FOCUS, size=(640, 480)),
    ])
    path = tmp_path / "written.hvrec"
    path.write_bytes(data)
    LIBC.srand(4242)
    expected_draws = [LIBC.rand() % 1001 for _ in range(3)]
    LIBC.srand(1)
    z = replayed(path)
    assert (z.get_mouse_x(), z.get_mouse_y()) == (10, 20)          # the snapshot `open` took
    seen = watch(z)
    assert len(seen) == 4 and z.is_closed()                         # the update after the last frame closes
    seen = seen[:3]
    assert [f["keys"] for f in seen] == [[hv.KEY_LEFT], [hv.KEY_LEFT, hv.KEY_A], []]
    assert [f["pressed"] for f in seen] == [[hv.KEY_LEFT], [hv.KEY_A], []]
    assert [f["mouse"] for f in seen] == [(10, 20), (300, 5), (300, 5)]
    assert [f["buttons"] for f in seen] == [[], [0], [2]]
    assert [f["wheel"] for f in seen] == [0, -240, 0]
    assert [f["active"] for f in seen] == [True, True, False]
    # Each counter reading is counted on from the one before: `open`, the
    # clock readings of `get_time`, each update.
    assert [f["delta"] for f in seen] == [(1000 + FREQ // 60) / FREQ, (7 + FREQ // 30) / FREQ, 3 / FREQ]
    t1 = 1000 + FREQ // 60
    assert [f["time"] for f in seen] == [1000 / FREQ, (t1 + 7) / FREQ, (t1 + 7 + FREQ // 30) / FREQ]
    assert [f["draw"] for f in seen] == expected_draws               # the generator got the file's seed


def test_message_answers_replay_without_a_box(tmp_path):
    s = sf.State()
    path = tmp_path / "answers.hvrec"
    path.write_bytes(sf.header() + sf.frame(s, 10, [sf.event(s, sf.MESSAGE, answer=2)]) +
                     sf.end_record([sf.event(s, sf.MESSAGE, answer=3), sf.event(s, sf.CLOCK, ticks=FREQ)]))
    z = replayed(path)
    assert z.show_message("Play again?", None, hv.MESSAGEBOX_YESNO) == 2
    z.update()
    assert z.show_message("Really?", None, hv.MESSAGEBOX_YESNO) == 3  # from the end record
    assert z.get_time() == (10 + FREQ) / FREQ
    assert z.show_message("One more?", None, hv.MESSAGEBOX_YESNO) == 3  # nothing recorded: a box not shown
    assert z.get_time() == (10 + FREQ) / FREQ                           # the clock stands still


def draw_frame(z):
    """A frame that depends on the clock, the generator and the input."""
    z.clear(0xFF000000 | int(z.get_time() * 1e7) & 0xFFFFFF)
    for _ in range(20):
        z.fill_circle(hv.random(0, 320), hv.random(0, 240), hv.random(1, 9), 0xFF000000 | hv.random(0, 0xFFFFFF))
    z.draw_text(4, 4, "%.9f %d" % (z.get_delta_time(), z.get_mouse_x()), hv.COLOR_WHITE)


def test_record_then_replay_through_the_helpers(tmp_path):
    path = tmp_path / "helpers.hvrec"
    pictures = []
    for mode in (replay.record, replay.replay):
        with mode(path):
            z = hv.Zandrel()
        assert z.open(320, 240, "round trip") == 0
        shots = []
        for n in range(45):
            draw_frame(z)
            z.update()
            if n % 15 == 14:
                z.screenshot(str(tmp_path / "shot.bmp"))
                shots.append((tmp_path / "shot.bmp").read_bytes())
        pictures.append(shots)
        del z                                             # ends the recording: the file is complete
    assert pictures[0] == pictures[1]
    head, frames, _ = sf.read(path.read_bytes())
    assert (head["version"], head["width"], head["height"], len(frames)) == (1, 320, 240, 45)
    # Outside the block engines run live again: this one records nothing.
    size = path.stat().st_size
    live = hv.Zandrel()
    live.open(64, 64, "live")
    live.update()
    assert path.stat().st_size == size and not live.is_closed()


def test_a_helper_called_without_with_holds_until_stopped(tmp_path):
    path = tmp_path / "plain.hvrec"
    mode = replay.record(path)
    first, second = hv.Zandrel(), hv.Zandrel()            # the first engine takes the session
    mode.stop()
    assert path.exists()
    del first, second
    head, frames, ended = sf.read(path.read_bytes())
    assert frames == [] and not ended and head["width"] == 0   # never opened: a header alone


@pytest.mark.parametrize("end, closed", [("close", True), ("hold", False)])
def test_the_end_of_a_replay(tmp_path, end, closed):
    s = sf.State()
    path = tmp_path / "short.hvrec"
    path.write_bytes(sf.header() + sf.frame(s, 100, keys={hv.KEY_SPACE}) + sf.frame(s, 200, mouse=(4, 4)))
    z = replayed(path, end=end)
    seen = watch(z, limit=5)
    assert len(seen) == (3 if closed else 5) and z.is_closed() == closed
    assert all(f["keys"] == [hv.KEY_SPACE] and f["mouse"] == (4, 4) for f in seen[1:])   # the last input stays
    assert [f["delta"] for f in seen[1:]] == [200 / FREQ] * (len(seen) - 1)              # and the last frame's pace


@pytest.mark.parametrize("content, message", [
    (None, "cannot read the file"),
    (b"just some text, not a session", "not a session recording"),
    (sf.header(version=2) + b"\x00\x05", "recorded by a newer version of holmvane (format 2, this one reads up to 1)"),
])
def test_a_refused_file_warns_and_the_game_runs_live(tmp_path, content, message):
    path = tmp_path / "refused.hvrec"
    if content is not None:
        path.write_bytes(content)
    with pytest.warns(RuntimeWarning, match=r"replay of '.*refused.hvrec': .*%s.*live input" % message.replace("(", r"\(")
                      .replace(")", r"\)")):
        z = replayed(path)
    for _ in range(3):
        z.update()
    assert not z.is_closed() and z.get_time() > 0


def test_a_cut_file_replays_its_whole_frames_then_ends(tmp_path):
    s = sf.State()
    data = sf.header() + sf.frame(s, 10, [sf.event(s, sf.OPEN, ticks=1, size=(320, 240))]) + b"".join(
        sf.frame(s, 16_000_000 + n, [sf.event(s, sf.CLOCK, ticks=n)] * (n % 2), keys={n % 3 + 65}, mouse=(n, -n),
                 wheel=120 * (n % 2)) for n in range(12)) + sf.end_record([sf.event(s, sf.MESSAGE, answer=2)])
    path = tmp_path / "cut.hvrec"
    ends = record_ends(data)
    for cut in range(len(sf.header()), len(data) + 1):
        path.write_bytes(data[:cut])
        _, whole, _ = sf.read(data[:cut])
        with warnings.catch_warnings(record=True) as caught:
            warnings.simplefilter("always")
            z = replayed(path)
        seen = watch(z, limit=100)
        assert len(seen) == len(whole) + 1, cut              # the update after the last whole frame closes
        assert [f["mouse"] for f in seen[:len(whole)]] == [tuple(f["mouse"]) for f in whole]
        assert bool(caught) == (cut not in ends), cut   # a damaged file says where it ends


def record_ends(data):
    """The offsets at which a whole record ends."""
    ends, last = [], None
    for cut in range(len(sf.header()), len(data) + 1):
        _, frames, ended = sf.read(data[:cut])
        if (len(frames), ended) != last:
            ends.append(cut)
            last = (len(frames), ended)
    return ends


PROGRAM = """
{imports}
z = hv.Zandrel()
z.open(160, 120, "env")
seen = []
while not z.is_closed() and len(seen) < 90:
    z.clear(0xFF000000 | hv.random(0, 0xFFFFFF))
    z.update()
    z.wait_frame(30)
    seen.append((z.get_delta_time(), z.get_time(), z.get_fps(), hv.random(1, 6)))
z.screenshot("last.bmp")
print(len(seen), hash(tuple(seen)))
"""


def run(tmp_path, program, timeout=60, **env):
    full = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", **env)
    for name in ("HOLMVANE_RECORD", "HOLMVANE_REPLAY", "HOLMVANE_REPLAY_SPEED", "HOLMVANE_REPLAY_END"):
        if name not in env:
            full.pop(name, None)
    return subprocess.run([sys.executable, "-c", program], cwd=tmp_path, env=full, capture_output=True, text=True,
                          timeout=timeout)


@pytest.mark.parametrize("imports", ["import holmvane as hv", "import _holmvane as hv"])
def test_the_environment_variables_record_and_replay(tmp_path, imports):
    program = PROGRAM.format(imports=imports)
    recorded = run(tmp_path, program, HOLMVANE_RECORD="env.hvrec")
    picture = (tmp_path / "last.bmp").read_bytes()
    replayed_run = run(tmp_path, program, HOLMVANE_REPLAY="env.hvrec")
    assert recorded.returncode == replayed_run.returncode == 0, recorded.stderr + replayed_run.stderr
    assert replayed_run.stdout == recorded.stdout and replayed_run.stdout.startswith("90 ")
    assert (tmp_path / "last.bmp").read_bytes() == picture
    assert replayed_run.stderr == ""


def test_replay_speed_paces_only_when_asked(tmp_path):
    s = sf.State()
    (tmp_path / "slow.hvrec").write_bytes(sf.header() + b"".join(sf.frame(s, FREQ // 2) for _ in range(8)))
    program = textwrap.dedent("""
        import time, _holmvane as hv
        z = hv.Zandrel()
        z.open(32, 32, "pace")
        start = time.monotonic()
        while not z.is_closed():
            z.update()
            z.wait_frame({fps})
        print(round(time.monotonic() - start, 3))
    """)
    # The game asks for 2 frames a second: a replay runs the 8 frames at once,
    # at speed 1 it takes the game's own pace, at speed 4 a quarter of that.
    fast = run(tmp_path, program.format(fps=2), HOLMVANE_REPLAY="slow.hvrec")
    paced = run(tmp_path, program.format(fps=2), HOLMVANE_REPLAY="slow.hvrec", HOLMVANE_REPLAY_SPEED="4")
    assert float(fast.stdout) < 3.5 <= 8 / 8 * 3.5 + float(paced.stdout), fast.stderr + paced.stderr
    assert float(paced.stdout) >= 0.85 * 8 / (2 * 4)


@pytest.mark.parametrize("env, message", [
    (dict(HOLMVANE_RECORD="a.hvrec", HOLMVANE_REPLAY="b.hvrec"), "both set; the game replays 'b.hvrec'"),
    (dict(HOLMVANE_REPLAY_SPEED="fast"), "HOLMVANE_REPLAY_SPEED='fast' is not a speed"),
    (dict(HOLMVANE_REPLAY_END="stop"), "HOLMVANE_REPLAY_END='stop' is neither 'hold' nor 'close'"),
    (dict(HOLMVANE_RECORD="no-such-folder/run.hvrec"), "recording to 'no-such-folder/run.hvrec': cannot write"),
])
def test_an_unusable_setting_warns(tmp_path, env, message):
    out = run(tmp_path, "import holmvane as hv\nz = hv.Zandrel()\nprint(z.open(32, 32, 't'))", **env)
    assert out.returncode == 0 and out.stdout == "0\n", out.stderr
    assert "RuntimeWarning" in out.stderr and message in out.stderr


FUZZ = """
import os, random, sys, warnings
import _holmvane as hv
from holmvane import replay
warnings.simplefilter("ignore")
seed_file = open(sys.argv[1], "rb").read()
rng = random.Random(int(sys.argv[2]))
path = sys.argv[3]
for n in range(int(sys.argv[4])):
    data = bytearray(seed_file)
    for _ in range(rng.choice([1, 2, 4, 16])):
        what, at = rng.randrange(5), rng.randrange(len(data) + 1)
        if what == 0 and at < len(data): data[at] ^= 1 << rng.randrange(8)
        elif what == 1 and at < len(data): data[at] = rng.choice([0, 0x7F, 0x80, 0xFF, rng.randrange(256)])
        elif what == 2: data[at:at] = bytes(rng.choice([[0xFF] * 10, [0x80] * 11, [0x40, 0x7F], [rng.randrange(256)]]))
        elif what == 3: del data[at:at + rng.randrange(1, 8)]
        else: data = data[:at]
    if rng.random() < 0.2:
        data[8:10] = b"\\x01\\x00"                          # keep the version: reach the records
    with open(path, "wb") as f:
        f.write(data)
    with replay.replay(path, end=rng.choice(["close", "hold"])):
        z = hv.Zandrel()
    z.open(64, 48, "fuzz")
    for frame in range(400):
        z.get_time()
        if frame < 3:                                      # a box that is shown live takes a while
            z.show_message("?", None, 1)
        z.update()
        z.get_mouse_x(); z.get_mouse_wheel_delta(); z.is_key_down(n % 512)
        if z.is_closed():
            break
    del z
print("survived")
"""


@pytest.fixture
def fuzz_seed(tmp_path):
    """A real recording with frames added that use every field and event."""
    seed_path = tmp_path / "seed.hvrec"
    out = run(tmp_path, textwrap.dedent("""
        import _holmvane as hv
        from holmvane import replay
        with replay.record("seed.hvrec"):
            z = hv.Zandrel()
        z.open(64, 48, "seed")
        for n in range(120):
            z.get_time()
            z.update()
        del z
    """))
    assert out.returncode == 0 and seed_path.stat().st_size > 100, out.stderr
    s = sf.State()
    seed_path.write_bytes(seed_path.read_bytes() + b"".join(
        sf.frame(s, 16_000_000, [sf.event(s, sf.MESSAGE, answer=2)], keys={n % 90, 300 + n}, mouse=(n * 7, -n),
                 buttons=n % 8, wheel=-120 * n, window=n % 16, size=(n, 2 * n)) for n in range(40)))
    return seed_path


def test_the_reader_survives_hostile_files(tmp_path, fuzz_seed):
    """Mutations of a real recording (bit flips, bytes set to varint edge
    values, insertions, deletions, cuts), each replayed in full by the module,
    in a child process with a deadline and, outside the sanitizer build, a
    memory limit."""
    code = "import resource; resource.setrlimit(resource.RLIMIT_AS, (1 << 30, 1 << 30))\n"
    if "asan" in os.environ.get("LD_PRELOAD", ""):
        code = ""                                         # the sanitizer reserves far more address space
    for child in range(4):
        out = subprocess.run([sys.executable, "-c", code + FUZZ, str(fuzz_seed), str(child), str(tmp_path / "f.hvrec"),
                              "100"], cwd=tmp_path, env=dict(os.environ, SDL_VIDEODRIVER="dummy",
                                                            SDL_AUDIODRIVER="dummy"),
                             capture_output=True, text=True, timeout=300)
        assert out.returncode == 0 and out.stdout.strip() == "survived", out.stderr[-3000:]


def test_the_reader_survives_hostile_files_under_the_sanitizers(tmp_path, fuzz_seed):
    """The reader and the replay hooks built on their own with AddressSanitizer
    and UndefinedBehaviorSanitizer (tests/session_fuzz.cpp), fed thousands
    of mutations of the same recording; leaks count as faults too."""
    exe = str(tmp_path / "session_fuzz")
    flags = subprocess.run(["pkg-config", "--cflags", "--libs", "sdl2"], capture_output=True, text=True,
                           check=True).stdout.split()
    env = {k: v for k, v in os.environ.items() if k not in ("LD_PRELOAD", "ASAN_OPTIONS", "UBSAN_OPTIONS")}
    subprocess.run([os.environ.get("CXX", "c++"), "-std=c++17", "-O1", "-g", "-fsanitize=address,undefined",
                    "-fno-sanitize-recover=undefined", "-fno-omit-frame-pointer", "-I", os.path.join(ROOT, "src"),
                    "-o", exe, os.path.join(ROOT, "tests", "session_fuzz.cpp"),
                    os.path.join(ROOT, "src", "engine", "session.cpp")] + flags, check=True, timeout=600, env=env)
    out = subprocess.run([exe, str(fuzz_seed), "4000", str(tmp_path / "f.hvrec")], capture_output=True, text=True,
                         timeout=600, env=dict(env, ASAN_OPTIONS="detect_leaks=1:abort_on_error=1",
                                               UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"))
    assert (out.returncode, out.stdout.strip()) == (0, "ok"), out.stderr[-3000:]
