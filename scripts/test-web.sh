#!/usr/bin/env bash
# CI for the WebAssembly build and the board page:
#  - builds it (scripts/build-web.sh);
#  - checks the page's cell names both ways under Node (web/test/notation-test.js);
#  - plays scripts/protocol-session.txt against the engine under Node, with LF
#    and CR LF line ends, and requires the native engine's replies (build/morvik);
#  - sends the engine under Node a long stream of input (its input ring wraps);
#  - runs the end-to-end tests against the engine under Node;
#  - checks both bench signatures under Node and prints its speed beside the
#    native bench tool's (build/bench/morvik-bench), alternating runs
#    (WEB_BENCH_ROUNDS of each, 5 by default) and giving the median ratio;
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

section "cell names under Node"
node web/test/notation-test.js
result "cell names both ways" $?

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

section "bench under Node beside the native bench tool"
# Both signatures under Node, every round. Node and native runs alternate, so
# that both see the same load on a shared machine; each round prints both
# speeds and the medians give the ratio. Printed, never asserted.
step_start=$SECONDS
python3 - "$native/bench/morvik-bench" "${WEB_BENCH_ROUNDS:-5}" <<'PY'
import os
import re
import statistics
import subprocess
import sys

native, rounds = sys.argv[1], int(sys.argv[2])
if not os.access(native, os.X_OK):
    print(f"no {native}: the signatures only")
    native = None


def bench(command):
    run = subprocess.run(command, stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=600)
    nodes = re.search(r"^Total nodes: *(\d+)", run.stdout, re.M)
    speed = re.search(r"^Nodes per second: *(\d+)", run.stdout, re.M)
    if run.returncode != 0 or not nodes or not speed:
        sys.exit(f"{' '.join(command)} failed:\n{run.stdout}{run.stderr}")
    return int(nodes.group(1)), int(speed.group(1))


ok = True
for mode, signature_file in (["--classic"], "bench/signature"), ([], "bench/signature-default"):
    name = "classic" if mode else "default"
    expected = int(open(signature_file).read())
    wasm_speeds, native_speeds = [], []
    for round_number in range(1, rounds + 1 if native else 2):
        nodes, speed = bench(["node", "--no-experimental-fetch", "build-wasm/bench/morvik-bench.js"] + mode)
        wasm_speeds.append(speed)
        line = f"{name} {round_number}: wasm {speed:>9,} nodes/s"
        if nodes != expected:
            print(f"{name}: {nodes} nodes under Node, the signature is {expected}")
            ok = False
        if native:
            native_nodes, native_speed = bench([native] + mode)
            native_speeds.append(native_speed)
            line += f", native {native_speed:>9,} nodes/s, wasm/native {speed / native_speed:.2f}"
            if native_nodes != expected:
                line += f" (native {native_nodes} nodes: built from other sources?)"
        print(line)
    if native:
        w, n = statistics.median(wasm_speeds), statistics.median(native_speeds)
        print(f"{name}: median of {rounds}: wasm {w / 1e6:.2f} M nodes/s, native {n / 1e6:.2f} M, wasm/native = {w / n:.2f}")
sys.exit(0 if ok else 1)
PY
result "bench signatures under Node" $?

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
