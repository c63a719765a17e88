#!/usr/bin/env bash
# Runs the shared rankings: a Redis on a loopback port with its data in a folder of its own, and
# rankd in front of it, then prints the --set that points the game at them. Ctrl+C stops both;
# the boards stay in the folder for the next start.
# Usage: scripts/rankd.sh [DATA_DIR] [PORT]
#   DATA_DIR: default $XDG_DATA_HOME/roost-rankd (~/.local/share/roost-rankd)
#   PORT: rankd's port on 127.0.0.1, default 8380; Redis takes PORT+1 (RANKD_REDIS_PORT sets it)
# Extra options for rankd go in RANKD_OPTIONS (rankd --help lists them).
set -euo pipefail
cd "$(dirname "$0")/.."
data=${1:-${XDG_DATA_HOME:-$HOME/.local/share}/roost-rankd}
port=${2:-8380}
redis_port=${RANKD_REDIS_PORT:-$((port + 1))}

./scripts/install-deps.sh rankd
# Configured again, so a build folder made before hiredis was installed now builds rankd.
./scripts/build.sh build rankd -- -Wno-dev
mkdir -p "$data"

# Every change goes to the append-only file, written to disk every second: a report rankd
# answered OK survives rankd's end at once, and the end of Redis or of the machine but for the
# last second or so.
redis-server --port "$redis_port" --bind 127.0.0.1 --dir "$data" --appendonly yes \
  --appendfsync everysec --save "" --daemonize no --logfile "$data/redis.log" &
redis_pid=$!
rankd_pid=
stop() {
  [ -n "$rankd_pid" ] && kill "$rankd_pid" 2>/dev/null || true
  kill "$redis_pid" 2>/dev/null || true
  wait 2>/dev/null || true
}
trap stop EXIT
trap 'exit 0' INT TERM

for _ in $(seq 100); do
  redis-cli -p "$redis_port" ping >/dev/null 2>&1 && break
  kill -0 "$redis_pid" 2>/dev/null || { echo "rankd.sh: Redis did not start; see $data/redis.log" >&2; exit 1; }
  sleep 0.1
done

rm -f "$data/rankd.port"
# shellcheck disable=SC2086
build/rankd/rankd --port "$port" --port-file "$data/rankd.port" \
  --redis "127.0.0.1:$redis_port" --log-file "$data/rankd.log" ${RANKD_OPTIONS:-} &
rankd_pid=$!
for _ in $(seq 100); do
  [ -f "$data/rankd.port" ] && break
  kill -0 "$rankd_pid" 2>/dev/null || { echo "rankd.sh: rankd did not start; see $data/rankd.log" >&2; exit 1; }
  sleep 0.1
done

echo "rankd serves the boards at http://127.0.0.1:$port (Redis on $redis_port, data in $data)."
echo "Play against it with:"
echo "  ./play.sh --set GamesServices.Server=http://127.0.0.1:$port"
wait "$rankd_pid"
