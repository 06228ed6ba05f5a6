#!/usr/bin/env bash
# Installs the system packages the build, the tests and the showcase need.
# As root it installs what is missing; otherwise it prints the command to run.
set -euo pipefail
packages=(build-essential pkg-config libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev
          libsdl2-mixer-dev xvfb xauth x11-utils xdotool openbox
          fonts-dejavu-core fonts-liberation sox libsox-fmt-all vorbis-tools flac lame
          timidity freepats fluid-soundfont-gm chromium
          fonts-dejavu fonts-liberation2 fonts-freefont-ttf fonts-noto-core fonts-noto-cjk fonts-wqy-zenhei)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -eq 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q "${missing[@]}"
else
  echo "Missing system packages. Run as root:"
  echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}"
  exit 1
fi
