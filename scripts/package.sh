#!/usr/bin/env bash
# Builds the Debian package: Debian's games layout (/usr/games/roost, its data in
# /usr/share/games/roost), a program that knows nothing of the tree it was built in, stripped.
# Usage: scripts/package.sh [CONTENT_BUILD_DIR]
#   CONTENT_BUILD_DIR: a build folder whose generated art, sounds and music are taken as they are
#   (the package's own build then skips generating them); without it they are generated.
# Prints the path of the .deb it made, on its last line.
set -euo pipefail
cd "$(dirname "$0")/.."
out=build-package
mkdir -p "$out"
log="$out/package.log"
content=()
if [ $# -gt 0 ] && [ -d "$1/assets" ]; then
  content=(-DROOST_CONTENT=OFF "-DROOST_CONTENT_DIR=$(realpath "$1/assets")")
  # The same compiler flags as that build, so the compiler cache serves its objects.
  werror=$(sed -n 's/^ROOST_WERROR:BOOL=//p' "$1/CMakeCache.txt" 2>/dev/null || true)
  cxxflags=$(sed -n 's/^CMAKE_CXX_FLAGS:STRING=//p' "$1/CMakeCache.txt" 2>/dev/null || true)
  content+=("-DROOST_WERROR=${werror:-OFF}" "-DCMAKE_CXX_FLAGS=${cxxflags}")
else
  content=(-DROOST_CONTENT=ON -DROOST_CONTENT_DIR=)
fi
cmake -S . -B "$out" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
  -DROOST_PACKAGE=ON -DROOST_TESTS=OFF -DROOST_BENCH=OFF "${content[@]}" >"$log" 2>&1 ||
  { cat "$log"; exit 1; }
cmake --build "$out" -j "$(nproc)" >>"$log" 2>&1 || { tail -40 "$log"; exit 1; }
rm -f "$out"/roost_*.deb
(cd "$out" && cpack -G DEB) >>"$log" 2>&1 || { tail -40 "$log"; exit 1; }
ls "$PWD/$out"/roost_*.deb
