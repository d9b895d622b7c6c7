#!/usr/bin/env bash
# Build everything and run every test. CI runs exactly this.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/check-format.sh
scripts/check-layers.sh
# The committed opening suites: counts, reach and no repeats under symmetry.
python3 tools/suites/make-openings.py --self-test
# The tactics suite's format, its parser and the committed suite files.
python3 tools/suites/test_tactics_format.py
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j2
ctest --test-dir build --output-on-failure -j2
scripts/check-bench.sh build
# Other builds: unit tests on 32-bit Linux, both Windows engines under Wine,
# the same protocol replies and bench signature on all four.
scripts/ci-ports.sh
# The WebAssembly build: protocol session, end-to-end tests and bench signature
# under Node, and the board page in headless chromium.
scripts/test-web.sh
# Sanitizers: the whole suite again under ASan+UBSan and under TSan.
scripts/sanitize.sh
# Fuzzing: one minute of arbitrary command streams into the command loop.
scripts/fuzz.sh 60
# Self-play soak under the referee: 54 short games over every rule and size,
# 18 of them with the whole position sent by BOARD before every move, 6 at 50 ms a move.
scripts/soak.sh 2
scripts/smoke-match.sh  # self-play statistics: 4 games, two at once, with a sequential test
