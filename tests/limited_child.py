"""Runs a snippet of Python in a child process with a time limit and, where
it matters, an address-space limit, for cases where the code under test once
crashed, hung or used up memory: the test process survives whatever happens.

The child prints its own memory peak (VmHWM, kB) on a last line "PEAK n", so
a test can tell a refusal from the header from one after a huge decode.
Under the AddressSanitizer build an address-space limit cannot be set (the
sanitizer reserves terabytes of shadow memory); a malloc above the limit
returns null instead (the sanitizer's operator new aborts rather than
throwing std::bad_alloc, so tests of MemoryError skip that build)."""
import os
import subprocess
import sys
import textwrap

UNDER_ASAN = "asan" in os.environ.get("LD_PRELOAD", "")

_PRELUDE = """
import os, resource, sys
os.environ["SDL_VIDEODRIVER"] = "dummy"
def _vm():
    for line in open("/proc/self/status"):
        if line.startswith("VmSize:"):
            return int(line.split()[1]) * 1024
import _holmvane as hv
if {extra_mb} and not {asan}:
    cap = _vm() + {extra_mb} * 2**20
    resource.setrlimit(resource.RLIMIT_AS, (cap, cap))
"""

_EPILOGUE = """
print("PEAK", next(l.split()[1] for l in open("/proc/self/status") if l.startswith("VmHWM")), flush=True)
"""


class Outcome:
    def __init__(self, proc):
        self.returncode = proc.returncode
        self.stderr = proc.stderr
        lines = proc.stdout.splitlines()
        peak = [x for x in lines if x.startswith("PEAK ")]
        self.peak_kb = int(peak[-1].split()[1]) if peak else None
        self.lines = [x for x in lines if not x.startswith("PEAK ")]


def run_limited(code, timeout=60, extra_mb=0, env=None, cwd=None):
    """Runs `code` (dedented) after importing `_holmvane as hv` on the dummy
    video driver, with the address space capped at its size after start-up
    plus `extra_mb` (0: no cap). Returns an Outcome; a hang raises
    subprocess.TimeoutExpired."""
    full_env = dict(os.environ, SDL_VIDEODRIVER="dummy")
    if UNDER_ASAN and extra_mb:
        options = full_env.get("ASAN_OPTIONS", "")
        full_env["ASAN_OPTIONS"] = ":".join(
            x for x in [options, "allocator_may_return_null=1", f"max_allocation_size_mb={extra_mb}"] if x)
    full_env.update(env or {})
    script = _PRELUDE.format(extra_mb=int(extra_mb), asan=UNDER_ASAN) + textwrap.dedent(code) + _EPILOGUE
    proc = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True, timeout=timeout,
                          env=full_env, cwd=cwd)
    return Outcome(proc)
