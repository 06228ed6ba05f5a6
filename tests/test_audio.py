"""Sound: beeps, WAV files, voices, volumes and music, checked on the real
mixed output. Scenarios that listen run in a child process on SDL's `disk`
audio driver, which writes every device buffer to a file; the test reads the
samples back and compares them with an independent model of the mixer (the
gain in single precision, truncation, clamping, one block of 2048 frames per
device buffer). Checks that need no output run here on the dummy driver."""
import array
import math
import os
import pathlib
import shutil
import struct
import subprocess
import sys
import textwrap
import wave

import pytest
from hypothesis import HealthCheck, given, settings, strategies as st

import _holmvane as hv

BLOCK = 4096  # values (2048 stereo frames) per device buffer and mixing block

CHILD_PRELUDE = r'''
import ctypes, json, os, sys, time
import _holmvane as hv
sdl = ctypes.CDLL("libSDL2-2.0.so.0")
z = hv.Zandrel()
results = {}

def wait_done(*channels, timeout=20):
    end = time.monotonic() + timeout
    while any(z.is_playing(c) for c in channels):
        if time.monotonic() > end:
            raise SystemExit("a sound never ended")
        time.sleep(0.002)

def open_device():
    """Opens the device with an inaudible beep, so that `together` can lock it."""
    c = z.play_beep(440, 1, 1, 0)
    assert c >= 1, c
    wait_done(c)

class together:
    """Holds the device lock (SDL's first device id is 2): voices started
    inside begin in the same mixing block."""
    def __enter__(self):
        assert sdl.SDL_GetAudioDeviceStatus(2) == 1  # playing
        sdl.SDL_LockAudioDevice(2)
    def __exit__(self, *exc):
        sdl.SDL_UnlockAudioDevice(2)
'''

CHILD_EPILOGUE = r'''
del z  # closes the device: the output file is complete
print("RESULTS " + json.dumps(results))
'''


def run_child(tmp_path, body, driver="disk", env_extra=None):
    """Runs `body` in a child process with an engine `z` on the disk driver;
    returns (results dict, output samples)."""
    out_file = tmp_path / "out.raw"
    if out_file.exists():
        out_file.unlink()
    env = dict(os.environ, SDL_AUDIODRIVER=driver, SDL_DISKAUDIOFILE=str(out_file), SDL_DISKAUDIODELAY="1")
    env.update(env_extra or {})
    code = CHILD_PRELUDE + textwrap.dedent(body) + CHILD_EPILOGUE
    proc = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True, timeout=120, env=env,
                          cwd=str(tmp_path))
    assert proc.returncode == 0, proc.stderr
    line = [x for x in proc.stdout.splitlines() if x.startswith("RESULTS ")][-1]
    import json
    samples = array.array("h")
    if out_file.exists():
        samples.frombytes(out_file.read_bytes())
    return json.loads(line[len("RESULTS "):]), samples


def heard(samples):
    """The output from the first block that holds sound (voices start on a
    block boundary; the blocks before are silence)."""
    for start in range(0, len(samples), BLOCK):
        if any(samples[start:start + BLOCK]):
            return samples[start:].tolist()
    return []


def assert_heard(samples, expected):
    got = heard(samples)
    assert len(got) >= len(expected)
    mismatch = [i for i in range(len(expected)) if got[i] != expected[i]]
    assert not mismatch, "first difference at value %d: %d != %d" % (
        mismatch[0], got[mismatch[0]], expected[mismatch[0]])
    assert not any(got[len(expected):]), "sound after the voices ended"


# --- An independent model of the mixer ------------------------------------

def f32(x):
    return struct.unpack("f", struct.pack("f", x))[0]


def gain(volume, master):
    return f32(f32(volume / 1000) * f32(master / 1000))


def clamp_volume(v):
    return max(0, min(1000, v))


def mix_model(voices, master=1000):
    """`voices`: (interleaved stereo samples, volume, repeat), all starting in
    the first block. The output block by block until the last voice ends."""
    table = [{"data": d, "vol": clamp_volume(v), "rep": r, "pos": 0} for d, v, r in voices]
    out = []
    while table:
        acc = [0] * BLOCK
        for v in list(table):
            data, pos = v["data"], v["pos"]
            k = min((len(data) - pos) // 2, BLOCK // 2)
            if k:
                g = gain(v["vol"], master)
                for j in range(2 * k):
                    acc[j] += int(f32(data[pos + j] * g))
                v["pos"] = pos = pos + 2 * k
            if pos >= len(data):
                if v["rep"] == 1:
                    table.remove(v)
                    continue
                if v["rep"] > 1:
                    v["rep"] -= 1
                v["pos"] = 0
        out += [max(-32768, min(32767, a)) for a in acc]
    return out


def convert_model(samples, rate, channels):
    """Linear resampling to 44100 Hz in double precision, mono widened."""
    f = len(samples) // channels
    m = int(44100.0 / rate * f)
    step, p, out = rate / 44100.0, 0.0, []
    for _ in range(m):
        i = math.floor(p)
        for ch in (0, 1):
            c = ch % channels
            if i < f:
                a = float(samples[i * channels + c])
                b = float(samples[(i + 1) * channels + c]) if i + 1 < f else a
                t = p - i
                out.append(int(a * (1.0 - t) + b * t))
            else:
                out.append(samples[(f - 1) * channels + c])
        p += step
    return out


def beep_model(frequency, duration):
    n = int(duration * 44100.0 / 1000.0)
    inc = frequency * 6.283185307179586 / 44100.0
    s, phase = [0] * n, inc
    for i in range(1, n):
        s[i] = int(math.sin(phase) * 16383.5)
        phase += inc
    fade = min(n, 441)
    for b in range(fade):
        s[n - fade + b] = int((1.0 - b / fade) * s[n - fade + b])
    return [v for x in s for v in (x, x)]


# --- WAV fixtures ------------------------------------------------------------

def write_wav(path, samples, rate=44100, channels=2, width=2):
    """A WAV file through Python's wave module; 8-bit samples are given
    unsigned (0..255), 16-bit signed."""
    with wave.open(str(path), "wb") as w:
        w.setnchannels(channels)
        w.setsampwidth(width)
        w.setframerate(rate)
        if width == 1:
            w.writeframes(bytes(samples))
        else:
            w.writeframes(array.array("h", samples).tobytes())
    return str(path)


def riff(fmt=1, channels=2, rate=44100, bits=16, chunks=((b"data", b"\x01\x00\x02\x00"),), fmt_size=16,
         sizes=None):
    """Hand-made WAV bytes: the format chunk first, then `chunks` (id, body),
    each padded to an even length; `sizes` overrides the size fields."""
    body = b"WAVE" + b"fmt " + struct.pack("<IHHIIHH", fmt_size, fmt, channels, rate, rate * channels * bits // 8,
                                          channels * bits // 8, bits)
    for n, (cid, data) in enumerate(chunks):
        size = (sizes or {}).get(n, len(data))
        body += cid + struct.pack("<I", size) + data + (b"\x00" if len(data) % 2 else b"")
    return b"RIFF" + struct.pack("<I", len(body)) + body


def pseudo_random(n, seed, low=-32768, high=32767):
    x, out = seed, []
    for _ in range(n):
        x = (x * 1103515245 + 12345) & 0x7FFFFFFF
        out.append(low + x % (high - low + 1))
    return out


# --- Real output ---------------------------------------------------------------

@pytest.mark.parametrize("frequency, duration", [(440, 100), (11025, 20), (440, 5)])
def test_beep_waveform_and_fade(tmp_path, frequency, duration):
    results, samples = run_child(tmp_path, f"""
        c = z.play_beep({frequency}, {duration})
        results["channel"] = c
        wait_done(c)
        results["after"] = z.is_playing(c)
    """)
    assert results == {"channel": 1, "after": 0}
    expected = beep_model(frequency, duration)
    assert len(expected) == 2 * int(duration * 44.1)
    assert_heard(samples, mix_model([(expected, 1000, 1)]))
    if frequency == 11025:  # a quarter of the rate: 0, 16383, 0, -16383, ... before the fade
        assert expected[:10:2] == [0, 16383, 0, -16383, 0]


@pytest.mark.parametrize("case", ["stereo16", "mono16", "rate22050", "rate8000", "mono8", "sox22050"])
def test_wav_plays_as_converted(tmp_path, case):
    if case == "stereo16":
        raw = pseudo_random(2 * 3000, 1)
        path, rate, channels = write_wav(tmp_path / "s.wav", raw), 44100, 2
        expected = raw  # unchanged
    elif case == "mono16":
        raw = pseudo_random(2500, 2)
        path, rate, channels = write_wav(tmp_path / "s.wav", raw, channels=1), 44100, 1
        expected = [v for x in raw for v in (x, x)]
    elif case in ("rate22050", "rate8000"):
        rate = int(case[4:])
        raw = pseudo_random(2 * 700, 3)
        path, channels = write_wav(tmp_path / "s.wav", raw, rate=rate), 2
        expected = convert_model(raw, rate, channels)
        assert len(expected) == 2 * int(44100.0 / rate * 700)
    elif case == "mono8":
        raw8 = pseudo_random(1800, 4, 0, 255)
        path, rate, channels = write_wav(tmp_path / "s.wav", raw8, rate=11025, channels=1, width=1), 11025, 1
        expected = convert_model([(b - 128) * 256 for b in raw8], rate, channels)
    else:  # made by sox, read back with the wave module
        if not shutil.which("sox"):
            pytest.skip("sox is not installed")
        path = str(tmp_path / "s.wav")
        subprocess.run(["sox", "-n", "-r", "22050", "-c", "1", "-b", "16", path, "synth", "0.05", "sine", "330"],
                       check=True)
        with wave.open(path) as w:
            raw = array.array("h", w.readframes(w.getnframes())).tolist()
        rate, channels = 22050, 1
        expected = convert_model(raw, rate, channels)
    results, samples = run_child(tmp_path, f"""
        c = z.play_wav({path!r})
        results["channel"] = c
        wait_done(c)
    """)
    assert results["channel"] == 1
    assert_heard(samples, mix_model([(expected, 1000, 1)]))


def test_silent_8bit_file_is_silent(tmp_path):
    path = write_wav(tmp_path / "quiet.wav", [128] * 3000, rate=8000, channels=1, width=1)
    results, samples = run_child(tmp_path, f"""
        c = z.play_wav({path!r})
        results["channel"] = c
        wait_done(c)
    """)
    assert results["channel"] == 1 and len(samples) > 0 and not any(samples)


@pytest.mark.parametrize("volume, master", [(500, 500), (333, 777), (1500, -20), (1, 1000)])
def test_voice_and_master_volume(tmp_path, volume, master):
    raw = [10000, -10000] * 50 + pseudo_random(2 * 1000, 5)
    path = write_wav(tmp_path / "v.wav", raw)
    results, samples = run_child(tmp_path, f"""
        results["master"] = z.set_master_volume({master})
        c = z.play_wav({path!r}, 1, {volume})
        wait_done(c)
    """)
    assert results["master"] == clamp_volume(master)
    expected = mix_model([(raw, volume, 1)], master=clamp_volume(master))
    if (volume, master) == (500, 500):
        assert expected[:2] == [2500, -2500]
    if clamp_volume(master) == 0:
        assert not any(samples)
    else:
        assert_heard(samples, expected)


def test_full_scale_voices_clamp_and_volume_changes_between_blocks(tmp_path):
    loud = [32767, -32768] * 3000
    path = write_wav(tmp_path / "loud.wav", loud)
    results, samples = run_child(tmp_path, f"""
        open_device()
        with together():
            a = z.play_wav({path!r})
            b = z.play_wav({path!r})
            results["volume"] = z.set_volume(b, 1500)
        results["channels"] = [a, b]
        wait_done(a, b)
    """)
    assert results == {"channels": [2, 3], "volume": 1000}
    out = heard(samples)
    assert out[:len(loud)] == loud  # clamped, not wrapped
    assert_heard(samples, mix_model([(loud, 1000, 1), (loud, 1000, 1)]))


def test_repeat_model_exact(tmp_path):
    raw = pseudo_random(2 * 900, 7)
    path = write_wav(tmp_path / "r.wav", raw)
    results, samples = run_child(tmp_path, f"""
        open_device()
        with together():
            c = z.play_wav({path!r}, 3, 800)
            b = z.play_beep(880, 30, 2, 600)
        wait_done(c, b)
        results["after"] = [z.is_playing(c), z.is_playing(b)]
    """)
    assert results["after"] == [0, 0]
    expected = mix_model([(raw, 800, 3), (beep_model(880, 30), 600, 2)])
    assert len(expected) == 3 * BLOCK
    assert_heard(samples, expected)


def test_stop_wav_and_stop_all(tmp_path):
    raw = pseudo_random(2 * 2048, 8)  # exactly one block, looping forever
    path = write_wav(tmp_path / "loop.wav", raw)
    results, samples = run_child(tmp_path, f"""
        a = z.play_wav({path!r}, 0)
        b = z.play_wav({path!r}, -1, 500)
        c = z.play_beep(440, 50, 0)
        time.sleep(0.05)
        results["playing"] = [z.is_playing(a), z.is_playing(b), z.is_playing(c)]
        results["stop"] = [z.stop_wav(a), z.stop_wav(a), z.is_playing(a)]
        z.stop_all()
        results["after_all"] = [z.is_playing(b), z.is_playing(c), z.stop_wav(b), z.set_volume(b, 5)]
        time.sleep(0.05)
    """)
    assert results == {"playing": [1, 1, 1], "stop": [1, 0, 0], "after_all": [0, 0, 0, -1]}
    # The output ends in silence after stop_all.
    assert any(samples) and not any(samples[-BLOCK:])


def test_unknown_driver_gives_minus_two_and_a_later_call_retries(tmp_path):
    path = write_wav(tmp_path / "s.wav", pseudo_random(200, 9))
    results, samples = run_child(tmp_path, f"""
        results["beep"] = z.play_beep(440, 10)
        results["wav"] = z.play_wav({path!r})
        results["stop"] = [z.stop_wav(1), z.is_playing(1), z.set_volume(1, 10)]
        os.environ["SDL_AUDIODRIVER"] = "disk"
        c = z.play_beep(440, 10)
        results["retry"] = c
        wait_done(c)
    """, driver="no-such-driver")
    assert results == {"beep": -2, "wav": -2, "stop": [0, 0, -1], "retry": 1}
    assert_heard(samples, mix_model([(beep_model(440, 10), 1000, 1)]))


def test_cache_keeps_the_first_load_per_name(tmp_path):
    first = pseudo_random(2 * 500, 10)
    second = pseudo_random(2 * 500, 11)
    write_wav(tmp_path / "sfx.wav", first)
    results, samples = run_child(tmp_path, f"""
        c = z.play_wav("sfx.wav")
        wait_done(c)
        os.remove("sfx.wav")
        import wave, array
        with wave.open("sfx.wav", "wb") as w:
            w.setnchannels(2); w.setsampwidth(2); w.setframerate(44100)
            w.writeframes(array.array("h", {second!r}).tobytes())
        c2 = z.play_wav("sfx.wav")   # cached: still the first sound
        wait_done(c2)
        c3 = z.play_wav("./sfx.wav")  # another name: loads the new file
        wait_done(c3)
        os.remove("sfx.wav")
        results["channels"] = [c, c2, c3, z.play_wav("sfx.wav"), z.play_wav("./sfx.wav")]
        z.stop_all()
    """)
    assert results["channels"][:3] == [1, 2, 3] and results["channels"][3:] == [4, 5]
    out = heard(samples)
    plays = [i for i in range(0, len(out), BLOCK) if any(out[i:i + BLOCK])]
    assert [out[i:i + len(first)] for i in plays[:3]] == [first, first, second]


# --- Voice table, without listening ----------------------------------------------

def test_voice_operations_before_any_sound(closed_engine):
    z = closed_engine
    assert z.stop_wav(1) == 0 and z.is_playing(1) == 0 and z.set_volume(1, 500) == -1
    z.stop_all()
    assert z.set_master_volume(-5) == 0
    assert z.set_master_volume(5000) == 1000
    assert z.get_master_volume() == 1000
    assert z.play_beep(440, 0) == -1 and z.play_beep(0, 100) == -1 and z.play_beep(-5, 100) == -1
    assert z.play_wav(None) == -1
    assert z.stop_wav(1) == 0  # none of these opened a device


def test_33rd_voice_and_channel_rotation(closed_engine):
    z = closed_engine
    channels = [z.play_beep(200 + i, 2000, 0) for i in range(32)]
    assert channels == list(range(1, 33))
    assert z.play_beep(440, 100) == -4
    assert z.set_volume(5, 1500) == 1000 and z.set_volume(5, -3) == 0
    assert z.stop_wav(2) == 1
    assert z.play_beep(440, 2000, 0) == 33  # not 2: numbers rotate
    z.stop_all()
    assert [z.play_beep(440, 2000, 0) for _ in range(3)] == [34, 35, 36]
    z.stop_all()


def test_channel_numbers_wrap_after_32700_and_skip_busy_ones(tmp_path, closed_engine):
    z = closed_engine
    path = write_wav(tmp_path / "tick.wav", [1, 2] * 100)
    assert z.play_wav(path, 0) == 1  # channel 1 stays busy
    last = 0
    while last < 32700:
        last = z.play_wav(path, 0)
        assert last > 0
        z.stop_wav(last)
    assert z.play_wav(path, 0) == 2  # 1 is still playing
    z.stop_all()


def test_huge_beep_is_refused_before_allocating(closed_engine):
    assert closed_engine.play_beep(440, 2 ** 31 - 1) == -1
    assert closed_engine.play_beep(440, 2 ** 31 - 1, 0, 1000) == -1
    with pytest.raises(TypeError):
        closed_engine.play_beep(440, 2 ** 31)


# --- WAV files that must be refused ---------------------------------------------

BAD_WAVS = {
    "float format": riff(fmt=3, bits=32),
    "extensible": riff(fmt=0xFFFE),
    "24-bit": riff(bits=24, chunks=((b"data", b"\x00" * 6),)),
    "6 channels": riff(channels=6),
    "rate 0": riff(rate=0),
    "data size 0": riff(chunks=((b"data", b""),)),
    "data past the end": riff(chunks=((b"data", b"\x01\x00" * 8),), sizes={0: 1000}),
    "data past 100 MiB": riff(chunks=((b"data", b"\x01\x00" * 8),), sizes={0: 104857601}),
    "shorter than 44 bytes": riff()[:43],
    "no RIFF": b"RIFX" + riff()[4:],
    "no WAVE": riff()[:8] + b"AVI " + riff()[12:],
    "no data chunk": riff(chunks=((b"LIST", b"abcd"),)),
    # 0xFFFFFFFF + pad byte wraps to 0 in 32 bits: the walk would reread this chunk's body.
    "chunk size near 2^32": riff(chunks=((b"JUNK", b"data\x04\x00\x00\x00\x01\x02\x03\x04"),),
                                 sizes={0: 0xFFFFFFFF}),
    "chunk size 2^32 - 2": riff(chunks=((b"JUNK", b"dat"),), sizes={0: 0xFFFFFFFE}),
    "1 Hz: more than 1 GiB at 44100 Hz": riff(rate=1, channels=1, bits=8, chunks=((b"data", b"\x80" * 7000),)),
    "empty file": b"",
}


@pytest.mark.parametrize("name", list(BAD_WAVS))
def test_bad_wav_files_are_refused(tmp_path, closed_engine, name):
    path = tmp_path / "bad.wav"
    path.write_bytes(BAD_WAVS[name])
    assert closed_engine.play_wav(str(path)) == -1
    assert closed_engine.play_wav(str(path)) == -1  # a failed load leaves no cache entry


def test_missing_file_and_odd_names(tmp_path, closed_engine):
    z = closed_engine
    assert z.play_wav(str(tmp_path / "missing.wav")) == -1
    assert z.play_wav(str(tmp_path)) == -1  # a folder
    os.mkfifo(tmp_path / "pipe.wav")
    assert z.play_wav(str(tmp_path / "pipe.wav")) == -1  # refused, not waiting for a writer
    assert z.play_wav("/dev/zero") == -1
    good = write_wav(tmp_path / "g.wav", [1, 2, 3, 4])
    assert z.play_wav(good + "\0.txt") == -1  # a NUL would name another file
    with pytest.raises(TypeError):
        z.play_wav(good.encode())
    # File names as Python holds them: surrogate escapes name the original
    # bytes, any os.PathLike works, and no str raises.
    odd = os.fsdecode(os.fsencode(str(tmp_path)) + b"/caf\xe9.wav")
    write_wav(odd, [1, 2, 3, 4])
    assert z.play_wav(odd) >= 1
    assert z.play_wav(pathlib.Path(good)) >= 1
    assert z.play_wav("\ud800") == -1
    assert z.play_music("\ud800") is False
    assert z.play_music(pathlib.Path(tmp_path / "missing.ogg")) is False


@pytest.mark.parametrize("chunks", [
    ((b"LIST", b"odd"), (b"data", b"\x01\x00\x02\x00")),          # odd size, skipped with its pad byte
    ((b"LIST", b""), (b"JUNK", b"x" * 9), (b"data", b"\x01\x00\x02\x00")),
    ((b"data", b"\x01\x00\x02\x00\x03"),),                           # odd data size: the last byte is unused
])
def test_chunk_walk_finds_the_data(tmp_path, closed_engine, chunks):
    path = tmp_path / "walk.wav"
    path.write_bytes(riff(chunks=chunks))
    assert closed_engine.play_wav(str(path)) >= 1
    closed_engine.stop_all()


@pytest.fixture(scope="module")
def fuzz_engine():
    z = hv.Zandrel()
    yield z
    del z


@settings(max_examples=150, deadline=None, suppress_health_check=[HealthCheck.function_scoped_fixture])
@given(data=st.one_of(
    st.binary(max_size=120),
    st.tuples(st.integers(0, 80), st.binary(min_size=1, max_size=4)).map(
        lambda m: (lambda b: b[:m[0]] + m[1] + b[m[0] + len(m[1]):])(
            riff(chunks=((b"LIST", b"xyz"), (b"data", bytes(range(40)))))))))
def test_fuzz_wav_reader(tmp_path_factory, fuzz_engine, data):
    """Random and mutated files: a channel or -1, never a crash. Each file has
    a name of its own, since the cache keeps whatever loaded once."""
    test_fuzz_wav_reader.count = getattr(test_fuzz_wav_reader, "count", 0) + 1
    path = tmp_path_factory.getbasetemp() / ("fuzz%d.wav" % test_fuzz_wav_reader.count)
    path.write_bytes(data)
    result = fuzz_engine.play_wav(str(path))
    assert result == -1 or 1 <= result <= 32700
    fuzz_engine.stop_all()


# --- Music -----------------------------------------------------------------------

MIX_FLAGS = {"flac": 0x1, "mp3": 0x8, "ogg": 0x10, "mid": 0x20}


def available_decoders():
    """The decoder flags SDL2_mixer initialises on this machine (asked in a
    child process, so this one keeps no mixer state)."""
    if available_decoders.flags is None:
        code = ("import ctypes; m = ctypes.CDLL('libSDL2_mixer-2.0.so.0'); "
                "print(m.Mix_Init(0x7B)); m.Mix_Quit()")
        out = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True, timeout=60)
        available_decoders.flags = int(out.stdout.strip() or 0)
    return available_decoders.flags


available_decoders.flags = None


def make_music(folder, kind):
    """A short tone (0.3 s) as WAV, Ogg, FLAC or MP3 made with the command-line
    encoders, or a one-note MIDI file written here."""
    wav = folder / "tone.wav"
    if not wav.exists():
        write_wav(wav, [int(12000 * math.sin(2 * math.pi * 440 * i / 44100)) for i in range(13230) for _ in (0, 1)])
    if kind == "wav":
        return str(wav)
    out = folder / ("tone." + kind)
    if kind == "mid":
        track = bytes([0x00, 0xC0, 0x00, 0x00, 0x90, 0x45, 0x60, 0x30, 0x80, 0x45, 0x40, 0x00, 0xFF, 0x2F, 0x00])
        out.write_bytes(b"MThd" + struct.pack(">IHHH", 6, 0, 1, 96) + b"MTrk" + struct.pack(">I", len(track)) + track)
        return str(out)
    command = {"ogg": ["oggenc", "-Q", str(wav), "-o", str(out)],
               "flac": ["flac", "-s", "-f", str(wav), "-o", str(out)],
               "mp3": ["lame", "--silent", str(wav), str(out)]}[kind]
    if not shutil.which(command[0]):
        pytest.skip("%s is not installed" % command[0])
    subprocess.run(command, check=True, timeout=60)
    return str(out)


@pytest.mark.parametrize("kind", ["ogg", "flac", "mp3", "mid", "wav"])
def test_music_plays_to_its_end(tmp_path, kind):
    if kind in MIX_FLAGS and not available_decoders() & MIX_FLAGS[kind]:
        pytest.skip("this SDL2_mixer has no %s decoder" % kind)
    path = make_music(tmp_path, kind)
    results, samples = run_child(tmp_path, f"""
        results["started"] = z.play_music({path!r}, False)
        results["playing"] = z.is_music_playing()
        end = time.monotonic() + 30
        while z.is_music_playing() and time.monotonic() < end:
            time.sleep(0.005)
        results["ended"] = not z.is_music_playing()
    """, env_extra={"SDL_SOUNDFONTS": "/usr/share/sounds/sf2/TimGM6mb.sf2"})
    assert results == {"started": True, "playing": True, "ended": True}
    assert any(samples)  # the decoded track reached the device


def test_music_loops_stops_and_fails(tmp_path):
    wav = make_music(tmp_path, "wav")
    ogg = make_music(tmp_path, "ogg") if available_decoders() & MIX_FLAGS["ogg"] else None
    if ogg:
        shutil.copy(ogg, tmp_path / "TONE.OGG")
        shutil.copy(ogg, tmp_path / "tone_without_extension")
    (tmp_path / "notes.xyz").write_bytes(b"not music at all" * 10)
    os.mkfifo(tmp_path / "pipe.ogg")
    results, samples = run_child(tmp_path, f"""
        results["none"] = z.play_music(None)
        z.stop_music()
        results["idle"] = z.is_music_playing()
        results["loop"] = z.play_music({wav!r})
        time.sleep(0.3)  # several times the track's length on the disk driver
        results["still"] = z.is_music_playing()
        results["missing"] = [z.play_music("missing.ogg"), z.is_music_playing()]
        results["again"] = [z.play_music({wav!r}, True), z.is_music_playing()]
        results["unknown"] = [z.play_music("notes.xyz"), z.is_music_playing()]
        z.play_music({wav!r})
        z.stop_music(); z.stop_music()
        results["stopped"] = z.is_music_playing()
        results["nul"] = z.play_music({wav!r} + "\\0x")
        results["pipe"] = [z.play_music({wav!r}), z.play_music("pipe.ogg"), z.is_music_playing()]
        if {ogg!r}:
            results["caps"] = [z.play_music("TONE.OGG"), z.is_music_playing()]
            results["no_ext"] = [z.play_music("tone_without_extension"), z.is_music_playing()]
        # Music and effects are separate: master volume does not touch music.
        z.set_master_volume(0)
        results["after_master"] = [z.play_music({wav!r}), z.is_music_playing()]
    """, env_extra={"SDL_DISKAUDIODELAY": "5"})
    expected = {"none": False, "idle": False, "loop": True, "still": True, "missing": [False, False],
                "again": [True, True], "unknown": [False, False], "stopped": False, "nul": False,
                "pipe": [True, False, False],
                "after_master": [True, True]}
    if ogg:
        expected.update(caps=[True, True], no_ext=[True, True])
    assert results == expected


def test_engines_share_the_one_track_but_stop_only_their_own(tmp_path):
    # One music stream per process: any engine's play_music replaces the
    # track, whoever started it; stop_music, the teardown and
    # is_music_playing concern only the engine's own track.
    wav = make_music(tmp_path, "wav")
    for name in "abc":
        shutil.copy(wav, tmp_path / f"{name}.wav")
    results, _ = run_child(tmp_path, """
        import gc
        a, b = z, hv.Zandrel()
        del z
        def playing():
            return [e.is_music_playing() for e in engines]
        engines = [a, b]
        results["a"] = [a.play_music("a.wav"), playing()]
        results["b"] = [b.play_music("b.wav"), playing()]
        a.stop_music()
        results["a stops"] = playing()
        del a, engines[0]; gc.collect()
        results["a deleted"] = playing()
        c = hv.Zandrel(); engines.append(c)
        results["c"] = [c.play_music("c.wav"), playing()]
        b.stop_music()
        results["b stops"] = playing()
        results["c fails"] = [c.play_music("missing.ogg"), playing()]
        results["b again"] = [b.play_music("b.wav"), playing()]
        results["c fails for b"] = [c.play_music("missing.wav"), playing()]
        results["b last"] = [b.play_music("b.wav", False), playing()]
        del c, engines[1]; gc.collect()
        results["c deleted"] = playing()
        b.stop_music()
        results["b stops at last"] = playing()
        z = b
    """, env_extra={"SDL_DISKAUDIODELAY": "5"})
    assert results == {
        "a": [True, [True, False]], "b": [True, [False, True]], "a stops": [False, True],
        "a deleted": [True], "c": [True, [False, True]], "b stops": [False, True],
        "c fails": [False, [False, False]], "b again": [True, [True, False]],
        "c fails for b": [False, [False, False]], "b last": [True, [True, False]],
        "c deleted": [True], "b stops at last": [False],
    }


def test_music_calls_before_any_music(closed_engine):
    z = closed_engine
    z.stop_music()
    assert z.is_music_playing() is False
    assert z.play_music(None) is False
    assert z.play_music(None, loop=False) is False


def test_vector_mixer_matches_its_scalar_twin(tmp_path):
    """The mixer core builds as plain C++ (no Python, no SDL) and its vector
    kernels give exactly what the scalar ones give."""
    compiler = shutil.which("g++") or shutil.which("c++")
    if not compiler:
        pytest.skip("no C++ compiler")
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    exe = str(tmp_path / "mixer_check")
    env = {k: v for k, v in os.environ.items() if k != "LD_PRELOAD"}  # no sanitizer runtime in the compiler
    subprocess.run([compiler, "-O2", "-std=c++17", "-I" + os.path.join(root, "src"),
                    os.path.join(root, "benchmarks", "mixer_bench.cpp"), os.path.join(root, "src", "audio", "mixer.cpp"),
                    "-o", exe], check=True, timeout=300, env=env)
    out = subprocess.run([exe, "--check"], capture_output=True, text=True, timeout=120, env=env)
    assert out.returncode == 0, out.stdout + out.stderr
