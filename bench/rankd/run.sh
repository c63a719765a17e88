#!/usr/bin/env bash
# Benchmarks rankd on boards of 10^6 players, side by side with raw Redis in the same run:
# one rankd on two cores, then two rankd (two cores each) on the same Redis, each with a
# reports-only phase (throughput) and a game's mix (latency of the top 50 with the own row),
# then redis-benchmark's raw ZADD and ZREVRANGE on that Redis as the ceiling. Everything runs on
# 127.0.0.1, bounded in time. Prints a table of figures; the raw JSON lines are in the work folder.
# Usage: bench/rankd/run.sh [BUILD_DIR] [SECONDS_PER_PHASE] [SEED_PLAYERS]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
secs=${2:-10}
seeded=${3:-1000000}
for tool in redis-server redis-benchmark taskset python3; do
  command -v "$tool" >/dev/null || { echo "run.sh: $tool is missing (scripts/install-deps.sh test)" >&2; exit 1; }
done
[ -x "$build/rankd/rankd" ] && [ -x "$build/bench/rankd_load" ] ||
  { echo "run.sh: build rankd and rankd_load first (scripts/build.sh $build all)" >&2; exit 1; }
[ "$(nproc)" -ge 8 ] || echo "run.sh: fewer than 8 cores: the pinned cores overlap" >&2

work=$(mktemp -d /tmp/rankd-bench.XXXXXX)
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; wait 2>/dev/null || true; }
trap cleanup EXIT

# Cores: rankd A on 0-1, rankd B on 2-3, Redis on 4, the load on the rest. On a machine others
# use too, pick idle ones: RANKD_BENCH_A, RANKD_BENCH_B, RANKD_BENCH_REDIS, RANKD_BENCH_LOAD
# (taskset lists, such as 6,7).
last=$(( $(nproc) - 1 ))
load_cores="5-$last"
[ "$last" -ge 5 ] || load_cores="0-$last"
load_cores=${RANKD_BENCH_LOAD:-$load_cores}
a_cores=${RANKD_BENCH_A:-0,1}
b_cores=${RANKD_BENCH_B:-2,3}
redis_cores=${RANKD_BENCH_REDIS:-4}
redis_port=$(( 20000 + RANDOM % 20000 ))
taskset -c "$redis_cores" redis-server --port "$redis_port" --bind 127.0.0.1 --dir "$work" --save "" \
  --appendonly yes --appendfsync everysec --daemonize no --logfile "$work/redis.log" &
pids+=($!)
for _ in $(seq 100); do redis-cli -p "$redis_port" ping >/dev/null 2>&1 && break; sleep 0.1; done

started_port=
start_rankd() {  # name cores: sets started_port
  taskset -c "$2" "$build/rankd/rankd" --port 0 --port-file "$work/$1.port" \
    --redis "127.0.0.1:$redis_port" --threads 96 --rate-token 0 --rate-address 0 \
    --log-file "$work/$1.log" >/dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do [ -f "$work/$1.port" ] && break; sleep 0.1; done
  started_port=$(cat "$work/$1.port")
}
load() {  # label clients args...
  local label=$1 clients=$2; shift 2
  taskset -c "$load_cores" "$build/bench/rankd_load" --redis "$redis_port" "$@" \
    --seconds "$secs" --max-requests 5000000 --players 2000 --clients "$clients" --seed-players "$seeded" \
    | sed "s/^{/{\"label\":\"$label\",/" >> "$work/figures.jsonl"
}

start_rankd a "$a_cores"
a=$started_port
start_rankd b "$b_cores"
b=$started_port
# Throughput with as many connections busy for one rankd as for two (the phases one after the
# other, so the machine's other load weighs on both alike); latency of the game's mix at loads
# below that.
load one-reports 64 --rankd "$a" --phase reports
load two-reports 64 --rankd "$a,$b" --phase reports --no-seed
load one-mixed 16 --rankd "$a" --phase mixed --no-seed
load two-mixed 32 --rankd "$a,$b" --phase mixed --no-seed
load one-light 4 --rankd "$a" --phase mixed --no-seed

# Two instances answer alike.
token=$(curl -s -XPOST "127.0.0.1:$a/v1/signin" -d '{"name":"Compare"}' | python3 -c 'import json,sys; print(json.load(sys.stdin)["token"])')
same=yes
for q in "level?count=50" "rescue?scope=today&count=50" "wealth?scope=week&from=1000&count=50"; do
  x=$(curl -s -H "Authorization: Bearer $token" "127.0.0.1:$a/v1/boards/$q")
  y=$(curl -s -H "Authorization: Bearer $token" "127.0.0.1:$b/v1/boards/$q")
  [ "$x" = "$y" ] || same=no
done

# The ceiling: Redis's own commands, on the same Redis and the same boards.
taskset -c "$load_cores" redis-benchmark -p "$redis_port" -c 64 -n 400000 -r 1000000 --csv \
  ZADD rankd:b:bench:all GT __rand_int__ s__rand_int__ > "$work/raw-zadd.csv"
taskset -c "$load_cores" redis-benchmark -p "$redis_port" -c 64 -n 200000 --csv \
  ZREVRANGE rankd:b:level:all 0 49 WITHSCORES > "$work/raw-zrevrange.csv"

python3 - "$work" "$same" "$seeded" <<'PY'
import csv, json, sys
work, same, seeded = sys.argv[1], sys.argv[2], int(sys.argv[3])
f = {}
for line in open(f"{work}/figures.jsonl"):
    j = json.loads(line)
    f[j["label"]] = j
def raw(name):
    rows = list(csv.reader(open(f"{work}/{name}")))
    return float(rows[-1][1])
zadd, zrev = raw("raw-zadd.csv"), raw("raw-zrevrange.csv")
print(f"rankd on {seeded:,} players per board (3 boards x 3 scopes); clients: "
      + ", ".join(f"{k} {f[k]['clients']}" for k in f))
print(f"{'':44} {'rankd':>12} {'raw Redis':>12} {'ratio':>7}")
def row(label, mine, ceiling, unit="/s"):
    ratio = f"{mine / ceiling:.2f}" if ceiling else ""
    c = f"{ceiling:,.0f}{unit}" if ceiling else ""
    print(f"{label:44} {mine:>10,.0f}{unit} {c:>12} {ratio:>7}")
row("reports, one rankd (2 cores) vs ZADD", f["one-reports"]["reports_per_s"], zadd)
row("reports, two rankd (2+2 cores) vs ZADD", f["two-reports"]["reports_per_s"], zadd)
print(f"{'two rankd / one rankd (reports)':44} {f['two-reports']['reports_per_s'] / f['one-reports']['reports_per_s']:>11.2f}x")
row("mixed requests, one rankd", f["one-mixed"]["requests_per_s"], 0)
row("top-50 queries in the mix, one rankd vs ZREVRANGE", f["one-mixed"]["queries_per_s"], zrev)
row("mixed requests, two rankd", f["two-mixed"]["requests_per_s"], 0)
for k in ["one-light", "one-mixed", "two-mixed"]:
    j = f[k]
    print(f"{k:12} top-50 + own row p50 {j['query_p50_ms']:.2f} ms p99 {j['query_p99_ms']:.2f} ms;"
          f" report p99 {j['report_p99_ms']:.2f} ms; {j['requests_per_s']:,.0f} requests/s")
print("failures (no answer, or not 200): " + ", ".join(f"{k} {f[k]['failures']}" for k in f))
print(f"two rankd answer alike: {same}")
PY
echo "(figures in $work)"
