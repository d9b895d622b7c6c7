#!/usr/bin/env bash
# Build the two Windows engines and pack them for tournament managers:
#   build-package/pbrain-morvik.zip holding pbrain-morvik.exe (x86) and pbrain-morvik64.exe (x64).
set -euo pipefail
cd "$(dirname "$0")/.."

out=build-package
rm -rf "$out"
scripts/build-port.sh win32 morvik
scripts/build-port.sh win64 morvik
scripts/install-deps.sh --no-install-recommends zip

mkdir -p "$out"
cp build-win32/morvik.exe "$out/pbrain-morvik.exe"
cp build-win64/morvik.exe "$out/pbrain-morvik64.exe"
i686-w64-mingw32-strip "$out/pbrain-morvik.exe"
x86_64-w64-mingw32-strip "$out/pbrain-morvik64.exe"
(cd "$out" && zip -q -X pbrain-morvik.zip pbrain-morvik.exe pbrain-morvik64.exe)
ls -l "$out"
echo "package: $out/pbrain-morvik.zip"
