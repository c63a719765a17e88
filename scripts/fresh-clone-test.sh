#!/usr/bin/env bash
# Meets the project as a newcomer does: clones this checkout (its last commit) into a scratch
# folder where nothing is built, and runs the README's first commands there, on a first launch
# (no progress stored yet):
#   ./play.sh --headless --autoplay --level 1 --seed 7   must print the line the README quotes;
#   ./play.sh --autoplay --level 1                         in a virtual display (Xvfb) must play
#                                                          the level to its result page, with
#                                                          nobody tapping anything.
# The clone's build comes from the compiler cache where this checkout's build (with the same
# flags) has filled it, and fills it for the checkout otherwise. Needs xvfb (install-deps.sh test).
# Usage: scripts/fresh-clone-test.sh
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
command=(./play.sh --headless --autoplay --level 1 --seed 7)
expected=$(grep -A2 -F -- "${command[*]}" README.md | grep -o '"level 1 [^"]*"' | head -1 | tr -d '"')
if [ -z "$expected" ]; then
  echo "error: the README no longer quotes what \`${command[*]}\` prints" >&2
  exit 1
fi

scratch=$(mktemp -d "${TMPDIR:-/tmp}/roost-fresh-clone.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
git clone -q "$root" "$scratch/roost"
cd "$scratch/roost"
# Paths are taken relative to the clone, and the build folder's own is left out of what is
# compiled, so that every clone compiles alike for the cache.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
export XDG_DATA_HOME="$scratch/data"

echo "In a fresh clone ($PWD): ${command[*]}"
if ! "${command[@]}" >"$scratch/headless.log" 2>&1; then
  tail -n 40 "$scratch/headless.log" >&2
  echo "error: \`${command[*]}\` failed on a fresh clone" >&2
  exit 1
fi
actual=$(tail -n 1 "$scratch/headless.log")
if [ "$actual" != "$expected" ]; then
  echo "error: \`${command[*]}\` printed \"$actual\"; the README says \"$expected\"" >&2
  exit 1
fi
echo "  printed \"$actual\", as the README says"

# In the window the automated player prints the same kind of line once the result page shows.
# It gets up to five minutes on a loaded machine; then the game is asked to quit.
echo "In a fresh clone, in Xvfb: ./play.sh --autoplay --level 1"
window_log="$scratch/window.log"
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  ./play.sh --autoplay --level 1 >"$1" 2>&1 &
  game=$!
  for _ in $(seq 3000); do
    grep -Eq "^level 1 (won|lost) " "$1" && break
    kill -0 "$game" 2>/dev/null || break
    sleep 0.1
  done
  kill "$game" 2>/dev/null || true
  wait "$game" || true' _ "$window_log"
if ! result=$(grep -E "^level 1 (won|lost) " "$window_log"); then
  tail -n 40 "$window_log" >&2
  echo "error: \`./play.sh --autoplay --level 1\` did not play level 1 to its result page" >&2
  exit 1
fi
echo "  played to the result page: $result"
