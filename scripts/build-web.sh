#!/usr/bin/env bash
# Builds Roost as a web page into build-web/: index.html with roost.js, roost.wasm and roost.data
# (the game's data and fonts). Installs what it needs (Emscripten, Ninja, the source package
# tools), generates the art, sound and music with the native build when they are missing
# (build/assets), and builds the browser's libraries once into build-web/deps from Debian's
# source packages (the first time it adds Debian's source list and runs apt-get update).
# Usage: scripts/build-web.sh   then   scripts/serve-web.sh
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=build-web
export NODE_PATH=/usr/share/nodejs   # Debian's emcc needs its node modules (acorn) on this path

scripts/install-deps.sh web

# The content is made by native tools; the native build's folder keeps it. The page's sound
# effects are written again as Ogg Vorbis by the native sound tool.
if [ ! -f build/assets/Icon.png ]; then
  echo "Generating the game's art, sound and music with the native build (once)"
  scripts/build.sh build roost_content
fi
scripts/build.sh build roost_sound >/dev/null

scripts/web/deps.sh "$out"

# nlohmann's JSON and fmt are header-only: the page takes the host's headers, and only those.
host_include="$root/$out/host-include"
mkdir -p "$host_include"
ln -sfn /usr/include/nlohmann "$host_include/nlohmann"
ln -sfn /usr/include/fmt "$host_include/fmt"

# ROOST_WERROR=ON (CI sets it) treats compiler warnings as errors, as in the desktop build.
if [ ! -f "$out/CMakeCache.txt" ]; then
  emcmake cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_PREFIX_PATH="$root/$out/deps/prefix" -DCMAKE_FIND_ROOT_PATH="$root/$out/deps/prefix" \
    -DROOST_CONTENT=OFF -DROOST_CONTENT_DIR="$root/build/assets" \
    -DROOST_WEB_HOST_INCLUDE="$host_include" -DROOST_WEB_SOUND_TOOL="$root/build/roost_sound" \
    -DROOST_WERROR="${ROOST_WERROR:-OFF}"
elif [ -n "${ROOST_WERROR:-}" ]; then
  cmake -S . -B "$out" -DROOST_WERROR="$ROOST_WERROR" >/dev/null
fi
cmake --build "$out" --target roost -j "${JOBS:-$(nproc)}"
echo "The web page is in $out/index.html; serve it with scripts/serve-web.sh"
