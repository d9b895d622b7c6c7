#!/usr/bin/env bash
# CI for the WebAssembly build and the board page:
#  - builds it (scripts/build-web.sh);
#  - plays scripts/protocol-session.txt against the engine under Node, with LF
#    and CR LF line ends, and requires the native engine's replies (build/morvik);
#  - sends the engine under Node a long stream of input (its input ring wraps);
#  - runs the end-to-end tests against the engine under Node;
#  - checks the bench signature under Node and prints its speed beside the
#    native bench tool's (build/bench/morvik-bench), run one after the other;
#  - loads the page in Debian's headless chromium (web/test/browser-test.js)
#    and saves screenshots in build-wasm/screenshots/.
# Ends with one "web: N passed, N failed" line; exits non-zero on any failure.
set -uo pipefail
cd "$(dirname "$0")/.."
repo="$PWD"
native="${WEB_NATIVE_BUILD:-build}"
export NODE_PATH=/usr/share/nodejs

server_pid=""
steps_name=web
source scripts/steps.sh
finish() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null
  summary
  exit
}

section "build"
scripts/build-web.sh
result "build" $?
[ -f build-web/morvik-node.js ] || finish

section "protocol session under Node"
mkdir -p build-wasm/transcripts
reference=""
if [ -x "$native/morvik" ]; then
  reference=build-wasm/transcripts/native-lf.txt
  python3 scripts/protocol-check.py --transcript "$reference" scripts/protocol-session.txt -- "$native/morvik" >/dev/null ||
    reference=""
fi
for ending in lf crlf; do
  step_start=$SECONDS
  transcript="build-wasm/transcripts/node-$ending.txt"
  option=()
  [ $ending = crlf ] && option=(--crlf)
  python3 scripts/protocol-check.py ${option[@]+"${option[@]}"} --transcript "$transcript" \
    scripts/protocol-session.txt -- node build-web/morvik-node.js
  status=$?
  if [ $status -eq 0 ] && [ -n "$reference" ] && ! diff -u "$reference" "$transcript"; then
    echo "replies differ from the native engine's"
    status=1
  fi
  result "protocol session under Node, $ending" $status
done

section "a long input stream under Node"
# Far more than the engine's input ring holds at once, so it wraps many times
# and the launcher holds input back: every line must come through, in order.
python3 - <<'PY'
import subprocess
import sys
lines = [f"junk{i:06d} " + "y" * (i % 50) for i in range(20000)]
data = ("\n".join(lines) + "\nEND\n").encode()
replies = subprocess.run(["node", "build-web/morvik-node.js"], input=data, capture_output=True, timeout=300).stdout
sys.exit(replies.decode().splitlines() != ["UNKNOWN " + line for line in lines])
PY
result "730 KB of input under Node" $?

section "end-to-end tests under Node"
rm -f build-wasm/e2e/test_engine_e2e
cmake -S cmake/engine-e2e -B build-wasm/e2e -DENGINE_COMMAND="$repo/scripts/node-engine.sh" >/dev/null &&
  cmake --build build-wasm/e2e -j2 >/dev/null
result "build end-to-end tests" $?
step_start=$SECONDS
build-wasm/e2e/test_engine_e2e
result "end-to-end tests under Node" $?

section "bench signature under Node"
expected=$(tr -d '[:space:]' < bench/signature)
output=$(node --no-experimental-fetch build-wasm/bench/morvik-bench.js --classic </dev/null)
status=$?
nodes=$(sed -n 's/^Total nodes: *\([0-9]*\).*/\1/p' <<<"$output")
wasm_speed=$(sed -n 's/^Nodes per second: *\([0-9]*\).*/\1/p' <<<"$output")
echo "wasm: $nodes nodes, $wasm_speed nodes per second (signature $expected)"
[ $status -eq 0 ] && [ "$nodes" = "$expected" ]
result "bench signature under Node" $?
if [ -x "$native/bench/morvik-bench" ] && [ -n "$wasm_speed" ]; then
  native_speed=$("$native/bench/morvik-bench" --classic | sed -n 's/^Nodes per second: *\([0-9]*\).*/\1/p')
  python3 -c "import sys; n, w = map(int, sys.argv[1:]); print(f'native: {n} nodes per second; wasm/native = {w / n:.2f}')" \
    "$native_speed" "$wasm_speed"
fi

section "browser test (Debian chromium, playwright-core)"
scripts/install-web-test-deps.sh
result "install chromium and playwright-core" $?
step_start=$SECONDS
scripts/serve-web.sh 0 >build-wasm/serve.log 2>&1 &
server_pid=$!
url=""
for _ in $(seq 50); do
  url=$(sed -n 's/^serving \(http[^ ]*\)$/\1/p' build-wasm/serve.log)
  [ -n "$url" ] && break
  sleep 0.1
done
[ -n "$url" ] && node web/test/browser-test.js "$url" build-wasm/screenshots
result "browser test" $?
echo "screenshots: $(ls build-wasm/screenshots 2>/dev/null | tr '\n' ' ')"

finish
