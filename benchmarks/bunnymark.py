"""Bunnymark: how many bouncing 32x32 sprites each library draws at 60 frames
a second, on SDL's dummy video driver, in one process.

Each frame clears an 800x600 framebuffer, moves every bunny (the same Python
loop for both libraries), draws every bunny with one call each and presents
the frame: `update()` for holmvane, `pygame.display.flip()` for pygame-ce.
Nothing paces the frames (`update` never waits; `wait_frame` is not called),
so a frame takes what its work takes. The two libraries run their frames in
turns, one frame each, so that whatever else the machine does hits both.

Three modes, with the same bunny picture: per-pixel alpha (about half the
pixels transparent, a third opaque, the rest in between, as a drawn sprite
with a soft edge has), colour key (the picture's transparent half keyed out:
our SPRITE_COLORKEY against pygame's set_colorkey) and opaque (a plain copy
of all 32x32 pixels).

For each mode it reports the largest N whose median frame over 120 frames
stays within 16.7 ms, and the time of 1,000 draws at fixed positions (no
movement loop), ours against pygame-ce's. Times are the CPU time of the
benchmark's thread (see `clock` below).

Run alone with `python benchmarks/bunnymark.py`; `benchmarks/run.py` prints
the same table after its own.
"""
import gc
import os
import random
import statistics
import sys
import time

os.environ.setdefault("SDL_VIDEODRIVER", "dummy")
os.environ.setdefault("SDL_AUDIODRIVER", "dummy")
os.environ.setdefault("PYGAME_HIDE_SUPPORT_PROMPT", "1")

import pygame  # noqa: E402

import _holmvane as hv  # noqa: E402

W, H = 800, 600
SIZE = 32
FRAME_BUDGET = 1 / 60  # seconds
FRAMES = 120
KEY = 0xFFFF00FF
MODES = ("alpha", "colour key", "opaque")
# Frames are timed by the CPU time of this thread: on a quiet machine that is
# their wall time (nothing here waits), on a shared one it leaves out the
# time other programs hold the core. BUNNYMARK_CLOCK=wall times them by the
# wall clock instead.
WALL_CLOCK = os.environ.get("BUNNYMARK_CLOCK") == "wall"
clock = time.perf_counter if WALL_CLOCK else time.thread_time


def say(line):
    print(line, flush=True)


def bunny_pixels():
    """The bunny as rows of (r, g, b, a): a round body and two ears with a
    soft edge 1.4 pixels wide; about half the pixels are transparent, a
    third opaque and the rest in between."""
    def inside(x, y):
        # Signed distance-like depth into the shape (positive inside), in pixels.
        body = 11.5 - ((x - 16) ** 2 + ((y - 21) * 1.15) ** 2) ** 0.5
        ear_l = 3.4 - (((x - 11) * 1.0) ** 2 + ((y - 8) * 0.38) ** 2) ** 0.5
        ear_r = 3.4 - (((x - 21) * 1.0) ** 2 + ((y - 8) * 0.38) ** 2) ** 0.5
        return max(body, ear_l, ear_r)

    rows = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            depth = inside(x + 0.5, y + 0.5)
            a = 0 if depth <= 0 else 255 if depth >= 1.4 else int(255 * depth / 1.4)
            shade = 200 + (x * 7 + y * 3) % 56
            row.append((shade, shade - (y * 2) % 40, shade - 30 + (x % 4) * 8, a))
        rows.append(row)
    return rows


def alpha_shares(rows):
    alphas = [p[3] for row in rows for p in row]
    n = len(alphas)
    return (sum(a == 0 for a in alphas) / n, sum(a == 255 for a in alphas) / n,
            sum(0 < a < 255 for a in alphas) / n)


class Ours:
    """holmvane's side: one window, one sprite per mode."""

    def __init__(self, rows):
        self.z = z = hv.Zandrel()
        assert z.open(W, H, "bunnymark") == 0
        self.alpha = z.create_sprite(SIZE, SIZE)
        self.key = z.create_sprite(SIZE, SIZE)
        self.opaque = z.create_sprite(SIZE, SIZE)
        for y, row in enumerate(rows):
            for x, (r, g, b, a) in enumerate(row):
                rgb = r << 16 | g << 8 | b
                z.set_sprite_pixel(self.alpha, x, y, a << 24 | rgb)
                z.set_sprite_pixel(self.key, x, y, 0xFF000000 | rgb if a >= 128 else KEY)
                z.set_sprite_pixel(self.opaque, x, y, 0xFF000000 | rgb)
        z.set_sprite_color_key(self.key, KEY)

    def drawer(self, mode):
        """draw(xs, ys): every bunny, one call each."""
        z = self.z
        if mode == "opaque":
            sid, draw = self.opaque, z.draw_sprite

            def draw_all(xs, ys):
                for x, y in zip(xs, ys):
                    draw(sid, x, y)
            return draw_all
        sid, flag = (self.alpha, hv.SPRITE_ALPHA) if mode == "alpha" else (self.key, hv.SPRITE_COLORKEY)
        draw = z.draw_sprite_ex

        def draw_all(xs, ys):
            for x, y in zip(xs, ys):
                draw(sid, x, y, flag)
        return draw_all

    def frame_parts(self):
        z = self.z
        return (lambda: z.clear(0xFF203040)), z.update


class Theirs:
    """pygame-ce's side: the display surface and one converted surface per mode."""

    def __init__(self, rows):
        pygame.display.init()
        self.screen = pygame.display.set_mode((W, H))
        picture = pygame.Surface((SIZE, SIZE), pygame.SRCALPHA, 32)
        keyed = pygame.Surface((SIZE, SIZE), 0, 32)
        for y, row in enumerate(rows):
            for x, (r, g, b, a) in enumerate(row):
                picture.set_at((x, y), (r, g, b, a))
                keyed.set_at((x, y), (r, g, b) if a >= 128 else (255, 0, 255))
        self.alpha = picture.convert_alpha()
        self.key = keyed.convert()
        self.key.set_colorkey((255, 0, 255))
        self.opaque = picture.convert()  # drops the alpha: a plain copy

    def drawer(self, mode):
        img = {"alpha": self.alpha, "colour key": self.key, "opaque": self.opaque}[mode]
        blit = self.screen.blit

        def draw_all(xs, ys):
            for x, y in zip(xs, ys):
                blit(img, (x, y))
        return draw_all

    def frame_parts(self):
        screen = self.screen
        return (lambda: screen.fill((0x20, 0x30, 0x40))), pygame.display.flip


class Bunnies:
    """Positions and velocities in whole pixels, bouncing off the edges and
    the floor under a constant pull; the same loop serves both libraries."""

    def __init__(self, seed):
        self.rng = random.Random(seed)
        self.xs, self.ys, self.vxs, self.vys = [], [], [], []

    def resize(self, n):
        rng = self.rng
        while len(self.xs) < n:
            self.xs.append(rng.randrange(W - SIZE))
            self.ys.append(rng.randrange(H // 2))
            self.vxs.append(rng.choice((-1, 1)) * rng.randrange(1, 6))
            self.vys.append(rng.randrange(-4, 4))
        del self.xs[n:], self.ys[n:], self.vxs[n:], self.vys[n:]

    def move(self):
        xs, ys, vxs, vys = self.xs, self.ys, self.vxs, self.vys
        right, floor = W - SIZE, H - SIZE
        for i in range(len(xs)):
            x = xs[i] + vxs[i]
            if x < 0 or x > right:
                vxs[i] = -vxs[i]
                x = 0 if x < 0 else right
            y = ys[i] + vys[i]
            vy = vys[i] + 1
            if y > floor:
                y = floor
                vy = -vy
            elif y < 0:
                y = 0
                vy = 0
            xs[i] = x
            ys[i] = y
            vys[i] = vy


class Runner:
    """One library's bunnymark in a mode: a frame is clear, move, draw all, present."""

    def __init__(self, lib, mode, seed):
        self.clear, self.present = lib.frame_parts()
        self.draw = lib.drawer(mode)
        self.bunnies = Bunnies(seed)

    def frame(self):
        t = clock()
        self.clear()
        b = self.bunnies
        b.move()
        self.draw(b.xs, b.ys)
        self.present()
        return clock() - t


def median_frames(runners, counts, frames):
    """Runs the runners' frames in turns at their bunny counts; returns each
    one's median frame time in seconds."""
    for r, n in zip(runners, counts):
        r.bunnies.resize(n)
    times = [[] for _ in runners]
    for _ in range(frames):
        for r, t in zip(runners, times):
            t.append(r.frame())
    return [statistics.median(t) for t in times]


def largest_n(runners):
    """The largest N that holds 60 fps for each runner, to about 2%. Frame
    time grows in proportion to N, so each run predicts where the budget is
    met (N times the budget over the median) and the next run aims just past
    that prediction, on the side the bracket still lacks; a prediction
    outside the bracket gives way to bisection. The runners take their frames
    in turns throughout, each at its own N."""
    k = len(runners)
    probe = [max(1, int(1000 * FRAME_BUDGET / m)) for m in median_frames(runners, [1000] * k, 30)]
    lo = [0] * k  # largest N seen holding the budget
    hi = [None] * k  # smallest N seen missing it

    def settled(i):
        return hi[i] is not None and lo[i] > 0 and hi[i] - lo[i] <= max(16, lo[i] // 50)

    while not all(settled(i) for i in range(k)):
        active = [i for i in range(k) if not settled(i)]
        medians = median_frames([runners[i] for i in active], [probe[i] for i in active], FRAMES)
        for i, m in zip(active, medians):
            probe_was = probe[i]
            predicted = probe[i] * FRAME_BUDGET / m
            if m <= FRAME_BUDGET:
                lo[i] = max(lo[i], probe[i])
                target = predicted * 1.01
            else:
                hi[i] = probe[i] if hi[i] is None else min(hi[i], probe[i])
                target = predicted * 0.99
            if hi[i] is None:  # no miss yet: reach past the prediction
                target = max(target, lo[i] * 1.02)
            elif lo[i] == 0:  # no hold yet: fall short of it
                target = min(target, hi[i] / 1.02)
            elif not lo[i] < target < hi[i]:
                target = (lo[i] + hi[i]) / 2
            probe[i] = max(1, lo[i] + 1, int(target))
            if hi[i] is not None:
                probe[i] = min(probe[i], hi[i] - 1)
            if os.environ.get("BUNNYMARK_TRACE"):
                print(f"  {i}: N={probe_was} median {m * 1e3:.2f} ms -> bracket {lo[i]}..{hi[i]}, next {probe[i]}",
                      file=sys.stderr)
    return lo


def thousand_draws(ours, theirs, mode, repeats=31):
    """Median time of 1,000 draws at fixed positions for each side, in turns."""
    rng = random.Random(5)
    xs = [rng.randrange(W - SIZE) for _ in range(1000)]
    ys = [rng.randrange(H - SIZE) for _ in range(1000)]
    draws = (ours.drawer(mode), theirs.drawer(mode))
    for d in draws:
        d(xs, ys)
    times = ([], [])
    for _ in range(repeats):
        for d, t in zip(draws, times):
            start = clock()
            d(xs, ys)
            t.append(clock() - start)
    return [statistics.median(t) for t in times]


def bunnymark():
    """Prints the bunnymark table; returns its rows."""
    rows = bunny_pixels()
    ours, theirs = Ours(rows), Theirs(rows)
    transparent, opaque, partial = alpha_shares(rows)
    gc_was = gc.isenabled()
    gc.disable()  # a collection inside a frame would hit one side only
    started = time.perf_counter()
    results = []
    try:
        for mode in MODES:
            n_ours, n_theirs = largest_n([Runner(ours, mode, 1), Runner(theirs, mode, 1)])
            t_ours, t_theirs = thousand_draws(ours, theirs, mode)
            results.append((mode, n_ours, n_theirs, t_ours, t_theirs))
    finally:
        if gc_was:
            gc.enable()
    say(f"\nBunnymark, 800x600, a 32x32 bunny ({transparent:.0%} transparent, {opaque:.0%} opaque, "
        f"{partial:.0%} partial alpha); N holding 60 fps (median of {FRAMES} frames within 16.7 ms), "
        f"frames of the two libraries in turns, {'wall' if WALL_CLOCK else 'CPU'} time "
        f"({time.perf_counter() - started:.0f} s):\n")
    say("| mode | holmvane N | pygame-ce N | N ratio | 1,000 draws holmvane ms | 1,000 draws pygame-ce ms | "
        "time ratio |")
    say("|---|---:|---:|---:|---:|---:|---:|")
    for mode, n_ours, n_theirs, t_ours, t_theirs in results:
        say(f"| {mode} | {n_ours} | {n_theirs} | {n_ours / n_theirs:.2f} | {t_ours * 1e3:.3f} | "
            f"{t_theirs * 1e3:.3f} | {t_ours / t_theirs:.2f} |")
    return results


if __name__ == "__main__":
    bunnymark()
