#!/usr/bin/env bash
# Builds the Debian package from a build folder, installs it into a scratch root and plays level 1
# headless from there, as a new user's installed copy would. Usage: scripts/package-test.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

rm -f "$build"/roost_*.deb
(cd "$build" && cpack -G DEB >"$scratch/cpack.log" 2>&1) || { cat "$scratch/cpack.log"; exit 1; }
deb=$(ls "$build"/roost_*.deb)
echo "package: $deb"
dpkg-deb --field "$deb" Package Version Depends Recommends

root="$scratch/root"
dpkg-deb --extract "$deb" "$root"
for f in usr/bin/roost usr/lib/roost/roost-window.so usr/share/roost/Display.json usr/share/roost/Level/1.json \
         usr/share/applications/org.roostgame.Roost.desktop \
         usr/share/icons/hicolor/48x48/apps/org.roostgame.Roost.png \
         usr/share/icons/hicolor/scalable/apps/org.roostgame.Roost.svg \
         usr/share/metainfo/org.roostgame.Roost.metainfo.xml usr/share/man/man6/roost.6; do
  [ -e "$root/$f" ] || { echo "error: the package lacks /$f" >&2; exit 1; }
done
appstreamcli validate --no-net "$root/usr/share/metainfo/org.roostgame.Roost.metainfo.xml"
# The installed settings carry no secret: the sealed usage report needs only a public key.
cmake -DSOURCE=assets/Settings.json -DINSTALLED="$root/usr/share/roost/Settings.json" \
  -P cmake/CheckNoSecrets.cmake

# The installed copy must read its own data, not the build tree's.
out=$("$root/usr/bin/roost" --headless --level 1 --frames 120 --data-dir "$scratch/data")
echo "$out"
grep -qF "data from $root/usr/share/roost." <<<"$out" ||
  { echo "error: the installed game did not use its installed data" >&2; exit 1; }
out=$("$root/usr/bin/roost" --headless --autoplay --level 1 --seed 1 --data-dir "$scratch/data")
echo "$out"
grep -Eq "^level 1 (won|lost) " <<<"$out" || { echo "error: the installed game did not play level 1 to its end" >&2; exit 1; }
# The window comes from the installed module (SDL's dummy drivers: no display needed).
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$root/usr/bin/roost" --frames 5 --data-dir "$scratch/data" ||
  { echo "error: the installed game could not open its window" >&2; exit 1; }
echo "package test passed"
