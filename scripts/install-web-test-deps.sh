#!/usr/bin/env bash
# Install what the browser test needs: Debian's chromium, and playwright-core
# from npm into web/test/node_modules as pinned by web/test/package-lock.json.
# playwright-core never downloads a browser; the test starts /usr/bin/chromium.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --no-install-recommends chromium
command -v npm >/dev/null || scripts/install-deps.sh --no-install-recommends nodejs npm
export PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1
if ! node -e "require('./web/test/node_modules/playwright-core')" 2>/dev/null; then
  npm ci --prefix web/test --no-audit --no-fund
fi
