#!/usr/bin/env bash
# Build the engine to WebAssembly with Debian's emscripten and write the static
# site to build-web/ (the page, its engine worker, and morvik.js/.wasm).
# The same engine runs under Node: node build-web/morvik-node.js
# The bench tool lands in build-wasm/bench/morvik-bench.js (run it with
# node --no-experimental-fetch).
# Usage: scripts/build-web.sh
set -euo pipefail
cd "$(dirname "$0")/.."
repo="$PWD"
scripts/install-deps.sh --no-install-recommends emscripten node-acorn
# The machine's Node does not look in Debian's module folder by itself.
export NODE_PATH=/usr/share/nodejs

flags=(
  -pthread -sPROXY_TO_PTHREAD -sEXIT_RUNTIME
  # The engine's command and search threads start at once.
  -sPTHREAD_POOL_SIZE=2
  # The hash table grows with max_memory as in the native engine.
  -sALLOW_MEMORY_GROWTH -sINITIAL_MEMORY=64MB -sMAXIMUM_MEMORY=2GB -Wno-pthreads-mem-growth
  -sENVIRONMENT=web,worker,node
  --js-library "$repo/web/engine/morvik-io.js"
)
# -msse2 makes the SSE2 paths compile, to WebAssembly SIMD (-msimd128), and
# -flto inlines across files; for the bench under Node, see the README.
code_flags=(-pthread -msimd128 -msse2 -flto)
flags+=(-msimd128 -flto)
emcmake cmake -S . -B build-wasm -DCMAKE_BUILD_TYPE=Release \
  -DMORVIK_TESTS=OFF -DMORVIK_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="${code_flags[*]}" -DCMAKE_EXE_LINKER_FLAGS="${flags[*]}" >/dev/null
# The I/O library is a link input CMake does not know about: always relink.
rm -f build-wasm/morvik.js build-wasm/bench/morvik-bench.js
cmake --build build-wasm -j2 --target morvik morvik-bench

rm -rf build-web
mkdir -p build-web
cp build-wasm/morvik.js build-wasm/morvik.wasm build-wasm/morvik.worker.js build-web/
cp web/engine/morvik-node.js build-web/
cp web/index.html web/style.css web/notation.js web/app.js web/engine-worker.js build-web/
# What the page downloads: everything but the Node launcher.
size=$(find build-web -type f ! -name morvik-node.js -printf '%s\n' | awk '{ s += $1 } END { print s }')
echo "build-web/: the page downloads $size bytes"
