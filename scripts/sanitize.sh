#!/usr/bin/env bash
# Build the whole tree and run every test under AddressSanitizer with
# UndefinedBehaviorSanitizer; build and run the tests of the areas that start
# threads under ThreadSanitizer. Any report fails, also one written by an
# engine process that a test started.
# Usage: scripts/sanitize.sh [asan] [tsan]   (default: both)
# SANITIZE_CXX picks the compiler (default g++; clang++ works too).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
compiler=${SANITIZE_CXX:-g++}
kinds=("$@")
[ ${#kinds[@]} -eq 0 ] && kinds=(asan tsan)
status=0
for kind in "${kinds[@]}"; do
  # ASan+UBSan runs every test. TSan only runs the areas that start threads:
  # the command loop with its search worker, the referee's games at once, and
  # the searches whose threads share one table.
  targets=()
  labels=()
  shared=()
  case $kind in
    asan) flags="-fsanitize=address,undefined -fno-sanitize-recover=all" ;;
    tsan)
      flags="-fsanitize=thread"
      targets=(--target morvik test_protocol referee test_referee test_search)
      labels=(-L 'protocol|referee')
      shared=(-R 'ParallelSearch|Table\.Shared')
      ;;
    *) echo "unknown sanitizer: $kind (asan or tsan)" >&2; exit 2 ;;
  esac
  dir=build-$kind
  logs=$PWD/$dir/sanitizer-reports
  echo "== $kind: build ($compiler)"
  # Debug keeps the asserts; -O1 keeps the suite fast enough for CI.
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER="$compiler" -DMORVIK_BENCH=OFF \
    -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" -DCMAKE_CXX_FLAGS="$flags -fno-omit-frame-pointer" \
    -DCMAKE_EXE_LINKER_FLAGS="$flags" >/dev/null
  cmake --build "$dir" -j2 ${targets[@]+"${targets[@]}"}
  rm -rf "$logs"
  mkdir -p "$logs"
  # Reports go to files so that those of child engine processes are seen too.
  export ASAN_OPTIONS="log_path=$logs/asan:detect_leaks=1:halt_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1"
  export UBSAN_OPTIONS="log_path=$logs/ubsan:print_stacktrace=1:halt_on_error=1"
  export TSAN_OPTIONS="log_path=$logs/tsan:halt_on_error=1:second_deadlock_stack=1"
  echo "== $kind: tests"
  if ! ctest --test-dir "$dir" --output-on-failure -j2 ${labels[@]+"${labels[@]}"}; then
    status=1
  fi
  if [ ${#shared[@]} -gt 0 ] && ! ctest --test-dir "$dir" --output-on-failure -j2 "${shared[@]}"; then
    status=1
  fi
  if [ -n "$(ls -A "$logs")" ]; then
    echo "== $kind: sanitizer reports:"
    for report in "$logs"/*; do
      echo "--- $report"
      head -n 80 "$report"
    done
    status=1
  fi
  unset ASAN_OPTIONS UBSAN_OPTIONS TSAN_OPTIONS
done
[ $status -eq 0 ] && echo "sanitizers: no report" || echo "sanitizers: FAILED"
exit $status
