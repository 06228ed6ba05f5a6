"""Tilemaps: the map table and tile queries, the ZDM1 file format (checked
against a reader written out here from the format's rules), and drawing of
maps, grids and cells compared pixel for pixel with a reference."""
import os
import pathlib
import random
import subprocess
import sys

import pytest
from hypothesis import HealthCheck, given, settings, strategies as st

import _holmvane as hv
import sprite_reference as ref
from blend_rule import blend
from limited_child import run_limited

W, H = 64, 48


@pytest.fixture
def z():
    e = hv.Zandrel()
    assert e.open(W, H, "tiles") == 0
    yield e
    del e


def tileset(e, w, h, seed=0):
    """A sprite of w x h random opaque and translucent pixels and its reference."""
    rng = random.Random(seed)
    sid = e.create_sprite(w, h)
    px = [rng.choice([0xFF000000 | rng.getrandbits(24), 0x80123456, 0x00FFFFFF, 0xFFFF00FF]) for _ in range(w * h)]
    for i, c in enumerate(px):
        e.set_sprite_pixel(sid, i % w, i // w, c)
    return sid, ref.Sheet(w, h, px)


# --- the map table ------------------------------------------------------------

@pytest.mark.parametrize("cols, rows, size, sheet, ok", [
    (10, 10, 16, (16, 16), True), (10, 10, 16, (15, 64), False), (10, 10, 16, (64, 15), False),
    (4096, 1, 16, (16, 16), True), (4097, 1, 16, (16, 16), False), (1, 4097, 16, (16, 16), False),
    (0, 1, 16, (16, 16), False), (1, -1, 16, (16, 16), False), (1, 1, 0, (16, 16), False),
])
def test_create_tilemap_checks(closed_engine, cols, rows, size, sheet, ok):
    e = closed_engine
    sid = e.create_sprite(*sheet)
    m = e.create_tilemap(cols, rows, size, sid)
    assert (m >= 0) == ok
    if ok:
        assert (e.get_tilemap_cols(m), e.get_tilemap_rows(m), e.get_tile_size(m)) == (cols, rows, size)
        assert e.get_tile(m, 0, 0) == e.get_tile(m, cols - 1, rows - 1) == -1


def test_create_tilemap_needs_a_live_tileset(closed_engine):
    e = closed_engine
    assert e.create_tilemap(2, 2, 8, -1) == -1
    assert e.create_tilemap(2, 2, 8, 0) == -1
    sid = e.create_sprite(8, 8)
    e.free_sprite(sid)
    assert e.create_tilemap(2, 2, 8, sid) == -1


def test_tiles_and_ids(closed_engine):
    e = closed_engine
    sid = e.create_sprite(32, 16)
    maps = [e.create_tilemap(10, 10, 16, sid) for _ in range(3)]
    assert maps == [0, 1, 2]
    m = 1
    e.set_tile(m, 0, 0, -2)
    e.set_tile(m, 0, 0, 999)
    e.set_tile(m, 10, 0, 5)
    e.set_tile(m, -1, 0, 5)
    assert e.get_tile(m, 0, 0) == 999 and e.get_tile(m, 10, 0) == -1
    e.fill_tile_rect(m, -2, -2, 4, 4, 3)
    assert {(c, r) for c in range(10) for r in range(10) if e.get_tile(m, c, r) == 3} == {(0, 0), (0, 1), (1, 0), (1, 1)}
    e.fill_tile_rect(m, 8, 8, 2**31 - 1, 2**31 - 1, 4)
    assert e.get_tile(m, 9, 9) == 4 and e.get_tile(m, 7, 9) == -1
    e.fill_tile_rect(m, 0, 0, 3, 3, -2)
    e.fill_tile_rect(m, 0, 0, 0, 3, 7)
    assert e.get_tile(m, 1, 1) == 3
    e.clear_tilemap(m, 7)
    assert all(e.get_tile(m, c, r) == 7 for c in range(10) for r in range(10))
    e.clear_tilemap(m, -5)
    assert e.get_tile(m, 3, 3) == 7
    e.clear_tilemap(m)
    assert e.get_tile(m, 3, 3) == -1
    e.free_tilemap(m)
    e.free_tilemap(m)
    assert (e.get_tilemap_cols(m), e.get_tilemap_rows(m), e.get_tile_size(m), e.get_tile(m, 0, 0)) == (0, 0, 0, -1)
    assert e.create_tilemap(1, 1, 16, sid) == m
    e.free_sprite(sid)  # the map stays as it is
    assert e.get_tilemap_cols(0) == 10


@pytest.mark.parametrize("v, expected", [(-1, -1), (-16, -1), (-17, -2), (15, 0), (16, 1), (0, 0),
                                         (2**31 - 1, (2**31 - 1) // 16), (-2**31, -2**31 // 16)])
def test_world_to_tile(closed_engine, v, expected):
    e = closed_engine
    m = e.create_tilemap(4, 4, 16, e.create_sprite(16, 16))
    assert e.world_to_tile_col(m, v) == expected == e.world_to_tile_row(m, v)
    assert e.world_to_tile_col(m + 1, v) == 0 == e.world_to_tile_row(-1, v)


def test_tile_at_pixel(closed_engine):
    e = closed_engine
    m = e.create_tilemap(4, 4, 16, e.create_sprite(16, 16))
    e.set_tile(m, 1, 1, 9)
    e.set_tile(m, 0, 0, 5)
    assert e.get_tile_at_pixel(m, 31, 16) == 9
    assert e.get_tile_at_pixel(m, -1, 5) == -1
    assert e.get_tile_at_pixel(m, 0, 0) == 5
    assert e.get_tile_at_pixel(m, 64, 0) == -1
    assert e.get_tile_at_pixel(m + 1, 0, 0) == -1


# --- files --------------------------------------------------------------------

def example_map(e):
    m = e.create_tilemap(3, 2, 16, e.create_sprite(48, 16))
    for (c, r), t in {(0, 0): 0, (1, 0): 1, (2, 0): -1, (0, 1): 2, (1, 1): 2, (2, 1): 2}.items():
        e.set_tile(m, c, r, t)
    return m


def test_save_writes_the_exact_bytes_and_loads_back(closed_engine, tmp_path):
    e = closed_engine
    m = example_map(e)
    path = str(tmp_path / "level.zdm")
    assert e.save_tilemap(path, m) is True
    assert open(path, "rb").read() == b"ZDM1\n16 2 3\n0 1 -1\n2 2 2\n"
    back = e.load_tilemap(path, e.create_sprite(48, 16))
    assert [[e.get_tile(back, c, r) for c in range(3)] for r in range(2)] == [[0, 1, -1], [2, 2, 2]]
    assert sorted(os.listdir(tmp_path)) == ["level.zdm"]


def test_save_extremes_round_trip(closed_engine, tmp_path):
    e = closed_engine
    sid = e.create_sprite(16, 16)
    m = e.create_tilemap(4096, 2, 1, sid)
    e.fill_tile_rect(m, 0, 0, 4096, 1, 2**31 - 1)
    e.set_tile(m, 4095, 1, 12345)
    path = str(tmp_path / "wide.zdm")
    assert e.save_tilemap(path, m)
    back = e.load_tilemap(path, sid)
    assert e.get_tile(back, 4095, 0) == 2**31 - 1 and e.get_tile(back, 4095, 1) == 12345
    assert e.get_tile(back, 0, 1) == -1


def test_save_failures(closed_engine, tmp_path):
    e = closed_engine
    m = example_map(e)
    assert e.save_tilemap(str(tmp_path / "missing" / "x.zdm"), m) is False
    assert e.save_tilemap(str(tmp_path / "none.zdm"), m + 1) is False
    assert e.save_tilemap(None, m) is False
    assert e.save_tilemap(str(tmp_path / "a.zdm") + "\0b", m) is False
    assert e.save_tilemap(str(tmp_path), m) is False  # a directory is never replaced
    assert e.save_tilemap("\ud800", m) is False and e.load_tilemap("\ud800", 0) == -1
    assert os.listdir(tmp_path) == []


def test_file_names_as_python_holds_them(closed_engine, tmp_path):
    # Surrogate escapes name the original bytes; any os.PathLike works.
    e = closed_engine
    m = example_map(e)
    odd = os.fsdecode(os.fsencode(str(tmp_path)) + b"/lev\xe9l.zdm")
    assert e.save_tilemap(odd, m) is True
    assert os.listdir(os.fsencode(str(tmp_path))) == [b"lev\xe9l.zdm"]
    back = e.load_tilemap(pathlib.Path(odd), 0)
    assert back >= 0 and e.get_tile(back, 0, 0) == e.get_tile(m, 0, 0)


def test_failed_save_keeps_the_old_file(tmp_path):
    # A file-size limit makes the write fail half-way; the previous map must
    # survive whole and no temporary file may remain.
    path = tmp_path / "level.zdm"
    path.write_bytes(b"ZDM1\n16 1 1\n0\n")
    code = f"""
import os, resource, signal
os.environ['SDL_VIDEODRIVER'] = 'dummy'
import _holmvane as hv
signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
resource.setrlimit(resource.RLIMIT_FSIZE, (4096, 4096))
e = hv.Zandrel()
m = e.create_tilemap(100, 100, 16, e.create_sprite(16, 16))
e.clear_tilemap(m, 1234567)
print(e.save_tilemap({str(path)!r}, m))
"""
    out = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True, timeout=60)
    assert out.stdout.strip() == "False", out.stderr
    assert path.read_bytes() == b"ZDM1\n16 1 1\n0\n"
    assert os.listdir(tmp_path) == ["level.zdm"]


def read_lines(data):
    """The reader's line rule: LF ends a line, one trailing CR is dropped, a
    final line without LF counts, and an empty line needs its LF."""
    lines, i = [], 0
    while i < len(data):
        j = data.find(b"\n", i)
        line = data[i:] if j < 0 else data[i:j]
        i = len(data) if j < 0 else j + 1
        if line.endswith(b"\r"):
            line = line[:-1]
        lines.append(line)
    return lines


def parse_number(s, i):
    """strtol's white space, sign and digits, in the 32-bit range, followed by
    the end, a space or a tab; (value, next index) or None."""
    while i < len(s) and s[i] in b" \t\n\v\f\r":
        i += 1
    start, neg = i, False
    if i < len(s) and s[i] in b"+-":
        neg, i = s[i] == ord("-"), i + 1
    j = i
    while j < len(s) and 48 <= s[j] <= 57:
        j += 1
    if j == i:
        return None
    v = int(s[i:j]) * (-1 if neg else 1)
    if not -2**31 <= v < 2**31 or (j < len(s) and s[j] not in b" \t"):
        return None
    del start
    return v, j


def numbers(s, limit):
    out, i = [], 0
    while len(out) < limit:
        while i < len(s) and s[i] in b" \t":
            i += 1
        if i >= len(s):
            break
        got = parse_number(s, i)
        if got is None:
            return None
        out.append(got[0])
        i = got[1]
    return out


def reference_load(data, sheet_w, sheet_h):
    """(cols, rows, size, tiles) or None, written from the format's rules."""
    lines = read_lines(data)
    if len(lines) < 2 or len(lines[0]) <= 2:
        return None
    magic = lines[0][3:] if lines[0].startswith(b"\xef\xbb\xbf") else lines[0]
    if magic != b"ZDM1" or not lines[1]:
        return None
    head = numbers(lines[1], 3)
    if head is None or len(head) < 3:
        return None
    size, rows, cols = head
    if size <= 0 or rows <= 0 or cols <= 0 or rows > 4096 or cols > 4096 or sheet_w // size <= 0 or sheet_h // size <= 0:
        return None
    tiles = [[-1] * cols for _ in range(rows)]
    for r, line in enumerate(lines[2:2 + rows]):
        row = numbers(line, cols)
        if row is None or any(t < -1 for t in row):
            return None
        tiles[r][:len(row)] = row
    return cols, rows, size, tiles


def load_and_read(e, path, sid):
    m = e.load_tilemap(str(path), sid)
    if m < 0:
        return None
    cols, rows = e.get_tilemap_cols(m), e.get_tilemap_rows(m)
    got = cols, rows, e.get_tile_size(m), [[e.get_tile(m, c, r) for c in range(cols)] for r in range(rows)]
    e.free_tilemap(m)
    return got


GOOD = b"ZDM1\n16 2 3\n0 1 -1\n2 2 2\n"


@pytest.mark.parametrize("data, tiles", [
    (GOOD, [[0, 1, -1], [2, 2, 2]]),
    (GOOD.replace(b"\n", b"\r\n"), [[0, 1, -1], [2, 2, 2]]),
    (b"\xef\xbb\xbf" + GOOD, [[0, 1, -1], [2, 2, 2]]),
    (b"ZDM1\n16 2 3 and more\n", [[-1] * 3] * 2),
    (b"ZDM1\n16 2 3", [[-1] * 3] * 2),
    (b"ZDM1\n\t16\t 2  +3\n5 6\n1 2 3 4 x\n", [[5, 6, -1], [1, 2, 3]]),
    (b"ZDM1\n16 2 3\n\n \t \n9 9 9\n", [[-1] * 3] * 2),
    (b"ZDM1\n16 2 3\n1 2 3\n4 5 6\nnot read", [[1, 2, 3], [4, 5, 6]]),
    (b"ZDM1\n16 2 3\n-1 2147483647", [[-1, 2147483647, -1], [-1] * 3]),
    (b"ZDM1 \n16 2 3\n", None), (b"zdm1\n16 2 3\n", None), (b"ZDM\n16 2 3\n", None), (b"ZDM1\n", None),
    (b"", None), (b"ZDM1\n16 2\n", None), (b"ZDM1\n16 2 3x\n", None), (b"ZDM1\n\n16 2 3\n", None),
    (b"ZDM1\n16 2 3\n1,2,3\n", None), (b"ZDM1\n16 2 3\n1 -2 3\n", None), (b"ZDM1\n16 2 3\n2147483648\n", None),
    (b"ZDM1\n16 2 3\n1 2 3\n4 5 6x\n", None), (b"ZDM1\n16 2 3\n- 1\n", None), (b"ZDM1\n16 0 3\n", None),
    (b"ZDM1\n32 2 3\n", None), (b"ZDM1\n16 4097 3\n", None), (b"ZDM1\n16 2 99999999999\n", None),
    (b"ZDM1\r\r\n16 2 3\n", None), (b"ZDM1\n16 2 3\n1\x002\n", None),
])
def test_load_rules(closed_engine, tmp_path, data, tiles):
    e = closed_engine
    sid = e.create_sprite(48, 16)
    path = tmp_path / "m.zdm"
    path.write_bytes(data)
    got = load_and_read(e, path, sid)
    assert got == reference_load(data, 48, 16)
    assert (got[3] if got else None) == tiles
    assert e.create_tilemap(1, 1, 16, sid) == 0  # a failed load left no map behind


def test_load_missing_and_odd_names(closed_engine, tmp_path):
    e = closed_engine
    sid = e.create_sprite(16, 16)
    (tmp_path / "ok.zdm").write_bytes(b"ZDM1\n16 1 1\n0\n")
    os.mkfifo(tmp_path / "pipe")
    for name in [tmp_path / "missing.zdm", tmp_path, tmp_path / "pipe"]:
        assert e.load_tilemap(str(name), sid) == -1
    assert e.load_tilemap(None, sid) == -1
    assert e.load_tilemap(str(tmp_path / "ok.zdm") + "\0", sid) == -1
    assert e.load_tilemap(str(tmp_path / "ok.zdm"), sid + 1) == -1
    assert e.load_tilemap(str(tmp_path / "ok.zdm"), sid) == 0


LINE_LIMIT = 1 << 20  # the longest line a map file may hold


@pytest.mark.parametrize("row, tiles", [
    (b" " * (LINE_LIMIT - 7) + b"12345 7", [12345, 7, -1]),     # as long as a line may be: read whole
    (b"1 2 3" + b" " * (LINE_LIMIT - 5), [1, 2, 3]),
    (b" " * (LINE_LIMIT - 6) + b"12345 7", None),               # one byte more: the file is damaged
    (b" " * ((8 << 20) - 2) + b"12345 7", None),                # once misread as 12 and -1
    (b"1 2 3" + b" " * (LINE_LIMIT - 4), None),                 # also when the tiles came first
])
def test_a_line_too_long_for_any_map_refuses_the_file(closed_engine, tmp_path, row, tiles):
    e = closed_engine
    sid = e.create_sprite(48, 16)
    path = tmp_path / "long.zdm"
    path.write_bytes(b"ZDM1\n16 2 3\n" + row + b"\n4 5 6\n")
    got = load_and_read(e, path, sid)
    assert (got[3][0] if got else None) == tiles
    assert got is None or got[3][1] == [4, 5, 6]
    for head in [b"ZDM1\n16 2 3 " + b" " * LINE_LIMIT + b"\n", b"ZDM1" + b" " * LINE_LIMIT + b"\n16 2 3\n"]:
        path.write_bytes(head)
        assert e.load_tilemap(str(path), sid) == -1


def test_devices_and_endless_lines_are_refused_at_once(tmp_path):
    # /dev/zero never ends and holds no line break; a sparse 4 GiB file
    # without one was read to its end. Both refuse at once now.
    sparse = []
    for i, head in enumerate([b"", b"ZDM1\n", b"ZDM1\n16 1 1\n"]):
        path = tmp_path / f"sparse{i}.zdm"
        with open(path, "wb") as f:
            f.write(head)
            f.truncate(4 << 30)
        sparse.append(str(path))
    out = run_limited(f"""
        z = hv.Zandrel()
        sid = z.create_sprite(16, 16)
        print([z.load_tilemap(n, sid) for n in ["/dev/zero", "/dev/urandom"] + {sparse!r}])
    """, timeout=10, extra_mb=256)
    assert out.returncode == 0, out.stderr
    assert out.lines == ["[-1, -1, -1, -1, -1]"]


def mutate(data, draw):
    blob = bytearray(data)
    for _ in range(draw(st.integers(0, 6))):
        op = draw(st.integers(0, 2))
        i = draw(st.integers(0, max(len(blob) - 1, 0)))
        piece = draw(st.sampled_from([b" ", b"\t", b"\r", b"\n", b"-", b"+", b"0", b"9", b"x", b"\xef\xbb\xbf",
                                      b"2147483648", b"-2", b"\0", b"4096"]))
        if op == 0 and blob:
            del blob[i]
        elif op == 1:
            blob[i:i] = piece
        elif blob:
            blob[i] = draw(st.integers(0, 255))
    return bytes(blob)


@settings(max_examples=400, deadline=None, suppress_health_check=[HealthCheck.function_scoped_fixture])
@given(data=st.data())
def test_reader_agrees_with_the_rules_on_mutated_files(closed_engine, tmp_path, data):
    base = data.draw(st.sampled_from([GOOD, GOOD.replace(b"\n", b"\r\n"), b"ZDM1\n8 3 2\n0 1\n1 0\n5 5\n"]))
    blob = mutate(base, data.draw) if data.draw(st.booleans()) else data.draw(st.binary(max_size=60))
    e = closed_engine
    sid = e.create_sprite(48, 16)
    path = tmp_path / "fuzz.zdm"
    path.write_bytes(blob)
    assert load_and_read(e, path, sid) == reference_load(blob, 48, 16)
    e.free_sprite(sid)


# --- drawing --------------------------------------------------------------------

def read_frame(e):
    return [e.get_pixel(x, y) for y in range(H) for x in range(W)]


def reference_tilemap(frame, sheet, size, tiles, x, y, flags):
    per_row, per_col = sheet.w // size, sheet.h // size
    for r, row in enumerate(tiles):
        for c, t in enumerate(row):
            if 0 <= t < per_row * per_col:
                ref.region(frame, sheet, x + c * size, y + r * size, size * (t % per_row), size * (t // per_row),
                           size, size, flags & (ref.COLORKEY | ref.ALPHA))


@pytest.mark.parametrize("flags", [0, hv.SPRITE_COLORKEY, hv.SPRITE_ALPHA, 12, hv.SPRITE_FLIP_H, 3, 0xF0])
@pytest.mark.parametrize("x, y, clip", [(0, 0, None), (-10, -3, None), (5, 7, (3, 4, 50, 30)), (-20, 20, (10, 0, 9, 48))])
def test_draw_tilemap_matches_reference(z, flags, x, y, clip):
    sid, sheet = tileset(z, 26, 17, seed=flags)  # 3 x 2 tiles of 8, with leftover pixels
    m = z.create_tilemap(9, 7, 8, sid)
    rng = random.Random(x * 100 + y)
    tiles = [[rng.choice([-1, 0, 1, 2, 3, 4, 5, 6, 99, -7]) for _ in range(9)] for _ in range(7)]
    for r, row in enumerate(tiles):
        for c, t in enumerate(row):
            z.set_tile(m, c, r, t)
    z.clear(0x80404040)
    if clip:
        z.set_clip(*clip)
    frame = ref.Frame(W, H, [0x80404040] * (W * H), tuple(z.get_clip()))
    z.draw_tilemap(m, x, y, flags)
    reference_tilemap(frame, sheet, 8, tiles, x, y, flags)
    assert read_frame(z) == frame.px


def test_tilemap_draws_nothing_without_a_usable_tileset(z):
    sid = z.create_sprite(16, 16)
    z.set_sprite_pixel(sid, 0, 0, 0xFFFFFFFF)
    m = z.create_tilemap(2, 2, 16, sid)
    z.clear_tilemap(m, 0)
    z.set_tile(m, 1, 1, 1)  # tile number == tile count: not drawn
    z.clear(0xFF000000)
    z.draw_tilemap(m, 0, 0)
    assert z.get_pixel(0, 0) == 0xFFFFFFFF == z.get_pixel(16, 0) and z.get_pixel(16, 16) == 0xFF000000
    z.clear(0xFF000000)
    z.free_sprite(sid)
    z.draw_tilemap(m, 0, 0)
    z.draw_tilemap(m + 1, 0, 0)
    assert set(read_frame(z)) == {0xFF000000}
    assert z.get_tile(m, 0, 0) == 0
    z.create_sprite(8, 8)  # takes the tileset's id, but is less than one tile
    z.draw_tilemap(m, 0, 0)
    assert set(read_frame(z)) == {0xFF000000}


@pytest.mark.parametrize("x, y", [(2**31 - 1, 0), (-2**31, -2**31), (-2**31 + 5, 0)])
def test_tilemap_at_far_offsets(z, x, y):
    sid = z.create_sprite(16, 16)
    m = z.create_tilemap(4096, 4096, 16, sid)
    z.clear_tilemap(m, 0)
    z.clear(0xFF010203)
    z.draw_tilemap(m, x, y)
    assert set(read_frame(z)) == {0xFF010203}


def grid_reference(x, y, rows, cols, cs, color, clip=(0, 0, W, H)):
    """Counts how often each pixel is drawn by the grid's axis-aligned lines
    and applies the blend that often (repeats stop mattering once a pixel
    no longer changes)."""
    hits = {}

    def line(x1, y1, x2, y2):
        for yy in range(min(y1, y2), max(y1, y2) + 1):
            for xx in range(min(x1, x2), max(x1, x2) + 1):
                if clip[0] <= xx < clip[0] + clip[2] and clip[1] <= yy < clip[1] + clip[3]:
                    hits[(xx, yy)] = hits.get((xx, yy), 0) + 1
    lo_x, hi_x = max(min(x, x + cols * cs), -1), min(max(x, x + cols * cs), W)
    lo_y, hi_y = max(min(y, y + rows * cs), -1), min(max(y, y + rows * cs), H)
    for i in range(rows + 1):
        if 0 <= y + i * cs < H:
            line(lo_x, y + i * cs, hi_x, y + i * cs)
    for i in range(cols + 1):
        if 0 <= x + i * cs < W:
            line(x + i * cs, lo_y, x + i * cs, hi_y)
    return hits


def apply_hits(px, hits, color):
    for (xx, yy), n in hits.items():
        p = px[yy * W + xx]
        for _ in range(min(n, 300)):
            p = blend(p, color)
        px[yy * W + xx] = p
    return px


@pytest.mark.parametrize("x, y, rows, cols, cs", [
    (0, 0, 2, 3, 10), (-5, -5, 4, 9, 7), (60, 40, 3, 3, -9), (3, 3, -1, 4, 5), (3, 3, 0, 0, 5), (10, 10, 50, 2, 0),
    (0, 0, 200, 200, 1),
])
@pytest.mark.parametrize("color", [0xFFFFFFFF, 0x80FF0000, 0x00FFFFFF])
def test_draw_grid_matches_reference(z, x, y, rows, cols, cs, color):
    z.clear(0xFF202020)
    z.draw_grid(x, y, rows, cols, cs, color)
    want = apply_hits([0xFF202020] * (W * H), grid_reference(x, y, rows, cols, cs, color), color)
    assert read_frame(z) == want


def test_draw_grid_example(z):
    z.clear(0)
    z.draw_grid(0, 0, 2, 3, 10, 0xFFFFFFFF)
    drawn = {(x, y) for y in range(H) for x in range(W) if z.get_pixel(x, y)}
    want = {(x, y) for y in (0, 10, 20) for x in range(31)} | {(x, y) for x in (0, 10, 20, 30) for y in range(21)}
    assert drawn == want


@pytest.mark.parametrize("cs, color", [(1, 0x80FF8040), (0, 0x40FF8040), (1, 0xFF00FF00), (-1, 0x80123456)])
def test_huge_grids_visit_only_visible_lines(z, cs, color):
    # Two billion lines each way: only the visible ones may be drawn.
    n = 2**31 - 1
    z.clear(0xFF000000)
    z.draw_grid(0, 0, n, n, cs, color)
    if cs == 1:
        want = [blend(blend(0xFF000000, color), color)] * (W * H)
    elif cs == 0:
        p = 0xFF000000
        for _ in range(600):
            p = blend(p, color)
        want = [p] + [0xFF000000] * (W * H - 1)
    else:
        want = [0xFF000000] * (W * H)
        want[0] = blend(blend(0xFF000000, color), color)
    assert read_frame(z) == want


def test_fill_cell(z):
    z.clear(0)
    z.fill_cell(0, 0, 1, 2, 10, 0xFFFF0000)
    drawn = {(x, y) for y in range(H) for x in range(W) if z.get_pixel(x, y)}
    assert drawn == {(x, y) for x in range(21, 30) for y in range(11, 20)}
    z.clear(0)
    for args in [(0, 0, 0, 0, 1), (0, 0, 0, 0, 0), (0, 0, 0, 0, -5), (2**31 - 1, 0, 0, 1, 2**31 - 1),
                 (-2**31, 0, 0, -1, 2**31 - 1), (0, 0, 2**31 - 1, 2**31 - 1, 2**31 - 1)]:
        z.fill_cell(*args, 0xFFFFFFFF)
    assert set(read_frame(z)) == {0}
    z.fill_cell(-2**31, 0, 0, 1, 2**31 - 1, 0xFFFFFFFF)  # the cell starts at x = 0
    assert z.get_pixel(0, 1) == 0xFFFFFFFF and z.get_pixel(0, 0) == 0


def test_drawing_before_open_does_nothing(closed_engine):
    e = closed_engine
    sid = e.create_sprite(16, 16)
    m = e.create_tilemap(2, 2, 16, sid)
    e.clear_tilemap(m, 0)
    e.draw_tilemap(m, 0, 0)
    e.draw_grid(0, 0, 2, 2, 4, 0xFFFFFFFF)
    e.fill_cell(0, 0, 0, 0, 4, 0xFFFFFFFF)
    assert e.get_pixel(0, 0) == 0
