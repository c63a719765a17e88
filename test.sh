#!/usr/bin/env bash
# Runs Roost's test suites: installs what is missing, builds, and runs every test with CTest.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh test
# A build folder that ./play.sh configured before the test packages were there gains its tests.
./scripts/build.sh build all -- -DROOST_TESTS=ON -DROOST_BENCH=ON
ctest --test-dir build --output-on-failure --no-tests=error -j "$(nproc)" "$@"
