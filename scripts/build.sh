#!/usr/bin/env bash
# Configures and builds incrementally. Usage: scripts/build.sh BUILD_DIR [TARGET] [-- cmake args]
# The first run configures; a later run with cmake args configures again with them.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
target=${2:-all}
shift $(( $# > 2 ? 2 : $# ))
[ "${1:-}" = "--" ] && shift
if [ ! -f "$dir/CMakeCache.txt" ]; then
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
elif [ $# -gt 0 ]; then
  cmake -S . -B "$dir" "$@" >/dev/null
fi
cmake --build "$dir" --target "$target" -j "$(nproc)"
