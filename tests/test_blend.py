"""Blending of translucent runs (spans and rectangles) against the blend rule.

The run kernels are vector code: AVX2 blocks of 8 pixels hand their remainder
to SSE2 blocks of 4, which hand the last 0..3 pixels to the scalar rule. Runs
13 pixels long therefore pass through all three kernels on a processor with
AVX2 (and through SSE2 and scalar on one without), and the exhaustive test
below drives every alpha, source byte and destination byte through each of
them, checking the result against the rule computed here in Python.
"""
import os
import platform
import random
import subprocess

import pytest
from PIL import Image

import _holmvane as hv
from blend_rule import blend, mix

# DIV[n] == n // 255 for every sum src*a + dst*(255-a) that can occur.
DIV = bytes(n // 255 for n in range(255 * 255 + 1))


def mix_table(a, src):
    """mix(a, src, d) for d = 0..255 as 256 bytes: DIV read from src*a with step 255-a."""
    ia = 255 - a
    return DIV[src * a: src * a + 255 * ia + 1: ia]


def test_mix_table_matches_the_rule():
    for a, s in [(1, 0), (1, 255), (128, 77), (254, 255), (200, 3)]:
        assert mix_table(a, s) == bytes(mix(a, s, d) for d in range(256))


# Destination pixels of row d: every channel runs through all 256 bytes (in a
# different order per channel) and the alpha byte varies, since it must be ignored.
def perm_g(d):
    return (d * 7 + 13) & 0xFF


def perm_b(d):
    return (d * 173 + 91) & 0xFF


def dest_pixel(d):
    return ((d * 3 + 1) & 0xFF) << 24 | d << 16 | perm_g(d) << 8 | perm_b(d)


LANES = 13  # 8 (AVX2) + 4 (SSE2) + 1 (scalar)
STRIPS_PER_SCREEN = 1260
WIDTH = LANES * STRIPS_PER_SCREEN  # 16380, within the framebuffer limit


def strip_colors():
    """One colour per strip: every alpha 1..254 with every source byte in some channel."""
    for a in range(1, 255):
        for j in range(86):
            base = 3 * j + a
            yield a, base & 0xFF, (base + 1) & 0xFF, (base + 2) & 0xFF


def test_translucent_runs_match_the_rule_exhaustively(tmp_path):
    z = hv.Zandrel()
    assert z.open(WIDTH, 256, "blend") == 0
    colors = list(strip_colors())
    shot = str(tmp_path / "screen.bmp")
    for first in range(0, len(colors), STRIPS_PER_SCREEN):
        batch = colors[first:first + STRIPS_PER_SCREEN]
        for d in range(256):
            z.set_clip(0, d, WIDTH, 1)
            z.clear(dest_pixel(d))
        z.clear_clip()
        for k, (a, r, g, b) in enumerate(batch):
            z.fill_rect(k * LANES, 0, LANES, 256, a << 24 | r << 16 | g << 8 | b)
        z.screenshot(shot)
        with Image.open(shot) as im:
            data = im.tobytes()  # RGB, top row first
        stride = WIDTH * 3
        rows = [data[d * stride:(d + 1) * stride] for d in range(256)]
        # For each channel, the tables of all strips end to end: the expected
        # value of strip k at destination byte v is big[k * 256 + v].
        big = [b"".join(mix_table(c[0], c[1 + ch]) for c in batch) for ch in range(3)]
        n = len(batch)
        for d in range(256):
            want = (big[0][d::256], big[1][perm_g(d)::256], big[2][perm_b(d)::256])
            row = rows[d]
            for lane in range(LANES):
                for ch in range(3):
                    got = row[lane * 3 + ch::LANES * 3][:n]
                    if got != want[ch]:
                        k = next(i for i in range(n) if got[i] != want[ch][i])
                        a, *src = batch[k]
                        pytest.fail(f"alpha {a}, source {src[ch]}, destination row {d}, lane {lane}, "
                                    f"channel {'RGB'[ch]}: got {got[k]}, want {want[ch][k]}")


@pytest.fixture
def striped():
    """A 64x40 framebuffer whose every pixel differs from its neighbours
    (and whose alpha bytes vary), made with clip rectangles and clear."""
    z = hv.Zandrel()
    assert z.open(64, 40, "runs") == 0
    rng = random.Random(7)
    for x in range(64):
        z.set_clip(x, 0, 1, 40)
        z.clear(rng.getrandbits(32))
    z.clear_clip()
    for y in range(0, 40, 3):  # break the columns up so rows differ too
        z.set_clip(rng.randrange(64), y, rng.randrange(1, 20), 1)
        z.clear(rng.getrandbits(32))
    z.clear_clip()
    return z


def grab(z, w, h):
    return [[z.get_pixel(x, y) for x in range(w)] for y in range(h)]


@pytest.mark.parametrize("color", [0x80FF8000, 0x01FFFFFF, 0xFE000000, 0x7F123456, 0xFF123456, 0x00FFFFFF])
def test_runs_of_every_length_and_offset(striped, color):
    """Runs of 1..40 pixels at every alignment: each pixel of the run gets the
    rule exactly once and no pixel beside the run is touched."""
    before = grab(striped, 64, 40)
    runs = [(y % 17, y + 1) for y in range(40)]  # (x, length) per row
    for y, (x, n) in enumerate(runs):
        striped.fill_rect(x, y, n, 1, color)
    after = grab(striped, 64, 40)
    for y, (x, n) in enumerate(runs):
        want = [blend(p, color) if x <= i < x + n else p for i, p in enumerate(before[y])]
        assert after[y] == want, f"row {y}: run at {x}, length {n}"


@pytest.mark.parametrize("color", [0x80FF8000, 0x3300FF7F])
def test_whole_rows_and_rectangles(striped, color):
    """Full-width rectangles (one long run) and narrower ones (a run per row)."""
    before = grab(striped, 64, 40)
    striped.fill_rect(-3, 5, 100, 7, color)     # rows 5..11, whole width
    striped.fill_rect(3, 20, 29, 9, color)      # columns 3..31, rows 20..28
    after = grab(striped, 64, 40)
    for y in range(40):
        for x in range(64):
            inside = 5 <= y < 12 or (20 <= y < 29 and 3 <= x < 32)
            assert after[y][x] == (blend(before[y][x], color) if inside else before[y][x]), (x, y)


def test_opaque_and_invisible_fills(striped):
    before = grab(striped, 64, 40)
    striped.fill_rect(0, 0, 64, 40, 0x00FFFFFF)
    assert grab(striped, 64, 40) == before
    striped.fill_rect(1, 1, 37, 3, 0xFF010203)
    after = grab(striped, 64, 40)
    for y in range(40):
        for x in range(64):
            want = 0xFF010203 if 1 <= x < 38 and 1 <= y < 4 else before[y][x]
            assert after[y][x] == want


# --- the per-pixel row kernel of sprites and text ---------------------------
#
# blend_row has a kernel per instruction set (AVX-512BW, AVX2, SSE2, each
# handing its remainder down to the next and the last pixels to the scalar
# twin). tests/blend_row_check.cpp pins each one in turn and drives every
# (source channel, destination channel, alpha) triple through it, with and
# without a colour key, in pieces of every length up to 47 pixels.

HERE = os.path.dirname(os.path.abspath(__file__))


def _plain_env():
    """The environment without a preloaded sanitizer runtime."""
    return {k: v for k, v in os.environ.items() if k not in ("LD_PRELOAD", "ASAN_OPTIONS")}


@pytest.fixture(scope="module")
def blend_row_check(tmp_path_factory):
    exe = str(tmp_path_factory.mktemp("rows") / "blend_row_check")
    src = os.path.join(os.path.dirname(HERE), "src")
    subprocess.run([os.environ.get("CXX", "c++"), "-O2", "-std=c++17", "-I", src, "-o", exe,
                    os.path.join(HERE, "blend_row_check.cpp"), os.path.join(src, "raster", "blit_rows.cpp")],
                   check=True, timeout=300, env=_plain_env())
    return exe


KERNEL_NAMES = {"sse2": "SSE2", "avx2": "AVX2", "avx512bw": "AVX-512BW"}


@pytest.mark.parametrize("kernel", ["sse2", "avx2", "avx512bw", "auto"])
def test_row_kernels_match_the_scalar_twin_exhaustively(blend_row_check, kernel):
    out = subprocess.run([blend_row_check, kernel], capture_output=True, text=True, timeout=600, env=_plain_env())
    if out.returncode == 3:
        pytest.skip(f"this processor has no {KERNEL_NAMES[kernel]}, so that kernel cannot run here")
    assert (out.returncode, out.stdout.strip()) == (0, "ok"), out.stdout + out.stderr


# The AVX-512BW kernel again on any x86 processor: tests/simde_blit_rows.cpp
# builds the kernels with SIMDe's portable intrinsics (libsimde-dev) in place
# of the processor's, and takes every kernel as present. blend_row_check runs
# its passes through it; blend_rect_check adds whole rows, so that every triple
# meets a full 16-pixel block, and the rectangle loop of blend_rows.

def _compiles(header):
    probe = subprocess.run([os.environ.get("CXX", "c++"), "-E", "-x", "c++", "-", "-o", os.devnull],
                           input=f"#include <{header}>\n", capture_output=True, text=True, env=_plain_env())
    return probe.returncode == 0


def test_avx512_kernel_matches_the_scalar_twin_under_emulation(tmp_path):
    if platform.machine().lower() not in ("x86_64", "amd64", "i386", "i686"):
        pytest.skip("the vector kernels are x86 code")
    if not _compiles("simde/x86/avx512.h"):
        pytest.skip("SIMDe (libsimde-dev) is not installed")
    cxx = [os.environ.get("CXX", "c++"), "-O2", "-std=c++17", "-Wno-psabi", "-I", os.path.join(os.path.dirname(HERE), "src")]
    kernels = str(tmp_path / "simde_blit_rows.o")
    subprocess.run(cxx + ["-c", "-o", kernels, os.path.join(HERE, "simde_blit_rows.cpp")],
                   check=True, timeout=300, env=_plain_env())
    for check, args in [("blend_row_check", ["avx512bw"]), ("blend_rect_check", [])]:
        exe = str(tmp_path / check)
        subprocess.run(cxx + ["-o", exe, os.path.join(HERE, check + ".cpp"), kernels],
                       check=True, timeout=300, env=_plain_env())
        out = subprocess.run([exe, *args], capture_output=True, text=True, timeout=600, env=_plain_env())
        assert (out.returncode, out.stdout.strip()) == (0, "ok"), f"{check}: {out.stdout}{out.stderr}"
