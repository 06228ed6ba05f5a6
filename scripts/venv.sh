#!/usr/bin/env bash
# The project's virtual environments, made and filled with uv (a fast
# installer from PyPI) when it can be had, else with the venv module and pip.
#   venv.sh create VENV PACKAGE...   make VENV on the interpreter find_python.sh picks
#   venv.sh add VENV PACKAGE...      install more packages into VENV
set -euo pipefail
cd "$(dirname "$0")/.."
action="$1" venv="$2"; shift 2

# uv from PATH, or installed once per user under ~/.cache/holmvane/uv, where
# every clone finds it (pip's own start-up and its index look-ups take longer
# than everything uv then does).
find_uv() {
  if command -v uv >/dev/null 2>&1; then command -v uv; return; fi
  local home="${XDG_CACHE_HOME:-$HOME/.cache}/holmvane/uv"
  if [ ! -x "$home/bin/uv" ]; then
    local interp; interp=$(bash scripts/find_python.sh)
    echo "==> Fetching uv from PyPI into $home" >&2
    "$interp" -m pip install -q --disable-pip-version-check --target "$home" uv >/dev/null 2>&1 || return 0
  fi
  [ -x "$home/bin/uv" ] && echo "$home/bin/uv"
}

uv=$(find_uv || true)
case "$action" in
  create)
    interp=$(bash scripts/find_python.sh)
    echo "==> Making $venv on $interp${uv:+ (with uv)}"
    if [ -n "$uv" ]; then
      # --seed puts pip in as well, for the commands people run in the environment.
      "$uv" venv -q --seed --allow-existing --python "$interp" "$venv"
    else
      "$interp" -m venv "$venv"
    fi ;;
  add) ;;
  *) echo "usage: $0 create|add VENV PACKAGE..." >&2; exit 2 ;;
esac
[ $# -eq 0 ] && exit 0
echo "==> Installing into $venv: $*"
if [ -n "$uv" ]; then
  "$uv" pip install -q --python "$venv/bin/python" "$@"
else
  "$venv/bin/python" -m pip install -q --disable-pip-version-check "$@"
fi
