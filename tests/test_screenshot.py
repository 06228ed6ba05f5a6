"""The screenshot writers: the BMP's exact file layout, PNG for a .png name,
pixels read back by Pillow, the file written in one piece, and silent failure
without leaving a truncated picture behind."""
import os
import random
import struct
import subprocess
import sys
import textwrap
from pathlib import Path

import pytest
from PIL import Image

import _holmvane as hv


def opened(w, h):
    z = hv.Zandrel()
    assert z.open(w, h, "shot") == 0
    return z


def paint(z, w, h, seed=1):
    """Distinct colours (with varied alpha bytes) in rectangles all over the framebuffer."""
    rng = random.Random(seed)
    for _ in range(40):
        z.set_clip(rng.randrange(w), rng.randrange(h), rng.randrange(1, w + 1), rng.randrange(1, h + 1))
        z.clear(rng.getrandbits(32))
    z.clear_clip()
    z.set_pixel(0, 0, 0xFF010203)
    z.set_pixel(w - 1, h - 1, 0xFFFDFEFF)


def header(data):
    fields = struct.unpack_from("<2sIHHIIiiHHIIiiII", data)
    names = ["magic", "file_size", "res1", "res2", "offset", "info_size", "width", "height", "planes", "bpp",
             "compression", "image_size", "xres", "yres", "colors", "important"]
    return dict(zip(names, fields))


def test_one_pixel_file_byte_for_byte(tmp_path):
    z = opened(1, 1)
    z.clear(0xFF112233)
    path = tmp_path / "one.bmp"
    z.screenshot(str(path))
    data = path.read_bytes()
    assert len(data) == 58
    assert header(data) == dict(magic=b"BM", file_size=58, res1=0, res2=0, offset=54, info_size=40, width=1,
                                height=1, planes=1, bpp=24, compression=0, image_size=4, xres=0, yres=0,
                                colors=0, important=0)
    assert data[54:] == bytes([0x33, 0x22, 0x11, 0x00])


@pytest.mark.parametrize("w, h", [(1, 1), (3, 2), (5, 3), (7, 5), (2, 9), (13, 4), (320, 240), (257, 3)])
def test_pixels_read_back(tmp_path, w, h):
    z = opened(w, h)
    paint(z, w, h)
    z.set_clip(0, 0, 1, 1)  # the clip rectangle does not limit the screenshot
    path = tmp_path / "shot.bmp"
    z.screenshot(str(path))

    data = path.read_bytes()
    row = (3 * w + 3) // 4 * 4
    assert len(data) == 54 + row * h
    head = header(data)
    assert (head["width"], head["height"], head["file_size"], head["image_size"]) == (w, h, len(data), row * h)
    # Rows are stored bottom-up, blue-green-red, padded with zero bytes.
    for i in range(h):
        stored = data[54 + i * row: 54 + (i + 1) * row]
        y = h - 1 - i
        want = b"".join(struct.pack("<I", z.get_pixel(x, y))[:3] for x in range(w))
        assert stored == want + bytes(row - 3 * w), f"file row {i} (framebuffer row {y})"

    with Image.open(path) as im:
        assert im.size == (w, h) and im.mode == "RGB"
        px = im.load()
        for y in range(h):
            for x in range(w):
                c = z.get_pixel(x, y)
                assert px[x, y] == ((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF), (x, y)


def test_sizes_of_common_framebuffers(tmp_path):
    for (w, h), size in [((320, 240), 230454), ((3, 2), 78)]:
        path = tmp_path / f"{w}x{h}.bmp"
        opened(w, h).screenshot(str(path))
        assert path.stat().st_size == size


def test_alpha_is_dropped_and_rgb_kept(tmp_path):
    z = opened(4, 2)
    z.clear(0)                       # fully transparent black
    z.fill_rect(2, 0, 2, 2, 0xFF000000)
    z.set_clip(0, 1, 2, 1)
    z.clear(0x12345678)              # stored with its alpha, saved as its RGB
    path = tmp_path / "alpha.bmp"
    z.screenshot(str(path))
    with Image.open(path) as im:
        got = [im.getpixel((x, y)) for y in range(2) for x in range(4)]
    assert got == [(0, 0, 0)] * 4 + [(0x34, 0x56, 0x78)] * 2 + [(0, 0, 0)] * 2


def test_existing_file_is_replaced(tmp_path):
    path = tmp_path / "old.bmp"
    path.write_bytes(b"x" * 100000)
    z = opened(2, 2)
    z.clear(0xFFFF0000)
    z.screenshot(str(path))
    assert path.stat().st_size == 54 + 8 * 2
    with Image.open(path) as im:
        assert {im.getpixel((x, y)) for x in range(2) for y in range(2)} == {(255, 0, 0)}


def test_nothing_is_written_without_a_name_or_a_framebuffer(tmp_path, closed_engine, monkeypatch):
    monkeypatch.chdir(tmp_path)
    closed_engine.screenshot("before_open.bmp")
    opened(8, 8).screenshot(None)
    assert os.listdir(tmp_path) == []


@pytest.mark.parametrize("name", ["missing/dir/shot.bmp", "", ".", "shot\0.bmp", "\ud800.bmp"])
def test_unopenable_path_is_silent_and_creates_nothing(tmp_path, monkeypatch, name):
    monkeypatch.chdir(tmp_path)
    opened(8, 8).screenshot(name)
    assert os.listdir(tmp_path) == []


class _PathLike:
    def __init__(self, value):
        self.value = value

    def __fspath__(self):
        return self.value


@pytest.mark.parametrize(
    "make, on_disk",
    [
        (lambda d: os.fsdecode(os.path.join(os.fsencode(d), b"caf\xe9.bmp")), b"caf\xe9.bmp"),
        (lambda d: Path(d) / "shot.bmp", b"shot.bmp"),
        (lambda d: _PathLike(os.path.join(os.fsencode(d), b"raw\x80.bmp")), b"raw\x80.bmp"),
    ],
    ids=["surrogate-escapes", "pathlib", "pathlike-bytes"],
)
def test_file_names_as_python_names_files(tmp_path, make, on_disk):
    z = opened(3, 2)
    z.screenshot(make(str(tmp_path)))
    assert os.listdir(os.fsencode(tmp_path)) == [on_disk]
    assert (tmp_path / os.fsdecode(on_disk)).stat().st_size == 78


@pytest.mark.parametrize("name", [b"shot.bmp", 7, _PathLike(7)], ids=["bytes", "int", "pathlike-int"])
def test_other_name_types_are_refused(tmp_path, monkeypatch, name):
    monkeypatch.chdir(tmp_path)
    with pytest.raises(TypeError):
        opened(2, 2).screenshot(name)
    assert os.listdir(tmp_path) == []


@pytest.mark.parametrize("name, kind", [("shot.png", "PNG"), ("SHOT.PNG", "PNG"), ("shot.Png", "PNG"),
                                        ("shot.bmp", "BMP"), ("shot", "BMP"), ("shot.png.bmp", "BMP"),
                                        ("shotpng", "BMP"), ("shot.jpg", "BMP"), (".png", "PNG")])
def test_a_png_name_gets_a_png_and_every_other_name_the_bmp(tmp_path, name, kind):
    w, h = 37, 23
    z = opened(w, h)
    paint(z, w, h)
    path = tmp_path / name
    z.screenshot(str(path))
    data = path.read_bytes()
    if kind == "BMP":
        assert data[:2] == b"BM" and len(data) == 54 + (3 * w + 3) // 4 * 4 * h
    with Image.open(path) as im:
        assert im.format == kind and im.mode == "RGB" and im.size == (w, h)
        want = b"".join(z.get_pixel(x, y).to_bytes(4, "big")[1:] for y in range(h) for x in range(w))
        assert im.tobytes() == want


def test_png_of_a_translucent_framebuffer_drops_alpha_like_the_bmp(tmp_path):
    z = opened(3, 1)
    z.clear(0)
    z.set_pixel(1, 0, 0xFF102030)
    z.set_clip(2, 0, 1, 1)
    z.clear(0x12345678)
    z.screenshot(str(tmp_path / "a.png"))
    z.screenshot(str(tmp_path / "a.bmp"))
    with Image.open(tmp_path / "a.png") as png, Image.open(tmp_path / "a.bmp") as bmp:
        assert png.tobytes() == bmp.tobytes() == bytes([0, 0, 0, 0x10, 0x20, 0x30, 0x34, 0x56, 0x78])


@pytest.mark.parametrize("name", ["shot.bmp", "shot.png"])
def test_the_file_is_written_in_one_piece(tmp_path, name):
    """One write call for the whole file, not one per row or per stdio block."""
    path = tmp_path / name
    code = textwrap.dedent(f"""
        import os, random
        os.environ["SDL_VIDEODRIVER"] = "dummy"
        import _holmvane as hv
        z = hv.Zandrel()
        assert z.open(320, 240, "x") == 0
        noise = random.Random(5)
        for y in range(240):
            for x in range(320):
                z.set_pixel(x, y, 0xFF000000 | noise.getrandbits(24))   # noise: the PNG stays large
        z.screenshot({str(path)!r})          # loads the image library before the traced call
        os.write(1, b"<start>")
        z.screenshot({str(path)!r})
        os.write(1, b"<end>")
    """)
    out = subprocess.run(["strace", "-f", "-e", "trace=write,writev,pwrite64", "-o", str(tmp_path / "trace"),
                          sys.executable, "-c", code], capture_output=True, text=True, timeout=60)
    assert out.returncode == 0, out.stderr
    trace = (tmp_path / "trace").read_text()
    between = trace.split('"<start>"')[1].split('"<end>"')[0]
    writes = [line for line in between.splitlines() if "write" in line and "write(1," not in line]
    size = path.stat().st_size
    assert size > 200000
    assert len(writes) == 1 and writes[0].rstrip().endswith("= %d" % size), writes


def test_failed_write_leaves_no_truncated_file(tmp_path):
    """A file size limit makes the writes fail part-way (the headers fit, the
    rows do not): the partial file is removed and nothing is raised."""
    path = tmp_path / "big.bmp"
    code = textwrap.dedent(f"""
        import os, resource, signal
        os.environ["SDL_VIDEODRIVER"] = "dummy"
        signal.signal(signal.SIGXFSZ, signal.SIG_IGN)   # writes past the limit fail with EFBIG
        import _holmvane as hv
        z = hv.Zandrel()
        assert z.open(200, 200, "x") == 0
        resource.setrlimit(resource.RLIMIT_FSIZE, (5000, resource.RLIM_INFINITY))
        z.screenshot({str(path)!r})
        print("returned")
    """)
    out = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True, timeout=60)
    assert out.returncode == 0, out.stderr
    assert out.stdout.strip() == "returned"
    assert not path.exists()


def test_failed_write_to_a_pipe_keeps_the_pipe(tmp_path):
    """A reader that goes away makes the writes fail; only regular files are
    removed, so the named pipe stays. (The reader is another process: the
    engine keeps the interpreter lock while it writes.)"""
    fifo = tmp_path / "pipe"
    os.mkfifo(fifo)
    reader = subprocess.Popen([sys.executable, "-c", f"print(open({str(fifo)!r}, 'rb').read(2))"],
                              stdout=subprocess.PIPE, text=True)
    opened(320, 240).screenshot(str(fifo))  # 230 kB: more than the pipe holds
    assert reader.communicate(timeout=30)[0].strip() == "b'BM'"
    assert fifo.is_fifo()
