#!/usr/bin/env bash
# Installs the system packages a target needs:
#   setup_system.sh demo   what building the module and running the showcase need
#   setup_system.sh test   that, plus what the test suite needs (the default)
# As root it installs what is missing; otherwise it prints the command to run.
set -euo pipefail
what="${1:-test}"
# The compiler and the SDL2 development files; Xvfb and xdpyinfo run the
# showcase when there is no display; the fonts the showcase names (the
# smaller of the two Chinese fonts the font lookup accepts).
demo=(build-essential pkg-config libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
      xvfb xauth x11-utils fonts-dejavu-core fonts-wqy-zenhei)
# The real-window tests' window manager and input tools, the tools that make
# the sound tests' files (sox, oggenc, flac, lame, MIDI sound fonts), every
# font of the font table, strace for the screenshot writer's test,
# chromium, which opens the built guide, and SIMDe, whose portable
# intrinsics run the AVX-512 kernels on processors without them.
tests=(xdotool openbox fonts-liberation sox libsox-fmt-all vorbis-tools flac lame
       timidity freepats fluid-soundfont-gm
       fonts-dejavu fonts-liberation2 fonts-freefont-ttf fonts-noto-core fonts-noto-cjk strace
       chromium libsimde-dev)
case "$what" in
  demo) packages=("${demo[@]}") ;;
  test) packages=("${demo[@]}" "${tests[@]}") ;;
  *) echo "usage: $0 [demo|test]" >&2; exit 2 ;;
esac
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -eq 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  echo "==> Installing system packages: ${missing[*]}"
  apt-get update -q
  apt-get install -y -q "${missing[@]}"
else
  echo "Missing system packages. Run as root:"
  echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}"
  exit 1
fi
