#!/usr/bin/env bash
# Plays Roost: installs what is missing, builds, and starts the game. Options go to the game
# (./play.sh --help lists them).
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh play
./scripts/build.sh build roost
exec ./build/roost "$@"
