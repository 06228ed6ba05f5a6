"""The session file format written out in Python, from its description in
src/engine/session.h: tests write sessions with it and read recorded ones,
so the engine's reader and writer are checked against the description and
not against each other."""
import struct

MAGIC = b"HVREC\r\n\x1a"
KEYS, MOUSE, BUTTONS, WHEEL, WINDOW, SIZE, EVENTS, END = (1 << i for i in range(8))
CLOCK, MESSAGE, OPEN = 1, 2, 3
CLOSED, FOCUS, HIDDEN, ACTIVE = 1, 2, 4, 8


def varint(v):
    out = bytearray()
    while v >= 0x80:
        out.append(v & 0x7F | 0x80)
        v >>= 7
    out.append(v)
    return bytes(out)


def zigzag(v):
    return varint(v << 1 if v >= 0 else (-v << 1) - 1)


def header(width=320, height=240, seed=1234, frequency=1_000_000_000, version=1):
    return MAGIC + struct.pack("<HHIIIQ", version, 20, width, height, seed, frequency)


class State:
    """The input a session carries from record to record."""

    def __init__(self):
        self.keys, self.mouse, self.buttons, self.wheel = set(), (0, 0), 0, 0
        self.window, self.size = 0, (0, 0)

    def encode(self, keys=None, mouse=None, buttons=None, wheel=0, window=None, size=None):
        """The flags and fields of a change to this state (which it applies)."""
        flags, out = 0, b""
        if keys is not None and set(keys) != self.keys:
            changed = sorted(set(keys) ^ self.keys)
            flags, out = flags | KEYS, out + varint(len(changed)) + b"".join(varint(k) for k in changed)
            self.keys = set(keys)
        if mouse is not None and mouse != self.mouse:
            out += zigzag(mouse[0] - self.mouse[0]) + zigzag(mouse[1] - self.mouse[1])
            flags, self.mouse = flags | MOUSE, mouse
        if buttons is not None and buttons != self.buttons:
            flags, out, self.buttons = flags | BUTTONS, out + bytes([buttons]), buttons
        if wheel:
            flags, out = flags | WHEEL, out + zigzag(wheel)
        if window is not None and window != self.window:
            flags, out, self.window = flags | WINDOW, out + bytes([window]), window
        if size is not None and size != self.size:
            flags, out, self.size = flags | SIZE, out + varint(size[0]) + varint(size[1]), size
        return flags, out


def event(state, kind, ticks=0, answer=1, **change):
    if kind == CLOCK:
        return bytes([CLOCK]) + varint(ticks)
    if kind == MESSAGE:
        return bytes([MESSAGE, answer])
    flags, fields = state.encode(**change)
    return bytes([OPEN, flags]) + fields + varint(ticks)


def frame(state, ticks, events=(), **change):
    """One frame record; `events` are encoded events (see `event`)."""
    flags, fields = state.encode(**change)
    head = varint(len(events)) + b"".join(events) if events else b""
    return bytes([flags | (EVENTS if events else 0)]) + head + fields + varint(ticks)


def end_record(events):
    return bytes([END | EVENTS]) + varint(len(events)) + b"".join(events)


def read(data):
    """(header fields, one dict per whole frame, whether it ended with an
    end record); stops at the first record that is not whole."""
    assert data[:8] == MAGIC
    version, rest, width, height, seed, frequency = struct.unpack_from("<HHIIIQ", data, 8)
    pos = 12 + rest
    frames, ended = [], False
    state = dict(keys=set(), mouse=[0, 0], buttons=0, window=0, size=(0, 0))

    def take_varint():
        nonlocal pos
        v = shift = 0
        while True:
            b = data[pos]
            pos += 1
            v |= (b & 0x7F) << shift
            shift += 7
            if not b & 0x80:
                return v

    def take_zigzag():
        v = take_varint()
        return (v >> 1) ^ -(v & 1)

    def take_state(flags):
        nonlocal pos
        if flags & KEYS:
            state["keys"] ^= {take_varint() for _ in range(take_varint())}
        if flags & MOUSE:
            state["mouse"] = [state["mouse"][0] + take_zigzag(), state["mouse"][1] + take_zigzag()]
        if flags & BUTTONS:
            state["buttons"], pos = data[pos], pos + 1
        state["wheel"] = take_zigzag() if flags & WHEEL else 0
        if flags & WINDOW:
            state["window"], pos = data[pos], pos + 1
        if flags & SIZE:
            state["size"] = (take_varint(), take_varint())

    while pos < len(data):
        start = pos
        try:
            flags = data[pos]
            pos += 1
            events = []
            for _ in range(take_varint() if flags & EVENTS else 0):
                kind = data[pos]
                pos += 1
                if kind == CLOCK:
                    events.append(("clock", take_varint()))
                elif kind == MESSAGE:
                    events.append(("message", data[pos]))
                    pos += 1
                else:
                    open_flags = data[pos]
                    pos += 1
                    take_state(open_flags)
                    events.append(("open", take_varint()))
            if flags & END:
                ended = True
                break
            take_state(flags)
            frames.append(dict(state, keys=set(state["keys"]), events=events, ticks=take_varint()))
        except IndexError:
            pos = start
            break
    return dict(version=version, width=width, height=height, seed=seed, frequency=frequency), frames, ended
