#!/usr/bin/env bash
# Serves the web build (scripts/build-web.sh) on 127.0.0.1 with the cross-origin isolation
# headers its threads need. Usage: scripts/serve-web.sh [PORT]   (default 8080)
set -euo pipefail
cd "$(dirname "$0")/.."
port=${1:-8080}
if [ ! -f build-web/index.html ]; then
  echo "build-web/index.html is missing: build the page first with scripts/build-web.sh" >&2
  exit 1
fi
exec python3 scripts/web/serve.py build-web "$port"
