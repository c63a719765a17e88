#!/usr/bin/env bash
# Builds the Debian package (scripts/package.sh), checks it with lintian, installs it into a
# scratch root and plays level 1 headless from there, as a new user's installed copy would.
# Usage: scripts/package-test.sh [CONTENT_BUILD_DIR]   (see scripts/package.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

deb=$(./scripts/package.sh "$@" | tail -1)
echo "package: $deb"
dpkg-deb --field "$deb" Package Version Section Depends Recommends

# Debian's own checks, at their default level: no error or warning passes. (lintian warns that
# it runs as root; that line is not about the package.)
lintian --fail-on error,warning "$deb" 2> >(grep -v 'running with root privileges' >&2)

root="$scratch/root"
dpkg-deb --extract "$deb" "$root"
for f in usr/games/roost usr/lib/games/roost/roost-window.so usr/share/games/roost/Display.json \
         usr/share/games/roost/Level/1.json usr/share/applications/org.roostgame.Roost.desktop \
         usr/share/icons/hicolor/48x48/apps/org.roostgame.Roost.png \
         usr/share/icons/hicolor/scalable/apps/org.roostgame.Roost.svg \
         usr/share/metainfo/org.roostgame.Roost.metainfo.xml usr/share/man/man6/roost.6.gz \
         usr/share/doc/roost/copyright usr/share/doc/roost/changelog.gz \
         usr/share/doc/roost/screenshots/lobby.png; do
  [ -e "$root/$f" ] || { echo "error: the package lacks /$f" >&2; exit 1; }
done
appstreamcli validate --no-net "$root/usr/share/metainfo/org.roostgame.Roost.metainfo.xml"
desktop-file-validate "$root/usr/share/applications/org.roostgame.Roost.desktop"
for section in DESCRIPTION CONTROLS "EXIT STATUS" ENVIRONMENT FILES; do
  zcat "$root/usr/share/man/man6/roost.6.gz" | grep -q "^\.SH \"\?$section" ||
    { echo "error: the manual page has no $section section" >&2; exit 1; }
done
# Nothing of the build tree is left in the installed program.
if grep -qF "$PWD" "$root/usr/games/roost"; then
  echo "error: the installed program still names the source tree $PWD" >&2; exit 1
fi
# The installed settings carry no secret: the sealed usage report needs only a public key.
cmake -DSOURCE=assets/Settings.json -DINSTALLED="$root/usr/share/games/roost/Settings.json" \
  -P cmake/CheckNoSecrets.cmake

# The installed copy must read its own data, not the build tree's.
out=$("$root/usr/games/roost" --headless --level 1 --frames 120 --data-dir "$scratch/data")
echo "$out"
grep -qF "data from $root/usr/share/games/roost." <<<"$out" ||
  { echo "error: the installed game did not use its installed data" >&2; exit 1; }
out=$("$root/usr/games/roost" --headless --autoplay --level 1 --seed 1 --data-dir "$scratch/data")
echo "$out"
grep -Eq "^level 1 (won|lost) " <<<"$out" || { echo "error: the installed game did not play level 1 to its end" >&2; exit 1; }
# The window comes from the installed module (SDL's dummy drivers: no display needed).
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$root/usr/games/roost" --frames 5 --data-dir "$scratch/data" ||
  { echo "error: the installed game could not open its window" >&2; exit 1; }
# A copy of the program alone (no data beside it) says where it looked and runs nothing.
mkdir -p "$scratch/alone"
cp "$root/usr/games/roost" "$scratch/alone/"
if msg=$("$scratch/alone/roost" --headless --frames 5 --data-dir "$scratch/data" 2>&1); then
  echo "error: a copy of the program with no data beside it ran" >&2; exit 1
fi
grep -qF "$scratch/share/games/roost" <<<"$msg" ||
  { echo "error: the copy did not name where it looked: $msg" >&2; exit 1; }
echo "package test passed"
