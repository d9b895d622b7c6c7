#!/usr/bin/env bash
# Build the engine (Release) and start it on this terminal's stdin/stdout.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DMORVIK_TESTS=OFF -DMORVIK_BENCH=OFF >/dev/null
cmake --build build --target morvik -j2 >/dev/null
exec build/morvik
