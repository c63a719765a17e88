#!/usr/bin/env bash
# Runs Roost's test suites: installs what is missing, builds, and runs every test with CTest.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
./scripts/build.sh build
ctest --test-dir build --output-on-failure -j "$(nproc)" "$@"
