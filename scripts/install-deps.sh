#!/usr/bin/env bash
# Installs the Debian packages Roost needs. Usage: scripts/install-deps.sh [play|test|web|rankd]
#   play (the default): what building and playing the game takes (./play.sh)
#   test: that and what the test suites, benchmarks and the package test take (./test.sh, CI),
#     rankd and its Redis included
#   web: that and what the browser build takes (scripts/build-web.sh)
#   rankd: that and what the rankings service takes (scripts/rankd.sh)
# Only missing packages are installed; runs apt-get through sudo when not root.
set -euo pipefail

set_name=${1:-play}
play=(
  build-essential cmake pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libbox2d-dev libssl-dev nlohmann-json3-dev libsqlite3-dev libfmt-dev libfontconfig-dev
  libasound2-dev libx11-dev
  fonts-dejavu-core fonts-noto-cjk
  librsvg2-bin fluidsynth fluid-soundfont-gm libvorbis-dev libsndfile1-dev help2man
  libcpp-httplib-dev
)
rankd=(
  libhiredis-dev redis-server redis-tools
)
test=(
  libgtest-dev libgmock-dev libbenchmark-dev ccache
  dpkg-dev appstream desktop-file-utils lintian clang-format
  clang libclang-rt-dev
  xvfb xdotool
  "${rankd[@]}"
)
web=(
  emscripten nodejs ninja-build dpkg-dev chromium python3-fonttools
)
case "$set_name" in
  play) packages=("${play[@]}") ;;
  test) packages=("${play[@]}" "${test[@]}") ;;
  web) packages=("${play[@]}" "${web[@]}") ;;
  rankd) packages=("${play[@]}" "${rankd[@]}") ;;
  *) echo "usage: $0 [play|test|web|rankd]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing missing packages: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1; then
  sudo=(sudo)
else
  echo "error: packages are missing (${missing[*]}) and this user cannot run apt-get; install them as root." >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
