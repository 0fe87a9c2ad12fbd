#!/usr/bin/env bash
# Runs one browser test file: installs the pinned npm packages when they are missing, then
# runs the file with node's test runner. Usage: run.sh FILE RELAY HEADSET
set -euo pipefail
file="$1"
export GALLEY_RELAY_BIN="$(realpath "$2")" GALLEY_HEADSET_BIN="$(realpath "$3")"
cd "$(dirname "$0")"
if [[ ! -d node_modules/playwright-core ]]; then
  # The lock file pins every package; nothing downloads a browser (Debian's chromium is used).
  PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund
fi
exec node --test "$file"
