#!/usr/bin/env bash
# Formats the C++ sources with clang-format in the house style (.clang-format).
# Usage: scripts/format.sh [--check] [FILE...]
#   without files: every tracked .cpp and .h file
#   --check: changes nothing; lists the files that differ from the style and fails if any do
set -euo pipefail
cd "$(dirname "$0")/.."
check=0
if [ "${1:-}" = "--check" ]; then
  check=1
  shift
fi
command -v clang-format >/dev/null ||
  { echo "error: clang-format is missing (scripts/install-deps.sh test installs it)" >&2; exit 1; }
if [ $# -gt 0 ]; then
  files=("$@")
else
  mapfile -t files < <(git ls-files '*.cpp' '*.h')
fi
if [ $check -eq 0 ]; then
  clang-format -i --style=file "${files[@]}"
  exit 0
fi
unformatted=()
for f in "${files[@]}"; do
  clang-format --style=file --dry-run --Werror "$f" >/dev/null 2>&1 || unformatted+=("$f")
done
if [ ${#unformatted[@]} -gt 0 ]; then
  printf 'not in the house style (scripts/format.sh FILE fixes it):\n' >&2
  printf '  %s\n' "${unformatted[@]}" >&2
  exit 1
fi
echo "${#files[@]} files in the house style"
