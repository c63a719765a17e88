#!/usr/bin/env bash
# The browser test of CI: builds the web page (scripts/build-web.sh), serves it on loopback and
# plays it in headless Chromium as a phone (browser-test.mjs). Screenshots of each step and the
# measured figures go to build-web/browser-test/. Installs what it needs itself: the packages
# through scripts/install-deps.sh, puppeteer-core at the version package-lock.json holds (it
# downloads no browser; Debian's chromium is the one driven).
# Usage: tests/web/run.sh
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
out=build-web/browser-test

scripts/build-web.sh
# npm comes with Node.js from nodejs.org; Debian's own Node.js has it as a package of its own.
if ! command -v npm >/dev/null; then
  echo "Installing Debian's npm"
  if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends npm
fi
(cd tests/web && npm ci --no-audit --no-fund --loglevel=error)

rm -rf "$out"
mkdir -p "$out"
python3 scripts/web/serve.py build-web 0 >"$out/serve.log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true' EXIT
# A loaded machine only makes the wait longer: up to two minutes, or until the server has died.
url=
for _ in $(seq 1200); do
  url=$(grep -o 'http://127.0.0.1:[0-9]*/' "$out/serve.log" || true)
  [ -n "$url" ] && break
  kill -0 "$server" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$url" ]; then
  echo "error: the page's server did not start:" >&2
  cat "$out/serve.log" >&2
  exit 1
fi

node tests/web/browser-test.mjs "$url" "$root/$out"
# What the phone downloads, compressed as a web server would send it.
size=0
for f in index.html roost.js roost.worker.js roost.wasm roost.data favicon.png; do
  size=$((size + $(gzip -9c "build-web/$f" | wc -c)))
done
echo "The page's download: $((size / 1024)) KiB compressed (gzip -9)"
