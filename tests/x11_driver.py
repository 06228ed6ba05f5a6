"""Runs one engine in a process of its own, on whatever display its
environment names, and obeys commands from a test.

Each command is one JSON line on stdin; each answer is one JSON line on
stdout, in order:
  ["call", [[method, args], ...]]  calls engine methods in turn and answers
                                   {"ok": [result, ...]}
  ["pattern"]                      fills the framebuffer with pattern(x, y)
An exception is answered with {"error": "..."}; the process keeps going.
It answers {"ready": pid} once the module is imported, and ends at EOF.
Keeping each engine in its own process means no SDL state (video driver,
keyboard state, cursor) can leak from one test into another.
"""
import json
import os
import sys
import traceback


def pattern(x, y):
    """An opaque colour that differs from each of its neighbours in every
    channel, so a picture shifted by one pixel never matches."""
    return 0xFF000000 | ((x * 37 + y * 11) & 0xFF) << 16 | ((y * 53 + x * 3) & 0xFF) << 8 | ((x ^ y) * 29 & 0xFF)


def main():
    import _holmvane as hv

    z = hv.Zandrel()
    out = sys.stdout
    out.write(json.dumps({"ready": os.getpid()}) + "\n")
    out.flush()
    for line in sys.stdin:
        cmd = json.loads(line)
        try:
            if cmd[0] == "call":
                reply = {"ok": [getattr(z, name)(*args) for name, args in cmd[1]]}
            elif cmd[0] == "pattern":
                for y in range(z.get_height()):
                    for x in range(z.get_width()):
                        z.set_pixel(x, y, pattern(x, y))
                reply = {"ok": None}
            else:
                reply = {"error": "unknown command %r" % (cmd[0],)}
        except Exception:  # report it to the test and keep serving
            reply = {"error": traceback.format_exc()}
        out.write(json.dumps(reply) + "\n")
        out.flush()


if __name__ == "__main__":
    main()
