#!/usr/bin/env bash
# CI for the other builds: 32-bit Linux, Windows x86 and x64 (under Wine).
#  - builds all four (the native one in build/, as scripts/test.sh does);
#  - runs the unit tests on the 32-bit Linux build;
#  - packs the Windows engines (scripts/package.sh);
#  - runs the end-to-end tests against both Windows engines under Wine;
#  - plays scripts/protocol-session.txt with LF and with CR LF line ends on all
#    four and requires the same replies everywhere;
#  - checks the classic search's bench signature (total node count) on all four.
# Ends with one "ports: N passed, N failed, N skipped" line; exits non-zero on any failure.
#
# On a kernel that cannot run 32-bit x86 programs (MORVIK_ASSUME_NO_32BIT=1
# pretends so), the 32-bit Linux programs run under qemu-i386, and the x86
# Windows engine is built, packed and its PE header checked, but not run: the
# 32-bit Wine needs that kernel support too. Those runs count as skipped.
set -uo pipefail
cd "$(dirname "$0")/.."
repo="$PWD"
# The native build is the one scripts/test.sh made (PORTS_NATIVE_BUILD overrides).
native="${PORTS_NATIVE_BUILD:-build}"

steps_name=ports
source scripts/steps.sh
finish() {
  scripts/wine-run.sh --stop >/dev/null 2>&1 || true
  summary
  exit
}

section "install cross compilers, i386 GoogleTest and Wine"
# All at once: one apt run instead of one per build below. The protocol check
# is a Python script; any python3 on the PATH will do.
scripts/add-i386-arch.sh &&
  scripts/install-deps.sh --no-install-recommends g++-multilib libgtest-dev:i386 \
    g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix wine64 zip &&
  { command -v python3 >/dev/null || scripts/install-deps.sh --no-install-recommends python3; }
result "install" $?

section "can this machine run 32-bit x86 programs?"
probe_dir=$(mktemp -d)
printf 'int main(void) { return 0; }\n' >"$probe_dir/probe.c"
gcc -m32 -o "$probe_dir/probe" "$probe_dir/probe.c"
result "build a 32-bit probe program" $?
runs_32bit=0
if [ "${MORVIK_ASSUME_NO_32BIT:-0}" != 1 ] && "$probe_dir/probe" 2>/dev/null; then runs_32bit=1; fi
rm -rf "$probe_dir"
step_start=$SECONDS
run32=()  # prefix that starts a 32-bit Linux program
if [ $runs_32bit = 1 ]; then
  echo "ports: this machine runs 32-bit programs natively"
  scripts/install-deps.sh --no-install-recommends wine32:i386
  result "install the 32-bit Wine" $?
else
  skip_reason="this machine cannot run 32-bit programs"
  echo "ports: $skip_reason: 32-bit Linux programs run under qemu-i386; the x86 Windows engine is built and checked, not run"
  run32=(qemu-i386 -L /)
  export MORVIK_I386_EMULATOR="${run32[*]}"
  export MORVIK_WINE32=0
  scripts/install-deps.sh --no-install-recommends qemu-user
  result "install the user-mode emulator" $?
fi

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

# What Windows needs of each engine: the right machine, a console program, and
# no DLL beyond the system's C runtime and KERNEL32.
for engine in i686:i386:pbrain-morvik.exe x86_64:x86-64:pbrain-morvik64.exe; do
  IFS=: read -r arch format name <<<"$engine"
  step_start=$SECONDS
  headers=$("$arch-w64-mingw32-objdump" -p "build-package/$name")
  dlls=$(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$headers" | sort -f | tr '\n' ' ')
  echo "$name: $(grep -o "file format pei-$format" <<<"$headers"), imports: $dlls"
  grep -q "file format pei-$format\$" <<<"$headers" &&
    grep -q '^Subsystem[[:space:]].*(Windows CUI)' <<<"$headers" &&
    [ "$dlls" = "KERNEL32.dll msvcrt.dll " ]
  result "PE header of $name: $format, console, KERNEL32 and msvcrt only" $?
done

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
  if [ "$engine" = "$win32_engine" ] && [ $runs_32bit = 0 ]; then
    skip "end-to-end tests, $(basename "$engine") under Wine"
    continue
  fi
  status=1
  [ -x build-wine/e2e/test_engine_e2e ] && MORVIK_WINE_ENGINE="$engine" build-wine/e2e/test_engine_e2e && status=0
  result "end-to-end tests, $(basename "$engine") under Wine" $status
done

section "protocol session on all four builds"
mkdir -p build-wine/transcripts
reference=""
for build in linux64 linux32 win32 win64; do
  case $build in
    linux64) command=("$native/morvik") ;;
    linux32) command=(${run32[@]+"${run32[@]}"} build-linux32/morvik) ;;
    win32) command=(scripts/wine-run.sh "$win32_engine") ;;
    win64) command=(scripts/wine-run.sh "$win64_engine") ;;
  esac
  for ending in lf crlf; do
    step_start=$SECONDS
    if [ $build = win32 ] && [ $runs_32bit = 0 ]; then
      skip "protocol session, $build, $ending"
      continue
    fi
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
    if [ $build = win32 ] && [ $runs_32bit = 0 ]; then
      skip "bench signature, $build"
      continue
    fi
    case $build in
      linux64) command=("$native/bench/morvik-bench") ;;
      linux32) command=(${run32[@]+"${run32[@]}"} build-linux32/bench/morvik-bench) ;;
      win32) command=(scripts/wine-run.sh build-win32/bench/morvik-bench.exe) ;;
      win64) command=(scripts/wine-run.sh build-win64/bench/morvik-bench.exe) ;;
    esac
    # The classic search's signature is the one fixed for good.
    output=$("${command[@]}" --classic </dev/null | tr -d '\r')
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
