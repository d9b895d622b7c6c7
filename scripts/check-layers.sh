#!/usr/bin/env bash
# The build enforces the layer order through include paths; this catches the
# one way around it, a relative include that climbs out of a layer folder.
set -euo pipefail
cd "$(dirname "$0")/.."
if grep -rnE '#include "\.\./' src; then
  echo "layers: include layer headers by their layer path, not through ../" >&2
  exit 1
fi
echo "layers: no relative includes across layer folders"
