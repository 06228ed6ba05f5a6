"""Which font file a name chooses while files change between two calls.

Whether a candidate can be read is remembered until the file system reports
a change on its way. Here files, folders, links and modes change between
the calls of one engine, and every call must choose what probing each
candidate anew chooses: the first one that opens for reading. The choice is
told by a width: the files at the paths are copies of fonts of different
widths (the default font, DejaVu Sans, being a third). Every check measures
at a size of its own, so a font kept open by an earlier call never stands in
for the file now at the path."""
import itertools
import os
import shutil
import signal
import tempfile
import time

import pytest

import _holmvane as hv
import ttf_reference as ref

FONT_DIR = "/usr/share/fonts/truetype/dejavu/"
SANS, SERIF, MONO = FONT_DIR + "DejaVuSans.ttf", FONT_DIR + "DejaVuSerif.ttf", FONT_DIR + "DejaVuSansMono.ttf"
TEXT = "iiiWWW mm"
BY_SIZE = {os.path.getsize(f): f for f in (SERIF, MONO)}


def opens(path):
    """The question every call asks of a candidate."""
    try:
        fd = os.open(path, os.O_RDONLY | os.O_NONBLOCK)
    except OSError:
        return False
    os.close(fd)
    return True


def expected_width(name, size):
    """The width probing anew gives: the named file when it opens (a folder
    opens but is no font), else the default font."""
    if not opens(name):
        return ref.width(SANS, size, TEXT)
    if os.path.isdir(name):
        return 0
    return ref.width(BY_SIZE[os.path.getsize(name)], size, TEXT)


class Checker:
    """Measures with one engine, each time at a new size."""

    def __init__(self, sizes=None):
        self.z = hv.Zandrel()
        self.sizes = sizes or itertools.count(10)
        self.seen = []

    def check(self, name, step):
        size = next(self.sizes)
        got = self.z.get_text_width_font(TEXT, str(name), size)
        self.seen.append((step, got, expected_width(name, size)))

    def mismatches(self):
        return [s for s in self.seen if s[1] != s[2]]


def test_widths_tell_the_fonts_apart():
    for size in range(10, 120):
        assert len({ref.width(f, size, TEXT) for f in (SANS, SERIF, MONO)}) == 3, size


def test_path_follows_files_and_folders(tmp_path):
    c = Checker()
    root = tmp_path / "game"
    name = root / "assets" / "fonts" / "Title.ttf"
    spare = name.with_name("Other.ttf")
    steps = [
        ("no folder yet", lambda: None),
        ("folders made", lambda: name.parent.mkdir(parents=True)),
        ("file appears", lambda: shutil.copyfile(MONO, name)),
        ("renamed away", lambda: os.rename(name, spare)),
        ("renamed back", lambda: os.rename(spare, name)),
        ("replaced by another font", lambda: (shutil.copyfile(SERIF, spare), os.replace(spare, name))),
        ("a folder on the way moved", lambda: os.rename(root / "assets", root / "moved")),
        ("moved back", lambda: os.rename(root / "moved", root / "assets")),
        ("mode 000 (root reads it all the same)", lambda: os.chmod(name, 0)),
        ("folder mode 000", lambda: os.chmod(name.parent, 0)),
        ("modes back", lambda: (os.chmod(name.parent, 0o755), os.chmod(name, 0o644))),
        ("file removed", lambda: os.remove(name)),
        ("a folder at the path", lambda: os.mkdir(name)),
        ("a file again", lambda: (os.rmdir(name), shutil.copyfile(MONO, name))),
        ("written over in place", lambda: shutil.copyfile(SERIF, name)),
        ("the whole tree removed", lambda: shutil.rmtree(root)),
        ("a link to a font", lambda: (name.parent.mkdir(parents=True), os.symlink(SERIF, name))),
        ("a dangling link", lambda: (os.remove(name), os.symlink(tmp_path / "later.ttf", name))),
        ("its target appears", lambda: shutil.copyfile(MONO, tmp_path / "later.ttf")),
        ("its target goes", lambda: os.remove(tmp_path / "later.ttf")),
        ("a linked folder on the way", lambda: (shutil.rmtree(root), root.mkdir(), os.symlink(tmp_path / "real", root / "assets"))),
        ("the linked folder appears", lambda: ((tmp_path / "real" / "fonts").mkdir(parents=True),
                                               shutil.copyfile(SERIF, tmp_path / "real" / "fonts" / "Title.ttf"))),
        ("the link points elsewhere", lambda: (os.remove(root / "assets"), os.symlink(tmp_path / "none", root / "assets"))),
    ]
    for step, change in steps:
        change()
        c.check(name, step)
        c.check(name, step + ", asked again")
    assert c.mismatches() == []


def test_names_with_dot_steps_and_doubled_slashes(tmp_path):
    c = Checker()
    (tmp_path / "a").mkdir()
    names = [f"{tmp_path}/a/../b/F.ttf", f"{tmp_path}/./b/F.ttf", f"{tmp_path}//b///F.ttf"]
    for step, change in [("missing", lambda: None), ("made", lambda: (tmp_path / "b").mkdir()),
                         ("file", lambda: shutil.copyfile(SERIF, tmp_path / "b" / "F.ttf")),
                         ("folder a gone", lambda: (tmp_path / "a").rmdir()),
                         ("b renamed", lambda: os.rename(tmp_path / "b", tmp_path / "c"))]:
        change()
        for name in names:
            c.check(name, f"{step}: {name}")
    assert c.mismatches() == []


def test_relative_names_follow_the_current_folder(tmp_path, monkeypatch):
    c = Checker()
    for folder, font in [("a", MONO), ("b", SERIF), ("c", None)]:
        (tmp_path / folder / "fonts").mkdir(parents=True)
        if font:
            shutil.copyfile(font, tmp_path / folder / "fonts" / "Game.ttf")
    for folder in ["a", "b", "c", "a", "b"]:
        monkeypatch.chdir(tmp_path / folder)
        c.check("fonts/Game.ttf", folder)
        c.check("Game.ttf", folder)
    monkeypatch.chdir(tmp_path / "a")
    os.remove("fonts/Game.ttf")
    c.check("fonts/Game.ttf", "removed")
    assert c.mismatches() == []


def test_more_paths_than_can_be_watched(tmp_path):
    """Names past the bounds of the watches and of the remembered paths
    choose as the others do."""
    c = Checker(sizes=itertools.cycle([16, 17]))
    font = tmp_path / "font.ttf"
    shutil.copyfile(MONO, font)
    names = [tmp_path / f"f{i}" / "deep" / "Game.ttf" for i in range(90)]
    for name in names:
        c.check(name, f"missing {name}")
    for name in names[::2]:
        name.parent.mkdir(parents=True)
        os.link(font, name)
    for name in names:
        c.check(name, f"half made {name}")
    for name in names[::4]:
        os.remove(name)
    for name in names:
        c.check(name, f"some removed {name}")
    assert c.mismatches() == []


def test_engines_share_the_answers(tmp_path):
    name = tmp_path / "F.ttf"
    first, second = Checker(), Checker()
    first.check(name, "missing")
    shutil.copyfile(SERIF, name)
    second.check(name, "made, asked by the other engine")
    first.check(name, "made")
    os.remove(name)
    second.check(name, "removed")
    first.check(name, "removed")
    assert first.mismatches() + second.mismatches() == []


def test_forked_child_chooses_for_itself(tmp_path):
    """A child forked after answers were remembered sees later changes, and
    so does the parent after the child's own changes."""
    name = tmp_path / "F.ttf"
    c = Checker()
    c.check(name, "missing")
    read_end, write_end = os.pipe()
    pid = os.fork()
    if pid == 0:
        code = 1
        try:
            shutil.copyfile(MONO, name)
            c.check(name, "made in the child")
            os.remove(name)
            c.check(name, "removed in the child")
            code = 0 if not c.mismatches() else 1
        finally:
            os.write(write_end, repr(c.seen).encode())
            os._exit(code)
    os.close(write_end)
    _, status = os.waitpid(pid, 0)
    with os.fdopen(read_end) as f:
        assert os.waitstatus_to_exitcode(status) == 0, f.read()
    c.check(name, "back in the parent")
    shutil.copyfile(SERIF, name)
    c.check(name, "made in the parent")
    assert c.mismatches() == []


# --- modes, as a user that modes apply to --------------------------------------------

OTHER = 47012  # an id no account on this machine uses


def as_other_user(action):
    """Runs `action` (returning a list of mismatches) in a forked child with
    the user OTHER; its mismatches."""
    read_end, write_end = os.pipe()
    pid = os.fork()
    if pid == 0:
        out = "child failed"
        try:
            os.setgroups([])
            os.setgid(OTHER)
            os.setuid(OTHER)
            out = repr(action())
        finally:
            os.write(write_end, out.encode())
            os._exit(0)
    os.close(write_end)
    deadline = time.monotonic() + 120
    while not os.waitpid(pid, os.WNOHANG)[0]:
        if time.monotonic() > deadline:
            os.kill(pid, signal.SIGKILL)
            os.waitpid(pid, 0)
            raise AssertionError("the child did not finish")
        time.sleep(0.01)
    with os.fdopen(read_end) as f:
        return f.read()


def test_modes_decide_for_other_users():
    if os.geteuid() != 0:
        pytest.skip("acting as another user needs root")
    shared = tempfile.mkdtemp(prefix="holmvane-fonts-")
    try:
        os.chmod(shared, 0o755)
        folder = os.path.join(shared, "fonts")
        os.mkdir(folder)
        name = os.path.join(folder, "Game.ttf")
        shutil.copyfile(MONO, name)
        for path in (folder, name):
            os.chown(path, OTHER, OTHER)

        def changes():
            c = Checker()
            for step, change in [
                ("readable", lambda: None),
                ("file mode 000", lambda: os.chmod(name, 0)),
                ("file mode 0200", lambda: os.chmod(name, 0o200)),
                ("file mode 0400", lambda: os.chmod(name, 0o400)),
                ("folder mode 0600 (no search)", lambda: os.chmod(folder, 0o600)),
                ("folder mode 0300 (search, no listing)", lambda: os.chmod(folder, 0o300)),
                ("folder mode 0700", lambda: os.chmod(folder, 0o700)),
                ("file mode 0040 (only its group)", lambda: os.chmod(name, 0o040)),
                ("file mode 0444", lambda: os.chmod(name, 0o444)),
            ]:
                change()
                c.check(name, step)
                c.check(name, step + ", asked again")
            return c.mismatches()

        assert as_other_user(changes) == "[]"
    finally:
        shutil.rmtree(shared)
