#!/usr/bin/env bash
# Run a Windows console program under Debian's Wine, with standard input and
# output passed through untouched.
# Usage: scripts/wine-run.sh PROGRAM.exe [argument ...]
#        scripts/wine-run.sh --setup   install Wine and make the prefix, run nothing
#        scripts/wine-run.sh --stop    stop this prefix's wineserver
# The prefix lives in build-wine/ (WINEPREFIX overrides). It is made after both
# the 64-bit and the 32-bit Wine are installed, so it can run x86 and x64 programs.
# MORVIK_WINE32=0 (a kernel that cannot run 32-bit programs, which the 32-bit
# Wine is) installs and uses only the 64-bit Wine: x64 programs only.
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
export WINEPREFIX="${WINEPREFIX:-$repo/build-wine/prefix}"
export WINEDEBUG="${WINEDEBUG:--all}"
# No Mono or Gecko installer dialogs: the engine needs neither.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
unset DISPLAY

# Debian keeps the loaders out of the PATH.
wine64=/usr/lib/wine/wine64
wine32=/usr/lib/wine/wine
wineserver=/usr/lib/wine/wineserver64

with_wine32="${MORVIK_WINE32:-1}"

setup() {
  local stamp="$WINEPREFIX/.made-with-wine64-only"
  if [ "$with_wine32" = 1 ]; then
    stamp="$WINEPREFIX/.made-with-wine32"
    if [ ! -x "$wine64" ] || [ ! -x "$wine32" ]; then
      "$repo/scripts/add-i386-arch.sh"
      "$repo/scripts/install-deps.sh" --no-install-recommends wine64 wine32:i386
    fi
  elif [ ! -x "$wine64" ]; then
    "$repo/scripts/install-deps.sh" --no-install-recommends wine64
  fi
  if [ ! -f "$stamp" ]; then
    # A prefix made before wine32 was there cannot run x86 programs.
    [ -d "$WINEPREFIX" ] && "$wineserver" -k 2>/dev/null || true
    rm -rf "$WINEPREFIX"
    mkdir -p "$(dirname "$WINEPREFIX")"
    "$wine64" wineboot --init </dev/null >/dev/null 2>&1
    "$wineserver" -w
    touch "$stamp"
  fi
}

case "${1:-}" in
  --setup) setup; exit 0 ;;
  --stop) [ -d "$WINEPREFIX" ] && "$wineserver" -k 2>/dev/null; exit 0 ;;
  "") echo "usage: $0 PROGRAM.exe [argument ...] | --setup | --stop" >&2; exit 2 ;;
esac

setup
program="$1"
shift
# PE machine field: 0x8664 is x64, 0x014c is x86.
pe_offset=$(od -An -t u4 -j 60 -N 4 "$program" | tr -d ' ')
machine=$(od -An -t x2 -j $((pe_offset + 4)) -N 2 "$program" | tr -d ' ')
if [ "$machine" = 8664 ]; then
  loader="$wine64"
elif [ "$with_wine32" = 1 ]; then
  loader="$wine32"
else
  echo "wine-run: $program is an x86 program, and this machine cannot run the 32-bit Wine" >&2
  exit 126
fi
exec "$loader" "$program" "$@"
