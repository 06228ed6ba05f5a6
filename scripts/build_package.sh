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
  local line step
  while IFS= read -r line; do
    line="${line#"${line%%[! ]*}"}"                 # without pip's indent
    if [[ $line == "*** "* ]]; then
      echo "    ${line#"*** "}"
    elif [[ $line =~ ^(\[[0-9]+/[0-9]+\])\ (.*)$ ]]; then
      step=${BASH_REMATCH[1]} line=${BASH_REMATCH[2]}
      if [[ $line == *Re-checking* ]]; then continue
      elif [[ $line == *Linking* ]]; then echo "    $step linking the module (link-time optimisation: the longest step)"
      elif [[ $line =~ (src/[^ ]*\.cpp) ]]; then echo "    $step ${BASH_REMATCH[1]}"
      elif [[ $line == *cmake_pch* ]]; then echo "    $step precompiling the pybind11 headers"
      fi
    elif [[ $line == *" error: "* || $line == "CMake Error"* ]]; then
      echo "$line"
    fi
  done
}
if ! "$py" -m pip install -v --no-deps --no-build-isolation --disable-pip-version-check "$@" . 2>&1 \
     | tee "$log" | show_progress; then
  echo "==> The build failed; the end of $log:"
  tail -n 60 "$log"
  exit 1
fi
echo "==> holmvane is installed in $(dirname "$(dirname "$py")") ($((SECONDS - start)) s)"
