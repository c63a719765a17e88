#!/usr/bin/env bash
# Screenshots of the lobby as a player sees it, through the game's own start-up: the map at the
# highest level and at its top, the map folded over the forest, and the free-gold, settings and
# no-life dialogs. Usage: scripts/lobby-screenshots.sh [FOLDER] [LANGUAGE]  (default shots/, en)
set -euo pipefail
# A relative folder is the caller's, not the project's.
caller=$PWD
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh build roost_screens
out=${1:-shots}
case $out in /*) ;; *) out="$caller/$out" ;; esac
language=${2:-en}
# Off screen unless a display is there; no sound card is needed.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then export SDL_VIDEODRIVER=offscreen; fi
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
export SDL_RENDER_VSYNC=0
./build/tools/screens/roost_screens --lobby --out "$out" --language "$language"
