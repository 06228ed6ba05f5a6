#!/usr/bin/env bash
# Builds the module and installs the package into the environment of the
# given python, printing each step as it happens: scikit-build-core's
# phases, one line per compiled file, the link. The whole log is kept in
# build/install.log and its end is shown when the build fails.
#   build_package.sh PYTHON [pip install option...]
set -euo pipefail
cd "$(dirname "$0")/.."
py="$1"; shift
mkdir -p build
log=build/install.log
echo "==> Building holmvane with ${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)} parallel jobs (the whole log: $log)"
start=$SECONDS
show_progress() {
  awk '
    { sub(/^ +/, "") }
    /^\*\*\* / { sub(/^\*\*\* /, ""); print "    " $0; fflush(); next }
    /^\[[0-9]+\/[0-9]+\] / {
      if ($0 ~ /Re-checking/) next
      step = $1
      if ($0 ~ /Linking/) print "    " step " linking the module (with link-time optimisation: the longest step)"
      else if (match($0, /src\/[^ ]*\.cpp/)) print "    " step " " substr($0, RSTART, RLENGTH)
      else if ($0 ~ /cmake_pch/) print "    " step " precompiling the pybind11 headers"
      fflush(); next
    }
    / error: |^CMake Error/ { print; fflush() }
  '
}
if ! "$py" -m pip install -v --no-deps --no-build-isolation --disable-pip-version-check "$@" . 2>&1 \
     | tee "$log" | show_progress; then
  echo "==> The build failed; the end of $log:"
  tail -n 60 "$log"
  exit 1
fi
echo "==> holmvane is installed in $(dirname "$(dirname "$py")") ($((SECONDS - start)) s)"
