#!/usr/bin/env bash
# Self-play soak: morvik against itself under the referee on every rule and
# board sizes 5, 6, 15, 20 and 32 at a short time control, moves sent by TURN;
# then every rule on sizes 6, 15 and 32 with the whole position sent by BOARD
# before every move; then every rule on 15x15 at a very short time control;
# then every rule on 15x15 with the classic search.
# Every game starts fresh engine processes, which get the memory limit a
# manager sends right before their first move request. Fails on any crash,
# illegal move, timeout, unclean exit or protocol error (an ERROR or UNKNOWN
# line from an engine).
# Usage: scripts/soak.sh [games per rule and size] [timeout_turn ms] [timeout_match ms]
#   default 2 games, 200 ms, 20000 ms: 60 games; 14 games gives the long run of 420.
#   SOAK_SHORT_TURN sets the very short limit (default 50 ms; 0 skips that part).
set -euo pipefail
cd "$(dirname "$0")/.."
games=${1:-2}
turn=${2:-200}
match=${3:-20000}
build=${SOAK_BUILD:-build}
short_turn=${SOAK_SHORT_TURN:-50}
memory=367001600
if [ ! -x "$build/morvik" ] || [ ! -x "$build/tools/referee/referee" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$build" -j2 --target morvik referee >/dev/null
log=$build/soak.log
: >"$log"
status=0
seed=1
engine="$build/morvik"
# One referee run: rule, size, a label for its summary line, extra referee options.
play() {
  local rule=$1 size=$2 label=$3
  shift 3
  # Two random stones near the centre make every pair of games different.
  if ! "$build/tools/referee/referee" --engine1 "$engine" --rule "$rule" --size "$size" --games "$games" \
    --timeout-turn "$turn" --timeout-match "$match" --max-memory $memory --random-opening 2 --seed $seed "$@" >>"$log"; then
    status=1
  fi
  grep '^SUMMARY' "$log" | tail -n 1 | sed "s/^SUMMARY/$rule $size$label:/"
  seed=$((seed + 1))
}
for rule in freestyle standard renju; do
  for size in 5 6 15 20 32; do
    play $rule $size ""
  done
done
# As managers do that send the whole position before every move.
for rule in freestyle standard renju; do
  for size in 6 15 32; do
    play $rule $size " by board" --send-by-board
  done
done
if [ "$short_turn" -gt 0 ]; then
  for rule in freestyle standard renju; do
    play $rule 15 " at $short_turn ms" --timeout-turn "$short_turn"
  done
fi
# The classic search keeps its own time rule: it is soaked too.
engine="$build/morvik --classic"
for rule in freestyle standard renju; do
  play $rule 15 " classic"
done
grep '^game .*\(illegal\|crash\|timeout\|forbidden\|start failed\|did not exit\|fault\)' "$log" || true
grep '^SUMMARY' "$log" | awk '
  { for (i = 2; i <= NF; i++) { split($i, kv, "="); k = kv[1]; v = kv[2];
      if (k == "max_reply_ms" || k == "peak_rss_kib") { if (v > t[k]) t[k] = v } else t[k] += v } }
  END { printf "soak: %d games, %d draws, illegal %d, forbidden %d, crashes %d, timeouts %d, start failures %d, bad exits %d, protocol errors %d, late %d, largest reply %d ms, peak RSS %d KiB\n",
        t["games"], t["draws"], t["illegal"], t["forbidden"], t["crashes"], t["timeouts"], t["start_failures"],
        t["bad_exits"], t["protocol_errors"], t["late"], t["max_reply_ms"], t["peak_rss_kib"] }'
# A clean engine writes no ERROR or UNKNOWN line; the referee shows them on standard error.
if grep '^SUMMARY' "$log" | grep -qv ' protocol_errors=0 '; then
  echo "soak: protocol errors"
  status=1
fi
[ $status -eq 0 ] && echo "soak: passed" || echo "soak: FAILED (details in $log)"
exit $status
