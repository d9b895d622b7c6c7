#!/usr/bin/env bash
# Build the engine for one platform, installing its cross compiler first.
# Usage: scripts/build-port.sh PLATFORM [cmake target ...]
#   linux64  native x86-64 Linux           -> build/morvik
#   linux32  32-bit x86 Linux (-m32)       -> build-linux32/morvik (with the tests)
#   win32    Windows x86, mingw-w64        -> build-win32/morvik.exe
#   win64    Windows x64, mingw-w64        -> build-win64/morvik.exe
# Without targets it builds the engine and the bench tool (and, for the Linux
# builds, everything else too). MORVIK_BUILD_DIR overrides the build folder;
# MORVIK_I386_EMULATOR names the emulator the linux32 tests run under, if any.
set -euo pipefail
cd "$(dirname "$0")/.."

platform="${1:-}"
[ $# -gt 0 ] && shift
targets=("$@")
config=(-DCMAKE_BUILD_TYPE=Release)
case "$platform" in
  linux64)
    scripts/install-deps.sh
    dir="${MORVIK_BUILD_DIR:-build}"
    ;;
  linux32)
    scripts/add-i386-arch.sh
    scripts/install-deps.sh --no-install-recommends g++-multilib libgtest-dev:i386
    dir="${MORVIK_BUILD_DIR:-build-linux32}"
    # Google Benchmark has no i386 build here; the search bench tool needs only the core.
    config+=(-DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/toolchain-linux32.cmake" -DMORVIK_BENCH=OFF)
    # Where the kernel cannot run 32-bit programs: the emulator command, e.g. "qemu-i386 -L /".
    config+=(-DMORVIK_I386_EMULATOR="$(tr ' ' ';' <<<"${MORVIK_I386_EMULATOR:-}")")
    ;;
  win32 | win64)
    if [ "$platform" = win32 ]; then arch=i686; package=g++-mingw-w64-i686-posix
    else arch=x86_64; package=g++-mingw-w64-x86-64-posix; fi
    scripts/install-deps.sh --no-install-recommends "$package"
    dir="${MORVIK_BUILD_DIR:-build-$platform}"
    config+=(-DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/toolchain-mingw-$arch.cmake" -DMORVIK_TESTS=OFF -DMORVIK_BENCH=OFF)
    [ ${#targets[@]} -gt 0 ] || targets=(morvik morvik-bench)
    ;;
  *)
    echo "usage: $0 linux64|linux32|win32|win64 [cmake target ...]" >&2
    exit 2
    ;;
esac

cmake -S . -B "$dir" "${config[@]}" >/dev/null
if [ ${#targets[@]} -gt 0 ]; then
  # A target that does not exist yet (the bench tool on an older tree) is skipped.
  available=$(cmake --build "$dir" --target help | sed -n 's/^\.\.\. \([^ ]*\).*/\1/p')
  build=()
  for t in "${targets[@]}"; do
    if grep -qx -- "$t" <<<"$available"; then build+=("$t"); else echo "build-port: no target $t, skipped" >&2; fi
  done
  cmake --build "$dir" -j2 --target "${build[@]}"
else
  cmake --build "$dir" -j2
fi
