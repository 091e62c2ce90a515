#!/usr/bin/env bash
# Load benchmark of brindle-backend on loopback (wrk): get_song_data and get_all_song_data, and
# for each a static /media file of the same size as its reply, with 64 connections for 10 s.
# Prints requests per second, p50 and p99 latency, and each operation's throughput as a share
# of its static file's.
#
#   bench/server/load.sh        (after building the release build and the online_songs target)
#
# Environment: DURATION (10s), CONNECTIONS (64), WRK_THREADS (4), SERVER_THREADS (64), ROUNDS (3).
set -euo pipefail
cd "$(dirname "$0")/../.."
BIN=build/release/bin/brindle-backend
ONLINE=build/release/online
DURATION=${DURATION:-10s}
CONNECTIONS=${CONNECTIONS:-64}
WRK_THREADS=${WRK_THREADS:-4}
SERVER_THREADS=${SERVER_THREADS:-64}
ROUNDS=${ROUNDS:-3}
command -v wrk >/dev/null || { echo "load.sh: wrk is missing (scripts/install-deps)"; exit 1; }
[ -x "$BIN" ] && [ -f "$ONLINE/online.json" ] ||
  { echo "load.sh: build brindle-backend and online_songs first"; exit 1; }

work=$(mktemp -d)
server=""
cleanup() {
  if [ -n "$server" ]; then kill -TERM "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

"$BIN" init "$work/data" >/dev/null
"$BIN" import "$work/data" "$ONLINE" >/dev/null
"$BIN" serve --data "$work/data" --port 0 --threads "$SERVER_THREADS" --quiet >"$work/out" 2>"$work/err" &
server=$!
until grep -q serving "$work/out" 2>/dev/null; do
  kill -0 "$server" 2>/dev/null || { cat "$work/err"; exit 1; }
  sleep 0.1
done
base=$(grep -o 'http://[^ ]*' "$work/out")
keys=$(python3 -c "import json,sys; c=json.load(open(sys.argv[1])); print(c['api_key']+'/'+c['credential']+'/'+c['credential_secret'])" "$work/data/backend.json")
callback="$base/callback/$keys"
song=$(python3 -c "import json,sys; print(json.load(open(sys.argv[1]))['songs'][0]['id'])" "$ONLINE/online.json")

song_body="{\"get_song_data\": true, \"song_id\": \"$song\"}"
all_body='{"get_all_song_data": true, "version": 1, "id": 0}'
# Static files of exactly the size of each reply.
mkdir -p "$work/data/media/bench"
curl -s -X POST -d "$song_body" "$callback" >"$work/data/media/bench/song.json"
curl -s -X POST -d "$all_body" "$callback" >"$work/data/media/bench/all.json"

# wrk's requests per second and its 50 % and 99 % latencies (in ms).
measure() {
  local out
  out=$("$@")
  local rps p50 p99
  rps=$(awk '/Requests\/sec/ {print $2}' <<<"$out")
  p50=$(awk '$1 == "50%" {print $2}' <<<"$out")
  p99=$(awk '$1 == "99%" {print $2}' <<<"$out")
  local errors
  errors=$(awk '/Non-2xx|Socket errors/ {print}' <<<"$out")
  echo "$rps $(to_ms "$p50") $(to_ms "$p99") ${errors:+[$errors]}"
}
to_ms() {
  awk -v v="$1" 'BEGIN { n = v + 0; if (v ~ /us$/) n /= 1000; else if (v ~ /ms$/) n = n; else if (v ~ /s$/) n *= 1000; printf "%.3f", n }'
}
wrk_post() { BODY="$1" wrk -t "$WRK_THREADS" -c "$CONNECTIONS" -d "$DURATION" --latency -s bench/server/post.lua "$callback"; }
wrk_get() { wrk -t "$WRK_THREADS" -c "$CONNECTIONS" -d "$DURATION" --latency "$base$1"; }

printf "brindle-backend load, %s connections, %s per run, %s rounds, %s server threads, %s wrk threads\n" \
  "$CONNECTIONS" "$DURATION" "$ROUNDS" "$SERVER_THREADS" "$WRK_THREADS"
# Each round measures every case once, an operation right before its static file, so a busy
# machine slows both sides of a ratio alike; the table gives the median of the rounds.
: >"$work/results"
for round in $(seq 1 "$ROUNDS"); do
  echo "get_song_data $(measure wrk_post "$song_body")" >>"$work/results"
  echo "static_song $(measure wrk_get /media/bench/song.json)" >>"$work/results"
  echo "get_all_song_data $(measure wrk_post "$all_body")" >>"$work/results"
  echo "static_all $(measure wrk_get /media/bench/all.json)" >>"$work/results"
done
grep -F '[' "$work/results" && echo "load.sh: some requests failed (above)"
python3 - "$work/results" "$(stat -c %s "$work/data/media/bench/song.json")" \
  "$(stat -c %s "$work/data/media/bench/all.json")" <<'PY'
import statistics, sys
rows = {}
for line in open(sys.argv[1]):
    name, rps, p50, p99 = line.split()[:4]
    rows.setdefault(name, []).append((float(rps), float(p50), float(p99)))
med = {k: [statistics.median(x[i] for x in v) for i in range(3)] for k, v in rows.items()}
sizes = {"get_song_data": sys.argv[2], "static_song": sys.argv[2],
         "get_all_song_data": sys.argv[3], "static_all": sys.argv[3]}
print("%-20s %8s %12s %9s %9s   %s" % ("case", "bytes", "req/s", "p50-ms", "p99-ms", "req/s of each round"))
for k in ["get_song_data", "static_song", "get_all_song_data", "static_all"]:
    r = med[k]
    print("%-20s %8s %12.0f %9.3f %9.3f   %s" % (k, sizes[k], r[0], r[1], r[2],
          " ".join("%.0f" % x[0] for x in rows[k])))
for op, st in [("get_song_data", "static_song"), ("get_all_song_data", "static_all")]:
    print("%s / static: %.2f of the throughput, p99 %.2f ms" % (op, med[op][0] / med[st][0], med[op][2]))
PY
