#!/usr/bin/env bash
# Starts the Windows engine named by MORVIK_WINE_ENGINE under Wine; the
# end-to-end tests run it in place of the native engine.
exec "$(dirname "$0")/wine-run.sh" "${MORVIK_WINE_ENGINE:?set MORVIK_WINE_ENGINE to a morvik .exe}" "$@"
