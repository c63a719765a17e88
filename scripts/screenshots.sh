#!/usr/bin/env bash
# Screenshots of a level as a player sees it: at its opening, in mid-play with the aim line,
# during a "Nice" light show and on its result page; then, on a screen twice as tall as wide, the
# banner, the revive strip, a video ad and the ranking dialog; and each booster in use
# (boosters.png, rainbow.png, blast-armed.png, blast.png, blast-rings.png, blast-soft.png,
# five-more-confirm.png, five-more.png, won-with-boosters.png). Usage:
#   scripts/screenshots.sh [LEVEL] [FOLDER] [LANGUAGE]   (default 3, shots/, en)
set -euo pipefail
# A relative folder is the caller's, not the project's.
caller=$PWD
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh build roost_screens
level=${1:-3}
out=${2:-shots}
case $out in /*) ;; *) out="$caller/$out" ;; esac
language=${3:-en}
# Off screen unless a display is there; no sound card is needed.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then export SDL_VIDEODRIVER=offscreen; fi
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
export SDL_RENDER_VSYNC=0
./build/tools/screens/roost_screens --level "$level" --out "$out" --language "$language"
# The ads and the ranking, on a screen twice as tall as wide: banner, revive strip, video, dialog.
./build/tools/screens/roost_screens --ads --level "$level" --out "$out" --language "$language"
# Each booster bought with a tap and used, on a fixed clock.
./build/tools/screens/roost_screens --boosters --level "$level" --out "$out" --language "$language"
