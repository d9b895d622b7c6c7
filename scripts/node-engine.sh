#!/usr/bin/env bash
# Starts the WebAssembly engine under Node (build-web/morvik-node.js, or the
# file named by MORVIK_NODE_ENGINE); the end-to-end tests run it in place of
# the native engine.
repo="$(cd "$(dirname "$0")/.." && pwd)"
exec node "${MORVIK_NODE_ENGINE:-$repo/build-web/morvik-node.js}" "$@"
