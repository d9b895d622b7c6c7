#!/usr/bin/env bash
# Build the command-stream fuzzer (clang, libFuzzer, ASan+UBSan) and run it
# from the seed corpus in fuzz/corpus. A crash, leak, hang or sanitizer
# report fails; the failing input is left in build-fuzz/artifacts/.
# Usage: scripts/fuzz.sh [seconds] [libFuzzer option ...]   (default 60 s)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh clang libclang-rt-dev
seconds=${1:-60}
shift || true
flags="-fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=all -fno-omit-frame-pointer"
# Debug keeps the asserts; -O2 keeps the executions per second up.
cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_CXX_FLAGS_DEBUG="-O2 -g" -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DMORVIK_TESTS=OFF -DMORVIK_BENCH=OFF -DMORVIK_FUZZ=ON >/dev/null
cmake --build build-fuzz -j2 --target command_fuzzer
# New inputs go to a scratch corpus; the repository keeps only the seeds.
mkdir -p build-fuzz/corpus build-fuzz/artifacts
# A manager may ask for a huge table; failing that allocation is the engine's
# normal fallback, not a fault.
export ASAN_OPTIONS="allocator_may_return_null=1:detect_leaks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
build-fuzz/fuzz/command_fuzzer -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
  -malloc_limit_mb=100000000 -print_final_stats=1 -artifact_prefix=build-fuzz/artifacts/ \
  -dict=fuzz/commands.dict "$@" \
  build-fuzz/corpus fuzz/corpus
