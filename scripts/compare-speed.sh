#!/usr/bin/env bash
# Compare the search speed of a commit with the work tree, side by side.
# Usage: scripts/compare-speed.sh [--default] REF [RUNS]      (RUNS defaults to 5)
# Builds REF and the work tree (Release) in build-speed/, runs both benches
# alternately RUNS times each, checks each side's node total against its own
# signature, and prints each side's nodes per second (min, median, max) and
# the ratio of the medians (work tree / REF). It times the classic search
# (bench/signature), or with --default the default search
# (bench/signature-default; a REF older than that file has only one search).
set -euo pipefail
cd "$(dirname "$0")/.."
mode=classic
if [ "${1:-}" = --default ]; then
  mode=default
  shift
fi
ref="${1:?usage: $0 [--default] REF [RUNS]}"
runs="${2:-5}"
out=build-speed

rm -rf "$out/ref-src"
mkdir -p "$out/ref-src"
# Extracted files get the time of extraction (-m): with the commit's own times
# they could look older than the previous ref's objects, which would then be
# reused and timed in place of this ref.
git archive "$(git rev-parse --verify "$ref^{commit}")" | tar -x -m -C "$out/ref-src"
build() {  # build SOURCE BUILD_DIR
  cmake -S "$1" -B "$2" -DCMAKE_BUILD_TYPE=Release -DMORVIK_TESTS=OFF >/dev/null
  cmake --build "$2" -j2 --target morvik-bench >/dev/null
}
build "$out/ref-src" "$out/ref"
build . "$out/work"

# What each side runs and the total it must search.
signature_of() {  # signature_of SOURCE_DIR
  if [ $mode = default ] && [ -f "$1/bench/signature-default" ]; then
    tr -d '[:space:]' <"$1/bench/signature-default"
  else
    tr -d '[:space:]' <"$1/bench/signature"
  fi
}
options_of() {  # options_of SOURCE_DIR: the classic search's flag, where the tree has one
  if [ $mode = classic ] && grep -q -- '--classic' "$1/bench/bench_tool.cpp"; then echo --classic; fi
}
expected_ref=$(signature_of "$out/ref-src")
expected_work=$(signature_of .)
options_ref=$(options_of "$out/ref-src")
options_work=$(options_of .)

speeds_ref=()
speeds_work=()
bench() {  # bench BUILD_DIR EXPECTED [OPTION]: prints nodes per second, checks the total
  local output nodes
  output=$("$1/bench/morvik-bench" ${3:+"$3"} </dev/null)
  nodes=$(sed -n 's/^Total nodes: *\([0-9]*\).*/\1/p' <<<"$output")
  if [ "$nodes" != "$2" ]; then
    echo "compare-speed: $1 searched $nodes nodes, its signature says $2" >&2
    exit 1
  fi
  sed -n 's/^Nodes per second: *\([0-9]*\).*/\1/p' <<<"$output"
}
for ((i = 1; i <= runs; i++)); do
  speeds_ref+=("$(bench "$out/ref" "$expected_ref" $options_ref)")
  speeds_work+=("$(bench "$out/work" "$expected_work" $options_work)")
  echo "run $i: ref ${speeds_ref[-1]}, work ${speeds_work[-1]} nodes/s"
done

python3 - "$ref" "${speeds_ref[*]}" "${speeds_work[*]}" <<'EOF'
import statistics, sys
ref, old, new = sys.argv[1], [int(v) for v in sys.argv[2].split()], [int(v) for v in sys.argv[3].split()]
for name, values in ((ref, old), ("work tree", new)):
    print(f"{name:>12}: nodes/s min {min(values)}  median {statistics.median(values):.0f}  max {max(values)}")
print(f"median ratio (work tree / {ref}): {statistics.median(new) / statistics.median(old):.3f}")
EOF
echo "$mode search; node totals: $ref $expected_ref, work tree $expected_work"
