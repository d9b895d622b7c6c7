#!/usr/bin/env bash
# Build everything and run every test. CI runs exactly this.
set -euo pipefail
cd "$(dirname "$0")/.."
# Each step reports its time, so that the whole run can be kept short.
step() {
  local start=$SECONDS
  "$@"
  echo "== $* took $((SECONDS - start)) s"
}
step scripts/install-deps.sh
step scripts/check-format.sh
step scripts/check-layers.sh
# The committed opening suites: counts, reach and no repeats under symmetry.
step python3 tools/suites/make-openings.py --self-test
step python3 tools/suites/sift-openings.py --self-test
# The tactics suite's format, its parser and the committed suite files.
step python3 tools/suites/test_tactics_format.py
step cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
step cmake --build build -j2
step ctest --test-dir build --output-on-failure -j2
step scripts/check-bench.sh build
# Other builds: unit tests on 32-bit Linux, both Windows engines under Wine,
# the same protocol replies and bench signature on all four.
step scripts/ci-ports.sh
# The WebAssembly build: protocol session, end-to-end tests and bench signature
# under Node, and the board page in headless chromium.
step scripts/test-web.sh
# Sanitizers: the whole suite again under ASan+UBSan and under TSan.
step scripts/sanitize.sh
# Fuzzing: one minute of arbitrary command streams into the command loop.
step scripts/fuzz.sh 60
# Self-play soak under the referee: 54 short games over every rule and size,
# 18 of them with the whole position sent by BOARD before every move, 6 at 50 ms a move.
step scripts/soak.sh 2
step scripts/smoke-match.sh  # self-play statistics: 4 games, two at once, with a sequential test
