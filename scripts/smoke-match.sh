#!/usr/bin/env bash
# Smoke match of the referee's self-play statistics: morvik against itself on
# 15x15 freestyle, 4 games two at once under a node limit, statistics every 2
# games and a sequential test. Fails unless the referee exits 0 and prints the
# score, pentanomial, Elo, fault and test lines. Takes some 10 to 20 seconds.
# Usage: scripts/smoke-match.sh   (SMOKE_BUILD picks the build directory)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${SMOKE_BUILD:-build}
if [ ! -x "$build/morvik" ] || [ ! -x "$build/tools/referee/referee" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$build" -j2 --target morvik referee >/dev/null
log=$build/smoke-match.log
status=0
"$build/tools/referee/referee" --engine1 "$build/morvik" --engine2 "$build/morvik" --rule freestyle --size 15 \
  --games 4 --concurrency 2 --max-node 20000 --timeout-turn 200 --timeout-match 30000 --random-opening 2 \
  --report-every 2 --sprt elo0=0 elo1=10 alpha=0.05 beta=0.05 >"$log" || status=1
for line in '^  score: engine 1 ' '^  pentanomial: ' '^  elo: ' '^  faults: ' '^  sprt elo0=0 elo1=10 ' \
  '^sprt result: ' '^SUMMARY games=4 '; do
  if ! grep -q "$line" "$log"; then
    echo "smoke match: no line matching '$line'"
    status=1
  fi
done
# One report after game 2, the final one after game 4.
if [ "$(grep -c '^statistics after' "$log")" -ne 2 ]; then
  echo "smoke match: not two statistics reports"
  status=1
fi
sed -n '/^statistics after 4 games/,$p' "$log"
[ $status -eq 0 ] && echo "smoke match: passed" || echo "smoke match: FAILED (details in $log)"
exit $status
