#!/usr/bin/env bash
# Run the search bench in both search modes and compare each total node count
# with its signature: bench/signature for the classic search (fixed for good)
# and bench/signature-default for the default search. A count changes only
# when the search's behaviour changes; a commit that changes the default
# search on purpose updates bench/signature-default and says "Bench: N" in
# its message. The classic signature never changes.
# Usage: scripts/check-bench.sh [build-dir]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${1:-build}"
if [ ! -f "$build_dir/CMakeCache.txt" ]; then
  cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release
fi
cmake --build "$build_dir" -j2 --target morvik-bench

check() {  # check MODE SIGNATURE_FILE [BENCH_OPTION]
  local mode=$1 file=$2 output nodes expected allocations
  output="$("$build_dir/bench/morvik-bench" ${3:+"$3"})"
  echo "$output"
  nodes="$(echo "$output" | sed -n 's/^Total nodes: \([0-9]*\)$/\1/p')"
  expected="$(tr -d '[:space:]' <"$file")"
  if [ "$nodes" != "$expected" ]; then
    echo "bench ($mode search): total nodes $nodes, $file says $expected" >&2
    if [ "$mode" = default ]; then
      echo "If the default search changed on purpose, write $nodes to $file and put 'Bench: $nodes' in the commit message." >&2
    else
      echo "The classic search must not change." >&2
    fi
    exit 1
  fi
  allocations="$(echo "$output" | sed -n 's/^Allocations during searches: \([0-9]*\)$/\1/p')"
  if [ "$allocations" != "0" ]; then
    echo "bench ($mode search): the searches allocated memory ($allocations allocations)" >&2
    exit 1
  fi
  echo "bench: $mode signature $nodes matches"
}
check classic bench/signature --classic
check default bench/signature-default
