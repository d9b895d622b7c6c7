#!/usr/bin/env bash
# Run the search bench and compare its total node count with bench/signature.
# The count changes only when the search's behaviour changes; a commit that does
# so on purpose updates bench/signature and says "Bench: N" in its message.
# Usage: scripts/check-bench.sh [build-dir]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${1:-build}"
if [ ! -f "$build_dir/CMakeCache.txt" ]; then
  cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release
fi
cmake --build "$build_dir" -j2 --target morvik-bench
output="$("$build_dir/bench/morvik-bench")"
echo "$output"
nodes="$(echo "$output" | sed -n 's/^Total nodes: \([0-9]*\)$/\1/p')"
expected="$(tr -d '[:space:]' < bench/signature)"
if [ "$nodes" != "$expected" ]; then
  echo "bench: total nodes $nodes, bench/signature says $expected" >&2
  echo "If the search changed on purpose, write $nodes to bench/signature and put 'Bench: $nodes' in the commit message." >&2
  exit 1
fi
allocations="$(echo "$output" | sed -n 's/^Allocations during searches: \([0-9]*\)$/\1/p')"
if [ "$allocations" != "0" ]; then
  echo "bench: the searches allocated memory ($allocations allocations)" >&2
  exit 1
fi
echo "bench: signature $nodes matches"
