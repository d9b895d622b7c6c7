#!/usr/bin/env bash
# CI for the other builds: 32-bit Linux, Windows x86 and x64 (under Wine).
#  - builds all four (the native one in build/, as scripts/test.sh does);
#  - runs the unit tests on the 32-bit Linux build;
#  - packs the Windows engines (scripts/package.sh);
#  - runs the end-to-end tests against both Windows engines under Wine;
#  - plays scripts/protocol-session.txt with LF and with CR LF line ends on all
#    four and requires the same replies everywhere;
#  - checks the bench signature (total node count) on all four.
# Ends with one "ports: N passed, N failed" line; exits non-zero on any failure.
set -uo pipefail
cd "$(dirname "$0")/.."
repo="$PWD"
# The native build is the one scripts/test.sh made (PORTS_NATIVE_BUILD overrides).
native="${PORTS_NATIVE_BUILD:-build}"

passed=0
failed=0
failures=()
step_start=$SECONDS
section() {
  echo
  echo "=== ports: $* ==="
  step_start=$SECONDS
}
result() {  # result NAME STATUS
  if [ "$2" -eq 0 ]; then
    passed=$((passed + 1))
    echo "ports: PASS $1 ($((SECONDS - step_start)) s)"
  else
    failed=$((failed + 1))
    failures+=("$1")
    echo "ports: FAIL $1 ($((SECONDS - step_start)) s)"
  fi
}
finish() {
  scripts/wine-run.sh --stop >/dev/null 2>&1 || true
  echo
  [ ${#failures[@]} -gt 0 ] && printf 'ports: failed: %s\n' "${failures[@]}"
  echo "ports: $passed passed, $failed failed"
  [ "$failed" -eq 0 ]
  exit
}

section "install cross compilers, i386 GoogleTest and Wine"
# All at once: one apt run instead of one per build below. The protocol check
# is a Python script; any python3 on the PATH will do.
scripts/add-i386-arch.sh &&
  scripts/install-deps.sh --no-install-recommends g++-multilib libgtest-dev:i386 \
    g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix wine64 wine32:i386 zip &&
  { command -v python3 >/dev/null || scripts/install-deps.sh --no-install-recommends python3; }
result "install" $?

section "build Linux x86-64"
MORVIK_BUILD_DIR="$native" scripts/build-port.sh linux64 morvik morvik-bench
result "build linux64" $?

section "build Linux 32-bit (engine, bench tool, tests)"
scripts/build-port.sh linux32
result "build linux32" $?

section "unit tests on the 32-bit Linux build"
ctest --test-dir build-linux32 --output-on-failure -j2
result "ctest linux32" $?

for platform in win32 win64; do
  section "build $platform"
  scripts/build-port.sh "$platform" morvik morvik-bench
  result "build $platform" $?
done

section "package"
scripts/package.sh
result "package" $?
step_start=$SECONDS
python3 -c 'import sys, zipfile; sys.exit(sorted(zipfile.ZipFile(sys.argv[1]).namelist()) != sys.argv[2:])' \
  build-package/pbrain-morvik.zip pbrain-morvik.exe pbrain-morvik64.exe
result "zip holds pbrain-morvik.exe and pbrain-morvik64.exe" $?

section "Wine set-up"
scripts/wine-run.sh --setup
result "wine set-up" $?
# One wineserver for the whole run instead of one per program start.
WINEPREFIX="$repo/build-wine/prefix" /usr/lib/wine/wineserver64 -p 2>/dev/null || true

# The Windows engines are tested as packed.
win32_engine="$repo/build-package/pbrain-morvik.exe"
win64_engine="$repo/build-package/pbrain-morvik64.exe"

section "end-to-end tests under Wine"
cmake -S cmake/engine-e2e -B build-wine/e2e >/dev/null && cmake --build build-wine/e2e -j2
result "build end-to-end tests for Wine" $?
for engine in "$win32_engine" "$win64_engine"; do
  step_start=$SECONDS
  MORVIK_WINE_ENGINE="$engine" build-wine/e2e/test_engine_e2e
  result "end-to-end tests, $(basename "$engine") under Wine" $?
done

section "protocol session on all four builds"
mkdir -p build-wine/transcripts
reference=""
for build in linux64 linux32 win32 win64; do
  case $build in
    linux64) command=("$native/morvik") ;;
    linux32) command=(build-linux32/morvik) ;;
    win32) command=(scripts/wine-run.sh "$win32_engine") ;;
    win64) command=(scripts/wine-run.sh "$win64_engine") ;;
  esac
  for ending in lf crlf; do
    step_start=$SECONDS
    transcript="build-wine/transcripts/$build-$ending.txt"
    option=()
    [ $ending = crlf ] && option=(--crlf)
    python3 scripts/protocol-check.py ${option[@]+"${option[@]}"} --transcript "$transcript" \
      scripts/protocol-session.txt -- "${command[@]}"
    status=$?
    if [ $status -eq 0 ]; then
      if [ -z "$reference" ]; then
        reference="$transcript"
      elif ! diff -u "$reference" "$transcript"; then
        echo "replies differ from $reference"
        status=1
      fi
    fi
    result "protocol session, $build, $ending" $status
  done
done

section "bench signature on all four builds"
if [ -f bench/signature ] && [ -x "$native/bench/morvik-bench" ]; then
  expected=$(grep -o '[0-9]\+' bench/signature | head -1)
  for build in linux64 linux32 win32 win64; do
    step_start=$SECONDS
    case $build in
      linux64) command=("$native/bench/morvik-bench") ;;
      linux32) command=(build-linux32/bench/morvik-bench) ;;
      win32) command=(scripts/wine-run.sh build-win32/bench/morvik-bench.exe) ;;
      win64) command=(scripts/wine-run.sh build-win64/bench/morvik-bench.exe) ;;
    esac
    output=$("${command[@]}" </dev/null | tr -d '\r')
    status=$?
    nodes=$(sed -n 's/^Total nodes: *\([0-9]*\).*/\1/p' <<<"$output")
    speed=$(sed -n 's/^Nodes per second: *\([0-9]*\).*/\1/p' <<<"$output")
    echo "$build: $nodes nodes, $speed nodes per second (signature $expected)"
    [ $status -eq 0 ] && [ -n "$nodes" ] && [ "$nodes" = "$expected" ]
    result "bench signature, $build" $?
  done
else
  echo "no bench/signature or bench tool yet: skipped"
fi

finish
