#!/usr/bin/env bash
# Serve build-web/ on localhost with the headers the page needs: the engine
# runs in threads over shared memory, which browsers allow only on a
# cross-origin isolated page (COOP same-origin + COEP require-corp).
# Usage: scripts/serve-web.sh [PORT]   (default 8015; PORT 0 picks a free one)
# Prints "serving http://127.0.0.1:PORT/" once it listens.
set -euo pipefail
site="$(cd "$(dirname "$0")/.." && pwd)/build-web"
[ -f "$site/index.html" ] || { echo "no build-web/: run scripts/build-web.sh first" >&2; exit 1; }
exec python3 - "${1:-8015}" "$site" <<'PY'
import functools
import http.server
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".js": "text/javascript", ".wasm": "application/wasm"}

    def end_headers(self):
        self.send_header("Cross-Origin-Opener-Policy", "same-origin")
        self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, format, *args):
        pass


# By path, not the working folder: a rebuild replaces the folder while this serves.
handler = functools.partial(Handler, directory=sys.argv[2])
server = http.server.ThreadingHTTPServer(("127.0.0.1", int(sys.argv[1])), handler)
print(f"serving http://127.0.0.1:{server.server_address[1]}/", flush=True)
try:
    server.serve_forever()
except KeyboardInterrupt:
    pass
PY
