#!/usr/bin/env bash
# Builds the libraries of the browser build once, from Debian's source packages, into a cache
# under the build folder: build-web/deps/prefix/{include,lib}. Later runs reuse what is there.
# Usage: scripts/web/deps.sh BUILD_DIR
set -euo pipefail
cd "$(dirname "$0")/../.."
out=${1:-build-web}
deps="$PWD/$out/deps"
src="$deps/src"
prefix="$deps/prefix"
mkdir -p "$src" "$prefix"
export NODE_PATH=/usr/share/nodejs   # Debian's emcc needs its node modules (acorn) on this path
jobs=$(nproc)

as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

# Debian's source repositories (deb-src), once, before any library fetches its sources.
if ! grep -rqs 'deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  echo >&2 "The browser build's libraries come from Debian's source packages: adding Debian's" \
    "source list (/etc/apt/sources.list.d/roost-web-src.sources) and running apt-get update"
  printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: bookworm bookworm-updates\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
    | as_root tee /etc/apt/sources.list.d/roost-web-src.sources >/dev/null
  as_root apt-get update -qq
fi

fetch() { # fetch PACKAGE: unpacks Debian's source package once
  local pkg=$1
  if ! ls -d "$src/$pkg"-*/ >/dev/null 2>&1; then
    (cd "$src" && apt-get source -qq --download-only "$pkg" >/dev/null && \
      for d in "$pkg"_*.dsc; do dpkg-source -x --skip-patches "$d" >/dev/null 2>&1 || dpkg-source -x "$d" >/dev/null; done)
  fi
  ls -d "$src/$pkg"-*/ | head -1 | sed "s|/$||"
}

cmake_lib() { # cmake_lib NAME SOURCE_DIR [cmake args]: builds and installs a CMake library once
  local name=$1 dir=$2; shift 2
  [ -f "$deps/stamp-$name" ] && return 0
  local log="$deps/build-$name.log"
  echo "Building $name for the browser (once)"
  if ! { emcmake cmake -S "$dir" -B "$deps/build-$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
           -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
           -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF "$@" &&
         cmake --build "$deps/build-$name" -j "$jobs" &&
         cmake --install "$deps/build-$name"; } >"$log" 2>&1; then
    tail -n 20 "$log" >&2
    echo "error: $name did not build for the browser; the whole log is $log" >&2
    return 1
  fi
  touch "$deps/stamp-$name"
}

pthread=(-DCMAKE_C_FLAGS=-pthread -DCMAKE_CXX_FLAGS=-pthread)

# SDL2's configure checks run one at a time for minutes: the libraries that do not need SDL2
# build beside it meanwhile.
independent() {
  cmake_lib freetype "$(fetch freetype)" "${pthread[@]}" -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON \
    -DFT_DISABLE_PNG=ON -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_ZLIB=ON
  cmake_lib box2d "$(fetch box2d)" "${pthread[@]}" -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_UNIT_TESTS=OFF \
    -DBOX2D_BUILD_DOCS=OFF
  # SQLite's source package is the full tree: make the amalgamation on the host, compile it with emcc.
  if [ ! -f "$deps/stamp-sqlite" ]; then
    echo "Building SQLite for the browser (once)"
    local s
    s=$(fetch sqlite3)
    if [ ! -f "$s/sqlite3.c" ]; then (cd "$s" && ./configure --disable-tcl >/dev/null && make sqlite3.c >/dev/null); fi
    emcc -O2 -pthread -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_THREADSAFE=1 -c "$s/sqlite3.c" -o "$deps/sqlite3.o"
    mkdir -p "$prefix/lib" "$prefix/include"
    emar rcs "$prefix/lib/libsqlite3.a" "$deps/sqlite3.o"
    cp "$s/sqlite3.h" "$prefix/include/"
    touch "$deps/stamp-sqlite"
  fi
}
independent &
beside=$!
cmake_lib SDL2 "$(fetch libsdl2)" "${pthread[@]}" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
  -DSDL_PTHREADS=ON -DSDL_THREADS=ON
if ! wait "$beside"; then
  echo "error: a browser library did not build; its log is in $deps" >&2
  exit 1
fi
cmake_lib SDL2_ttf "$(fetch libsdl2-ttf)" "${pthread[@]}" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF \
  -DSDL2TTF_SAMPLES=OFF
cmake_lib SDL2_image "$(fetch libsdl2-image)" "${pthread[@]}" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_BACKEND_STB=ON \
  -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_AVIF=OFF \
  -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_SAMPLES=OFF
cmake_lib SDL2_mixer "$(fetch libsdl2-mixer)" "${pthread[@]}" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_VORBIS=STB \
  -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF \
  -DSDL2MIXER_WAVPACK=OFF -DSDL2MIXER_SAMPLES=OFF
echo "Browser libraries ready in $prefix"
