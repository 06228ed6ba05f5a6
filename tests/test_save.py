"""Save files: byte-exact contents, value formatting and parsing, escaping,
key rules, the entry limit, damaged files, writes that fail for real, links,
file names, programs saving at once or killed mid-save, and files shared
with other users."""
import errno
import math
import os
import random
import re
import runpy
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import time
import tracemalloc
from pathlib import Path

import pytest
from hypothesis import HealthCheck, given, settings
from hypothesis import strategies as st

import _holmvane as hv

HEADER = b"ZANDREL_SAVE\n"
INT_MIN, INT_MAX = -(2**31), 2**31 - 1


@pytest.fixture
def path(tmp_path):
    return str(tmp_path / "game.sav")


def read(p):
    with open(p, "rb") as f:
        return f.read()


def write(p, data):
    with open(p, "wb") as f:
        f.write(data)


def test_sequence_of_saves_and_deletions_gives_exact_bytes(path):
    assert hv.save_int(path, "score", 10)
    assert read(path) == HEADER + b"score=10\n"
    assert hv.save_string(path, "name", "Ann")
    assert read(path) == HEADER + b"score=10\nname=Ann\n"
    assert hv.save_int(path, "score", -20)  # replaced in place, order kept
    assert read(path) == HEADER + b"score=-20\nname=Ann\n"
    assert hv.save_float(path, "speed", 2.5)
    assert read(path) == HEADER + b"score=-20\nname=Ann\nspeed=2.5\n"

    assert hv.delete_save_key(path, "name")
    assert read(path) == HEADER + b"score=-20\nspeed=2.5\n"
    assert not hv.delete_save_key(path, "name")
    assert read(path) == HEADER + b"score=-20\nspeed=2.5\n"
    assert hv.delete_save_key(path, "score") and hv.delete_save_key(path, "speed")
    assert read(path) == HEADER
    assert not hv.has_save_key(path, "score")
    assert not hv.delete_save_key(path, "score")

    assert hv.delete_save(path)
    assert not os.path.exists(path)
    assert not hv.delete_save(path)
    assert hv.load_int(path, "score", 7) == 7


def test_saves_leave_no_temporary_files(tmp_path, path):
    for i in range(5):
        assert hv.save_int(path, f"k{i}", i)
    assert hv.delete_save_key(path, "k0")
    assert os.listdir(tmp_path) == ["game.sav"]


@pytest.mark.parametrize(
    "value, text, loaded",
    [
        (0.1, b"0.1", 0.10000000149011612),
        (123456789.0, b"1.23457e+08", 123457000.0),
        (1e10, b"1e+10", 1e10),
        (100000.0, b"100000", 100000.0),
        (1234567.0, b"1.23457e+06", 1234570.0),
        (1e-5, b"1e-05", 9.999999747378752e-06),
        (-2.5, b"-2.5", -2.5),
        (3, b"3", 3.0),
        (-0.0, b"-0", -0.0),
        (1e300, b"inf", math.inf),  # too large for single precision
        (-1e300, b"-inf", -math.inf),
        (1e-50, b"0", 0.0),  # too small for single precision
    ],
)
def test_float_is_narrowed_and_written_with_six_digits(path, value, text, loaded):
    assert hv.save_float(path, "f", value)
    assert read(path) == HEADER + b"f=" + text + b"\n"
    assert hv.load_float(path, "f") == loaded
    assert math.copysign(1, hv.load_float(path, "f")) == math.copysign(1, loaded)


def test_float_nan_and_narrowed_default(path):
    assert hv.save_float(path, "f", math.nan)
    assert read(path) == HEADER + b"f=nan\n"
    assert math.isnan(hv.load_float(path, "f"))
    assert hv.load_float(path, "missing", 0.1) == 0.10000000149011612
    assert hv.load_float(path, "missing", 1e300) == math.inf
    assert hv.load_float(path, "missing") == 0.0


def test_int_written_with_full_range(path):
    assert hv.save_int(path, "lo", INT_MIN) and hv.save_int(path, "hi", INT_MAX)
    assert read(path) == HEADER + b"lo=-2147483648\nhi=2147483647\n"
    assert hv.load_int(path, "lo") == INT_MIN and hv.load_int(path, "hi") == INT_MAX


def test_int_of_float_and_of_text(path):
    hv.save_float(path, "f", 3.7)
    hv.save_string(path, "s", "abc")
    assert hv.load_int(path, "f", 99) == 3
    assert hv.load_int(path, "s", 99) == 0  # the key exists, so not the default


@pytest.mark.parametrize(
    "raw, as_int",
    [
        (b"3.7", 3),
        (b"abc", 0),
        (b"", 0),
        (b"  -12xyz", -12),
        (b"\t+5", 5),
        (b"0x1F", 0),
        (b"1e3", 1),
        (b"2147483648", INT_MIN),  # the low 32 bits
        (b"4294967296", 0),
        (b"-2147483649", INT_MAX),
        (b"99999999999999999999", -1),  # the conversion stops at its largest value
    ],
)
def test_load_int_reads_leading_integer(path, raw, as_int):
    write(path, HEADER + b"k=" + raw + b"\n")
    assert hv.load_int(path, "k", 12345) == as_int


@pytest.mark.parametrize(
    "raw, as_float",
    [
        (b"2.5kg", 2.5),
        (b"abc", 0.0),
        (b" -0.5", -0.5),
        (b"1e999", math.inf),
        (b"1e-50", 0.0),
        (b"0x10", 16.0),
        (b"0.3", 0.30000001192092896),
    ],
)
def test_load_float_reads_leading_number(path, raw, as_float):
    write(path, HEADER + b"k=" + raw + b"\n")
    assert hv.load_float(path, "k", 9.0) == as_float


def test_string_escaping_on_one_line(path):
    text = "a\\b\nc\rd=e"
    assert hv.save_string(path, "k", text)
    assert read(path) == HEADER + b"k=a\\\\b\\nc\rd=e\n"
    assert hv.load_string(path, "k") == text


@pytest.mark.parametrize(
    "raw, text",
    [
        (b"a\\x", "a\\x"),  # unknown escape stays
        (b"end\\", "end\\"),  # backslash at the end stays
        (b"\\\\n", "\\n"),
        (b"\\\\\\n", "\\\n"),
        (b"caf\xc3\xa9", "caf\u00e9"),
        (b"ab\x00cd", "ab"),  # the value ends at a NUL byte
    ],
)
def test_load_string_of_hand_written_values(path, raw, text):
    write(path, HEADER + b"k=" + raw + b"\n")
    assert hv.load_string(path, "k") == text


def test_long_strings_are_cut_to_1023_bytes(path):
    hv.save_string(path, "k", "a" * 2000)
    assert read(path) == HEADER + b"k=" + b"a" * 1022 + b"\n"
    hv.save_string(path, "k", "a" * 1021 + "\\x")  # an escape pair may end at byte 1023
    assert read(path) == HEADER + b"k=" + b"a" * 1021 + b"\\\\\n"
    assert hv.load_string(path, "k") == "a" * 1021 + "\\"
    hv.save_string(path, "k", "a" * 1022)
    assert hv.load_string(path, "k") == "a" * 1022


@pytest.mark.parametrize("char", ["\u00e9", "\u20ac", "\U0001F600"])
def test_cut_never_splits_a_character(path, char):
    # Without care the cut would keep the first bytes of the character and
    # the value could never be loaded as str again.
    text = "a" * 1021 + char + "tail"
    assert hv.save_string(path, "k", text)
    assert read(path) == HEADER + b"k=" + b"a" * 1021 + b"\n"
    assert hv.load_string(path, "k") == "a" * 1021
    text = "a" * (1022 - len(char.encode())) + char  # 1022 bytes are kept whole
    hv.save_string(path, "k", text)
    assert hv.load_string(path, "k") == text


def _stored_value(text):
    """What a string becomes after saving and loading: escaped, cut after
    the byte that passes 1021 (never inside a character), trailing CRs taken
    as line end, unescaped."""
    data = text.encode()
    out = bytearray()
    cut = False
    for i, b in enumerate(data):
        out += {0x5C: b"\\\\", 0x0A: b"\\n"}.get(b, bytes([b]))
        if len(out) > 1021:
            cut = i + 1 < len(data)
            break
    if cut:
        out = out.decode("utf-8", "ignore").encode()
    out = bytes(out).rstrip(b"\r")
    return re.sub(rb"\\([\\n])", lambda m: b"\\" if m.group(1) == b"\\" else b"\n", out).decode()


_text_chars = st.one_of(
    st.sampled_from("\\\n\r=n\u00e9\u20ac\U0001F600"),
    st.characters(exclude_characters="\x00", exclude_categories=("Cs",)),
)


@settings(suppress_health_check=[HealthCheck.function_scoped_fixture], deadline=None)
@given(text=st.text(_text_chars, max_size=1100))
def test_string_round_trip(path, text):
    assert hv.save_string(path, "k", text)
    loaded = hv.load_string(path, "k")
    assert loaded == _stored_value(text)
    if len(text.encode()) + text.count("\\") + text.count("\n") <= 1022 and not text.endswith("\r"):
        assert loaded == text
    line = read(path)[len(HEADER):]
    assert line.count(b"\n") == 1 and len(line) <= len(b"k=") + 1023 + 1


def test_texts_holding_nul_are_refused(tmp_path, path, monkeypatch):
    # Everything after the NUL could not be stored (or would name another file).
    hv.save_int(path, "k", 1)
    before = read(path)
    assert not hv.save_string(path, "k", "a\x00b")
    assert not hv.save_string(path, "k\x00x", "v")
    assert not hv.save_int(path, "k\x00x", 2)
    assert hv.load_int(path, "k\x00x", 5) == 5
    assert not hv.has_save_key(path, "k\x00x")
    assert not hv.delete_save_key(path, "k\x00x")
    assert read(path) == before
    monkeypatch.chdir(tmp_path)
    assert not hv.save_int("other\x00.sav", "k", 1)
    assert not hv.delete_save(path + "\x00.bak")
    assert sorted(os.listdir(tmp_path)) == ["game.sav"]
    assert hv.load_string(path, "missing", "a\x00b") == "a\x00b"


@pytest.mark.parametrize(
    "key",
    ["", "a=b", "=", "a\nb", "a\rb", "k" * 64, "\u00e9" * 32, None],
    ids=["empty", "equals", "only-equals", "lf", "cr", "64-bytes", "64-utf8-bytes", "none"],
)
def test_bad_keys_fail_everywhere(path, key):
    hv.save_int(path, "k" * 63, 1)
    before = read(path)
    assert not hv.save_int(path, key, 1)
    assert not hv.save_float(path, key, 1.0)
    assert not hv.save_string(path, key, "v")
    assert hv.load_int(path, key, 7) == 7
    assert hv.load_float(path, key, 0.5) == 0.5
    assert hv.load_string(path, key, "d") == "d"
    assert not hv.has_save_key(path, key)
    assert not hv.delete_save_key(path, key)
    assert read(path) == before
    assert hv.load_int(path, "k" * 63) == 1


@pytest.mark.parametrize("key", ["k" * 63, "\u00e9" * 31, "a b", "\\", "#x", "\t"])
def test_unusual_good_keys(path, key):
    assert hv.save_int(path, key, 5)
    assert hv.has_save_key(path, key) and hv.load_int(path, key) == 5
    assert hv.delete_save_key(path, key)
    assert read(path) == HEADER


def test_absent_arguments(path):
    hv.save_int(path, "k", 1)
    assert not hv.save_string(path, "k", None)
    assert not hv.save_int(None, "k", 1)
    assert hv.load_int(None, "k", 3) == 3
    assert hv.load_string(path, "missing", None) == ""
    assert hv.load_string(None, "k", "d") == "d"
    assert not hv.has_save_key(None, "k")
    assert not hv.delete_save_key(None, "k")
    assert not hv.delete_save(None)
    assert read(path) == HEADER + b"k=1\n"


def test_keyword_names_and_refused_types(path):
    assert hv.save_int(filename=path, key="a", value=1)
    assert hv.save_float(filename=path, key="b", value=1.5)
    assert hv.save_string(filename=path, key="c", value="x")
    assert hv.load_int(filename=path, key="z", default_value=4) == 4
    assert hv.load_float(filename=path, key="z", default_value=0.5) == 0.5
    assert hv.load_string(filename=path, key="z", default_value="d") == "d"
    assert hv.has_save_key(filename=path, key="a")
    assert hv.delete_save_key(filename=path, key="a")
    assert hv.delete_save(filename=path)
    for call in (
        lambda: hv.save_int(path, "k", 1.5),
        lambda: hv.save_int(path, "k", 2**31),
        lambda: hv.save_string(path, "k", b"bytes"),
        lambda: hv.load_int(path, 1),
        lambda: hv.save_float(path, "k", "1.0"),
    ):
        with pytest.raises(TypeError):
            call()


def test_module_functions_follow_the_class_in_order():
    names = list(vars(hv))
    order = ["Zandrel", "save_int", "save_float", "save_string", "load_int", "load_float", "load_string",
             "has_save_key", "delete_save_key", "delete_save", "random",
             "rect_overlap", "circle_overlap", "point_in_rect", "distance"]
    positions = [names.index(n) for n in order]
    assert positions == sorted(positions)


# Damaged and hand-edited files.

@pytest.mark.parametrize(
    "content",
    [
        b"",
        b"ZANDREL_SAVE2\nk=5\n",
        b"zandrel_save\nk=5\n",
        b" ZANDREL_SAVE\nk=5\n",
        b"\x00\xff\xfe junk\nk=5\n",
        b"k=5\nZANDREL_SAVE\nk=5\n",
    ],
    ids=["empty", "suffix", "lower-case", "leading-space", "binary", "header-later"],
)
def test_file_without_header_reads_as_empty(path, content):
    write(path, content)
    assert not hv.has_save_key(path, "k")
    assert hv.load_int(path, "k", 9) == 9
    assert hv.save_int(path, "n", 1)
    assert read(path) == HEADER + b"n=1\n"


@pytest.mark.parametrize(
    "content",
    [b"ZANDREL_SAVE\r\nk=5\r\nj=6\r\n", b"ZANDREL_SAVE\r\r\nk=5\r\r\nj=6", b"ZANDREL_SAVE\nk=5\n\n\r\nj=6\n"],
    ids=["crlf", "extra-cr-no-final-lf", "blank-lines"],
)
def test_line_ends_are_stripped(path, content):
    write(path, content)
    assert hv.load_int(path, "k") == 5 and hv.load_int(path, "j") == 6
    assert hv.save_int(path, "k", 7)
    assert read(path) == HEADER + b"k=7\nj=6\n"


def test_skipped_lines_disappear_at_next_write(path):
    write(path, HEADER + b"no equals here\n=empty key\n" + b"K" * 64 + b"=long key\n"
           + b"K" * 63 + b"=ok\na=b=c\ncrlf=1\r\n")
    assert not hv.has_save_key(path, "no equals here")
    assert hv.load_string(path, "K" * 63) == "ok"
    assert hv.load_string(path, "a") == "b=c"
    assert hv.load_int(path, "crlf") == 1
    assert hv.save_int(path, "new", 1)
    assert read(path) == HEADER + b"K" * 63 + b"=ok\na=b=c\ncrlf=1\nnew=1\n"


def test_duplicate_keys_first_one_counts(path):
    write(path, HEADER + b"k=1\nk=2\n")
    assert hv.load_int(path, "k") == 1
    assert hv.save_int(path, "k", 3)
    assert read(path) == HEADER + b"k=3\nk=2\n"
    assert hv.delete_save_key(path, "k")
    assert read(path) == HEADER + b"k=2\n"
    assert hv.load_int(path, "k") == 2


def test_long_lines_are_read_in_pieces(path):
    # One read takes 1199 bytes: the rest of the line is read as a line of its own.
    write(path, HEADER + b"a=" + b"x" * 1197 + b"b=2\nv=" + b"y" * 1100 + b"\n")
    assert hv.load_string(path, "a") == "x" * 1023
    assert hv.load_int(path, "b") == 2
    assert hv.load_string(path, "v") == "y" * 1023
    assert hv.save_int(path, "b", 3)
    assert read(path) == HEADER + b"a=" + b"x" * 1023 + b"\nb=3\nv=" + b"y" * 1023 + b"\n"


def test_invalid_utf8_value(path):
    write(path, HEADER + b"k=\xff\xfe\n")
    assert hv.has_save_key(path, "k")
    assert hv.load_int(path, "k", 4) == 0
    with pytest.raises(UnicodeDecodeError):
        hv.load_string(path, "k")


def _entries(n):
    return HEADER + b"".join(b"key_%d=%d\n" % (i, i) for i in range(n))


def test_entry_limit(path):
    write(path, _entries(255))
    assert hv.save_int(path, "k256", 256)  # the 256th entry
    full = read(path)
    assert not hv.save_int(path, "k257", 257)
    assert not hv.save_string(path, "k257", "v")
    assert read(path) == full
    assert hv.save_int(path, "key_0", -1)  # existing keys can still change
    assert hv.load_int(path, "key_0") == -1
    assert hv.delete_save_key(path, "key_1")
    assert hv.save_int(path, "k257", 257)


def test_entries_beyond_256_are_not_read(path):
    write(path, _entries(300))
    assert hv.load_int(path, "key_255", -1) == 255
    assert not hv.has_save_key(path, "key_256")
    assert not hv.save_int(path, "new", 1)
    assert hv.save_int(path, "key_0", 5)
    assert read(path) == _entries(256).replace(b"key_0=0\n", b"key_0=5\n")


_line = st.one_of(
    st.binary(max_size=60),
    st.builds(lambda k, v: k + b"=" + v, st.binary(max_size=70), st.binary(max_size=40)),
    st.sampled_from([b"", b"=", b"\r", b"ZANDREL_SAVE", b"k=v\r", b"k\\=1", b"x" * 1300]),
)
_content = st.one_of(
    st.binary(max_size=1500),
    st.builds(lambda lines, end: HEADER + end.join(lines), st.lists(_line, max_size=40),
              st.sampled_from([b"\n", b"\r\n", b"\r"])),
)


def _probe_keys(content):
    keys = {"fresh"}
    for line in content.replace(b"\r", b"\n").split(b"\n"):
        key = line.split(b"=", 1)[0]
        try:
            keys.add(key.decode())
        except UnicodeDecodeError:
            pass
    return keys


def _snapshot(path, key):
    try:
        text = hv.load_string(path, key, "<default>")
    except UnicodeDecodeError:
        text = UnicodeDecodeError
    return (hv.has_save_key(path, key), hv.load_int(path, key, -7), repr(hv.load_float(path, key, -7.0)), text)


@settings(suppress_health_check=[HealthCheck.function_scoped_fixture], deadline=None, max_examples=150)
@given(content=_content)
def test_any_file_content_is_read_and_rewritten_safely(path, content):
    write(path, content)
    keys = _probe_keys(content) - {"fresh"}
    before = {k: _snapshot(path, k) for k in keys}
    for k, (found, as_int, _, _) in before.items():
        if not found:
            assert as_int == -7 and hv.load_int(path, k, 11) == 11

    if not hv.save_int(path, "fresh", 42):  # only a file already holding 256 entries refuses
        assert read(path) == content
        return
    written = read(path)
    assert written.startswith(HEADER) and written.endswith(b"\n")
    for line in written[len(HEADER):].split(b"\n")[:-1]:
        key, sep, value = line.partition(b"=")
        assert sep and 1 <= len(key) <= 63 and len(value) <= 1023 and not line.endswith(b"\r")
    assert hv.load_int(path, "fresh") == 42
    assert {k: _snapshot(path, k) for k in keys} == before
    assert hv.save_int(path, "fresh", 42)
    assert read(path) == written  # the rewritten file is stable


_key = st.text("abc", min_size=1, max_size=2)


@settings(suppress_health_check=[HealthCheck.function_scoped_fixture], deadline=None, max_examples=60)
@given(entries=st.lists(st.tuples(_key, st.integers(0, 999), st.sampled_from([b"\n", b"\r\n"]),
                                  st.sampled_from([b"", b"junk\n", b"=x\n", b"\n"])), max_size=300))
def test_first_valid_entries_are_found(path, entries):
    write(path, HEADER + b"".join(junk + b"%s=%d" % (k.encode(), v) + end for k, v, end, junk in entries))
    expected = {}
    for k, v, _, _ in entries[:256]:
        expected.setdefault(k, v)
    for k in ["a", "b", "c", "aa", "ab", "ac", "ba", "bb", "bc", "ca", "cb", "cc"]:
        assert hv.load_int(path, k, -1) == expected.get(k, -1)


# Writes that fail keep the previous file.

def test_path_below_a_regular_file(tmp_path):
    plain = tmp_path / "plain"
    plain.write_bytes(b"not a directory")
    path = str(plain / "game.sav")
    assert not hv.save_int(path, "k", 1)
    assert hv.load_int(path, "k", 3) == 3
    assert not hv.delete_save(path)
    assert plain.read_bytes() == b"not a directory"
    assert os.listdir(tmp_path) == ["plain"]


def test_directory_is_never_replaced_or_removed(tmp_path):
    target = tmp_path / "saves"
    target.mkdir()
    assert not hv.save_int(str(target), "k", 1)
    assert not hv.delete_save(str(target))
    assert target.is_dir() and os.listdir(tmp_path) == ["saves"]


def test_rewrite_keeps_permissions_and_symlink(tmp_path, path):
    hv.save_int(path, "k", 1)
    os.chmod(path, 0o604)
    link = tmp_path / "link.sav"
    link.symlink_to(path)
    assert hv.save_int(str(link), "k", 2)
    assert link.is_symlink()
    assert read(path) == HEADER + b"k=2\n"
    assert os.stat(path).st_mode & 0o7777 == 0o604
    assert sorted(os.listdir(tmp_path)) == ["game.sav", "link.sav"]


@pytest.mark.parametrize("relative", [True, False])
def test_saving_through_a_link_to_a_file_not_written_yet(tmp_path, relative):
    # The link is kept and the save lands in the file it names, through a
    # chain of links, relative or absolute.
    (tmp_path / "saves").mkdir()
    target = tmp_path / "saves" / "real.sav"
    middle = tmp_path / "saves" / "middle.sav"
    middle.symlink_to("real.sav" if relative else target)
    link = tmp_path / "link.sav"
    link.symlink_to("saves/middle.sav" if relative else middle)
    assert hv.save_int(str(link), "k", 5)
    assert link.is_symlink() and middle.is_symlink()
    assert read(target) == HEADER + b"k=5\n"
    assert hv.load_int(str(link), "k", 0) == 5


def _link_state(folder):
    return sorted((p.name, os.readlink(p) if p.is_symlink() else p.read_bytes()) for p in folder.iterdir())


def _every_writer(path):
    return [hv.save_int(path, "k", 1), hv.save_float(path, "k", 1.0), hv.save_string(path, "k", "v"),
            hv.delete_save_key(path, "k")]


@pytest.mark.parametrize("cycle", [["a", "b"], ["c1", "c2", "c3"], ["self"]])
def test_loops_of_links_fail_and_change_nothing(tmp_path, cycle):
    # Each name links to the next, the last back to the first.
    for name, target in zip(cycle, cycle[1:] + cycle[:1]):
        (tmp_path / name).symlink_to(target)
    before = _link_state(tmp_path)
    for name in cycle:
        path = str(tmp_path / name)
        assert _every_writer(path) == [False] * 4
        assert hv.load_int(path, "k", 7) == 7 and not hv.has_save_key(path, "k")
    assert _link_state(tmp_path) == before


def _chain(folder, length):
    """`length` links in a row, the first named "start", the last naming real.sav."""
    previous = "real.sav"
    for i in range(length):
        name = "start" if i == length - 1 else f"link{i}"
        (folder / name).symlink_to(previous)
        previous = name
    return str(folder / "start")


def test_chains_of_links_up_to_the_system_limit(tmp_path):
    # The system follows 40 links in a row and refuses a 41st; so do saves.
    (tmp_path / "ok").mkdir()
    (tmp_path / "long").mkdir()
    ok, too_long = _chain(tmp_path / "ok", 40), _chain(tmp_path / "long", 41)
    assert hv.save_int(ok, "k", 5) and hv.load_int(ok, "k") == 5
    assert read(tmp_path / "ok" / "real.sav") == HEADER + b"k=5\n"
    with pytest.raises(OSError) as refused:
        open(too_long, "w")
    assert refused.value.errno == errno.ELOOP
    before = _link_state(tmp_path / "long")
    assert _every_writer(too_long) == [False] * 4
    assert hv.load_int(too_long, "k", 7) == 7
    assert _link_state(tmp_path / "long") == before


def test_pipes_and_devices_read_as_missing(tmp_path):
    # Reading a pipe would wait for a writer forever, and /dev/zero gives
    # empty lines forever: only regular files are read. In a child process,
    # so that a hang fails the test instead of stalling the run.
    os.mkfifo(tmp_path / "pipe.sav")
    (tmp_path / "zero.sav").symlink_to("/dev/zero")
    script = ("import _holmvane as hv, sys\n"
              "for name in sys.argv[1:]:\n"
              "    assert hv.load_int(name, 'k', 5) == 5 and not hv.has_save_key(name, 'k')\n"
              "    assert not hv.save_int(name, 'k', 1) and not hv.delete_save_key(name, 'k')\n")
    subprocess.run([sys.executable, "-c", script, str(tmp_path / "pipe.sav"), str(tmp_path / "zero.sav")],
                   check=True, timeout=60)
    assert (tmp_path / "zero.sav").is_symlink() and stat.S_ISFIFO(os.stat(tmp_path / "pipe.sav").st_mode)


def test_link_into_a_missing_folder_fails(tmp_path):
    (tmp_path / "link.sav").symlink_to("missing/real.sav")
    assert not hv.save_int(str(tmp_path / "link.sav"), "k", 1)
    assert os.listdir(tmp_path) == ["link.sav"]


# File names: any str Python uses for a file, os.PathLike, long paths.

def _long_path(root, total, name="g.sav"):
    """A path of exactly `total` bytes ending in `name`, through folders of at most 250 bytes."""
    path = str(root)
    folder_len = total - 1 - len(name)
    while len(path) < folder_len:
        need = folder_len - len(path) - 1
        part = min(250, need)
        if 0 < need - part < 2:
            part -= 1
        path = os.path.join(path, "d" * part)
        os.mkdir(path)
    path = os.path.join(path, name)
    assert len(os.fsencode(path)) == total
    return path


def test_path_near_the_system_limit(tmp_path):
    path = _long_path(tmp_path, 4092)  # a temporary name beside it would pass 4095 bytes
    assert hv.save_int(path, "k", 1) and hv.save_string(path, "s", "v")
    assert read(path) == HEADER + b"k=1\ns=v\n"
    assert hv.load_string(path, "s") == "v"
    assert hv.delete_save_key(path, "k") and read(path) == HEADER + b"s=v\n"
    assert os.listdir(os.path.dirname(path)) == ["g.sav"]
    assert hv.delete_save(path) and not os.path.exists(path)


class _Named:
    """An os.PathLike whose __fspath__ gives `value`."""

    def __init__(self, value):
        self.value = value

    def __fspath__(self):
        if isinstance(self.value, Exception):
            raise self.value
        return self.value


@pytest.mark.parametrize(
    "make, on_disk",
    [
        (lambda d: os.fsdecode(os.path.join(os.fsencode(d), b"caf\xe9.sav")), b"caf\xe9.sav"),
        (lambda d: os.path.join(d, "caf\u00e9.sav"), "caf\u00e9.sav".encode()),
        (lambda d: Path(d) / "game.sav", b"game.sav"),
        (lambda d: Path(os.fsdecode(os.path.join(os.fsencode(d), b"\xff\xfe.sav"))), b"\xff\xfe.sav"),
        (lambda d: _Named(os.path.join(d, "named.sav")), b"named.sav"),
        (lambda d: _Named(os.path.join(os.fsencode(d), b"raw\x80.sav")), b"raw\x80.sav"),
    ],
    ids=["surrogate-escapes", "utf8", "pathlib", "pathlib-surrogates", "pathlike-str", "pathlike-bytes"],
)
def test_file_names_as_python_names_files(tmp_path, make, on_disk):
    name = make(str(tmp_path))
    assert hv.save_int(name, "k", 1) and hv.save_float(name, "f", 0.5) and hv.save_string(name, "s", "v")
    assert os.listdir(os.fsencode(tmp_path)) == [on_disk]
    assert read(os.path.join(os.fsencode(tmp_path), on_disk)) == HEADER + b"k=1\nf=0.5\ns=v\n"
    assert hv.load_int(name, "k") == 1 and hv.load_float(name, "f") == 0.5 and hv.load_string(name, "s") == "v"
    assert hv.has_save_key(name, "k") and hv.delete_save_key(name, "k")
    assert hv.delete_save(name) and os.listdir(tmp_path) == []


def test_names_no_file_can_have(tmp_path, monkeypatch):
    # A lone surrogate outside the escapes cannot be encoded: it names no file,
    # and the call fails as for a file that cannot be opened, without raising.
    monkeypatch.chdir(tmp_path)
    for name in ["\ud800.sav", "a\udfff", _Named("\ud800.sav")]:
        assert _every_writer(name) == [False] * 4
        assert hv.load_int(name, "k", 3) == 3 and hv.load_float(name, "k", 0.5) == 0.5
        assert hv.load_string(name, "k", "d") == "d" and not hv.has_save_key(name, "k")
        assert not hv.delete_save(name)
    assert os.listdir(tmp_path) == []


def test_file_name_conversion_keeps_no_memory(tmp_path):
    names = [os.fsdecode(os.fsencode(str(tmp_path)) + b"/caf\xe9.sav"), tmp_path / "p.sav",
             _Named(os.fsencode(str(tmp_path / "b.sav"))), "\ud800", _Named(RuntimeError("no"))]
    for name in names[:3]:
        assert hv.save_int(name, "k", 1)

    def calls():
        for name in names:
            try:  # readers convert names as writers do, without a disk sync per call
                hv.load_int(name, "k")
                hv.has_save_key(name, "k")
            except TypeError:
                pass
    calls()
    before = [sys.getrefcount(n) for n in names]
    tracemalloc.start()
    try:
        start = tracemalloc.get_traced_memory()[0]
        for _ in range(300):
            calls()
        grown = tracemalloc.get_traced_memory()[0] - start
    finally:
        tracemalloc.stop()
    assert grown < 20000
    assert [sys.getrefcount(n) for n in names] == before


@pytest.mark.parametrize("name", [b"game.sav", bytearray(b"game.sav"), 3, _Named(3), _Named(RuntimeError("no"))],
                         ids=["bytes", "bytearray", "int", "pathlike-int", "pathlike-raising"])
def test_file_names_of_other_types_are_refused(tmp_path, monkeypatch, name):
    monkeypatch.chdir(tmp_path)
    for call in (lambda: hv.save_int(name, "k", 1), lambda: hv.load_int(name, "k"), lambda: hv.delete_save(name)):
        with pytest.raises(TypeError):
            call()
    assert os.listdir(tmp_path) == []


def test_signature_shows_path_types():
    assert hv.save_int.__doc__.startswith("save_int(filename: str | os.PathLike, key: str, value: int) -> bool")


# Several programs at once, and programs killed in the middle of a save.

def test_two_programs_saving_to_one_file_keep_every_key(path):
    script = ("path, prefix = sys.argv[1], sys.argv[2]\nsys.stdin.readline()\n"
              "ok = [hv.save_int(path, f'{prefix}{i}', i) for i in range(100)]\nsys.exit(0 if all(ok) else 1)")
    children = [subprocess.Popen([sys.executable, "-c", "import _holmvane as hv, sys\n" + script, path, p],
                                 stdin=subprocess.PIPE, text=True) for p in "ab"]
    for c in children:  # both start together, after their imports
        c.stdin.write("go\n")
        c.stdin.flush()
    assert [c.wait(timeout=120) for c in children] == [0, 0]
    for prefix in "ab":
        assert [hv.load_int(path, f"{prefix}{i}", -1) for i in range(100)] == list(range(100))
    assert read(path).count(b"\n") == 201


def _check_valid_save(path):
    lines = read(path).split(b"\n")
    assert lines[0] + b"\n" == HEADER and lines[-1] == b""
    values = dict(line.split(b"=") for line in lines[1:-1])
    assert all(re.fullmatch(rb"k\d+", k) and re.fullmatch(rb"\d+", v) for k, v in values.items())


def test_killed_saves_leave_a_valid_file_and_nothing_after_the_next_save(tmp_path, path):
    script = ("path = sys.argv[1]\nprint('ready', flush=True)\ni = 0\n"
              "while True:\n    hv.save_int(path, f'k{i % 40}', i)\n    i += 1\n")
    rng = random.Random(13)
    hv.save_int(path, "k0", 0)
    for _ in range(25):
        child = subprocess.Popen([sys.executable, "-c", "import _holmvane as hv, sys\n" + script, path],
                                 stdout=subprocess.PIPE, text=True)
        assert child.stdout.readline() == "ready\n"
        time.sleep(rng.uniform(0.002, 0.03))
        child.kill()
        child.wait(timeout=30)
        child.stdout.close()
        _check_valid_save(path)
    assert hv.save_int(path, "k0", 1)
    assert os.listdir(tmp_path) == ["game.sav"]
    _check_valid_save(path)


def test_next_save_replaces_the_leftover_of_a_killed_save(tmp_path, path):
    # Saves into one folder take turns, so they all write ".ZANDREL_SAVE.tmp":
    # a killed save leaves at most that file, and the next save reuses it.
    leftover = tmp_path / ".ZANDREL_SAVE.tmp"
    leftover.write_bytes(b"partial")
    os.chmod(leftover, 0o400)
    assert hv.load_int(path, "k", 3) == 3 and leftover.exists()  # readers leave it
    assert hv.save_int(str(tmp_path / "other.sav"), "k", 1)      # any save into the folder
    assert sorted(os.listdir(tmp_path)) == ["other.sav"]
    assert os.stat(tmp_path / "other.sav").st_mode & 0o777 != 0o400


@pytest.mark.parametrize("make", [os.mkdir, lambda p: os.symlink("elsewhere", p)], ids=["folder", "link"])
def test_a_temporary_name_taken_by_something_else_is_left_alone(tmp_path, path, make):
    make(tmp_path / ".ZANDREL_SAVE.tmp")
    for i in range(3):
        assert hv.save_int(path, "k", i)
    assert sorted(os.listdir(tmp_path)) == [".ZANDREL_SAVE.tmp", "game.sav"]
    assert read(path) == HEADER + b"k=2\n"


# Files shared with other users keep their owner and mode.

OWNER, OTHER, GROUP = 47011, 47012, 47013  # ids no account on this machine uses


@pytest.fixture
def shared_root():
    """A folder every user can reach (the test's own temporary folder is private to root)."""
    if os.geteuid() != 0:
        pytest.skip("acting as other users needs root")
    root = tempfile.mkdtemp(prefix="holmvane-shared-")
    os.chmod(root, 0o755)
    try:
        yield Path(root)
    finally:
        shutil.rmtree(root)


def _as_user(uid, groups, action):
    """Runs `action` in a forked child with the given user and groups; its result (True/False)."""
    pid = os.fork()
    if pid == 0:
        code = 2
        try:
            os.setgroups(groups)
            os.setgid(groups[0] if groups else uid)
            os.setuid(uid)
            code = 0 if action() else 1
        finally:
            os._exit(code)
    deadline = time.monotonic() + 60
    while time.monotonic() < deadline:
        done, status = os.waitpid(pid, os.WNOHANG)
        if done:
            assert os.WIFEXITED(status) and os.WEXITSTATUS(status) in (0, 1)
            return os.WEXITSTATUS(status) == 0
        time.sleep(0.01)
    os.kill(pid, signal.SIGKILL)
    os.waitpid(pid, 0)
    raise AssertionError("the child did not finish")


@pytest.mark.parametrize(
    "folder_mode, file_mode, groups",
    [
        (0o777, 0o666, []),             # a folder anyone may write to
        (0o1777, 0o660, [GROUP]),       # sticky: only the owner may rename over the file
        (0o3775, 0o2664, [GROUP]),      # sticky, group-writable and set-group-id
        (0o755, 0o666, []),             # no new files allowed: only the file may be written
    ],
    ids=["shared", "sticky-group", "sticky-setgid", "closed-folder"],
)
def test_save_by_another_user_keeps_owner_and_mode(shared_root, folder_mode, file_mode, groups):
    folder = shared_root / "saves"
    folder.mkdir()
    os.chown(folder, 0, GROUP)
    os.chmod(folder, folder_mode)
    path = folder / "game.sav"
    assert hv.save_int(path, "mine", 1)
    os.chown(path, OWNER, GROUP)
    os.chmod(path, file_mode)
    assert _as_user(OTHER, groups, lambda: hv.save_int(path, "theirs", 2) and hv.delete_save_key(path, "mine"))
    st = os.stat(path)
    assert (st.st_uid, st.st_gid, st.st_mode & 0o7777) == (OWNER, GROUP, file_mode)
    assert read(path) == HEADER + b"theirs=2\n"
    assert sorted(os.listdir(folder)) == ["game.sav"]
    # The owner's own saves still replace the file whole.
    inode = st.st_ino
    assert _as_user(OWNER, [GROUP], lambda: hv.save_int(path, "mine", 3))
    st = os.stat(path)
    assert st.st_ino != inode or folder_mode == 0o755
    assert (st.st_uid, st.st_gid, st.st_mode & 0o7777) == (OWNER, GROUP, file_mode)
    assert read(path) == HEADER + b"theirs=2\nmine=3\n"


def test_another_users_file_they_may_not_write_stays(shared_root):
    folder = shared_root / "saves"
    folder.mkdir(mode=0o777)
    os.chmod(folder, 0o777)
    path = folder / "game.sav"
    assert hv.save_int(path, "k", 1)
    os.chown(path, OWNER, OWNER)
    os.chmod(path, 0o644)
    assert not _as_user(OTHER, [], lambda: hv.save_int(path, "k", 2) or hv.delete_save_key(path, "k"))
    assert read(path) == HEADER + b"k=1\n" and os.stat(path).st_uid == OWNER


def test_root_replacing_a_users_file_gives_it_back(tmp_path, path):
    if os.geteuid() != 0:
        pytest.skip("needs root")
    assert hv.save_int(path, "k", 1)
    os.chown(path, OWNER, GROUP)
    os.chmod(path, 0o640)
    inode = os.stat(path).st_ino
    assert hv.save_int(path, "k", 2)
    st = os.stat(path)
    assert (st.st_uid, st.st_gid, st.st_mode & 0o7777, st.st_ino != inode) == (OWNER, GROUP, 0o640, True)


@pytest.fixture
def small_fs(tmp_path):
    """A 64 KiB tmpfs mounted for the test (needs root)."""
    if os.geteuid() != 0:
        pytest.skip("mounting a small file system needs root")
    mount_point = tmp_path / "mnt"
    mount_point.mkdir()
    result = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=64k", "tmpfs", str(mount_point)],
                            capture_output=True, text=True)
    if result.returncode != 0:
        pytest.skip(f"cannot mount tmpfs here: {result.stderr.strip()}")
    try:
        yield mount_point
    finally:
        subprocess.run(["umount", str(mount_point)], check=True)


def _fill(directory):
    fd = os.open(directory / "filler", os.O_WRONLY | os.O_CREAT)
    try:
        for chunk in (4096, 1):
            while True:
                try:
                    os.write(fd, b"\0" * chunk)
                except OSError as e:
                    assert e.errno == errno.ENOSPC
                    break
    finally:
        os.close(fd)


def test_full_file_system_keeps_old_file(small_fs):
    path = str(small_fs / "game.sav")
    assert hv.save_int(path, "score", 10) and hv.save_string(path, "name", "Ann")
    before = read(path)
    _fill(small_fs)
    assert not hv.save_string(path, "notes", "x" * 1000)
    assert not hv.save_int(path, "score", 11)
    assert not hv.delete_save_key(path, "name")
    assert read(path) == before
    assert hv.load_int(path, "score") == 10 and hv.load_string(path, "name") == "Ann"
    assert sorted(os.listdir(small_fs)) == ["filler", "game.sav"]
    os.remove(small_fs / "filler")
    assert hv.save_int(path, "score", 11)
    assert read(path) == HEADER + b"score=11\nname=Ann\n"


def test_read_only_file_system_keeps_old_file(small_fs):
    path = str(small_fs / "game.sav")
    assert hv.save_int(path, "score", 10)
    subprocess.run(["mount", "-o", "remount,ro", str(small_fs)], check=True)
    assert not hv.save_int(path, "score", 11)
    assert not hv.save_int(path, "other", 1)
    assert not hv.delete_save_key(path, "score")
    assert not hv.delete_save(path)
    assert read(path) == HEADER + b"score=10\n"
    assert hv.load_int(path, "score") == 10


# The helpers the showcase uses to keep its high score.

def test_showcase_best_score(tmp_path):
    helpers = runpy.run_path(str(Path(__file__).resolve().parent.parent / "examples" / "showcase_save.py"))
    load_best_score, store_best_score = helpers["load_best_score"], helpers["store_best_score"]
    path = str(tmp_path / "nested" / "best.sav")
    assert load_best_score(path) == 0
    assert store_best_score(path, 10) == 10
    assert store_best_score(path, 5) == 10
    assert store_best_score(path, 25) == 25
    assert load_best_score(path) == 25
    assert read(path) == HEADER + b"best_score=25\n"
