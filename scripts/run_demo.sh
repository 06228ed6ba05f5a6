#!/usr/bin/env bash
# Runs the showcase in the user's display, or under a private Xvfb for a
# fixed number of frames when there is no display.
set -euo pipefail
py="$1"; shift
if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  echo "==> Starting the showcase (Escape asks whether to leave)"
  exec "$py" examples/showcase.py "$@"
fi
echo "==> No display found: running the showcase under Xvfb for 300 frames."
exec xvfb-run -a -s "-screen 0 1280x800x24" "$py" examples/showcase.py --frames 300 "$@"
