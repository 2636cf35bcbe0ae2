#!/usr/bin/env bash
# Prepares the Wine prefix of a win32 build tree: a 32-bit prefix set to
# Windows XP, and one persistent wineserver for it.
#   wine-prefix.sh BUILD_DIR          create (if needed) and start the server
#   wine-prefix.sh BUILD_DIR --stop   stop the server
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:?build folder}" && pwd)
. "$here/wine-env.sh" "$build"

if [ "${2:-}" = --stop ]; then
  wineserver -k 2>/dev/null || true
  exit 0
fi

mkdir -p "$WINEPREFIX"
if [ ! -f "$WINEPREFIX/.vx-ready" ]; then
  wineboot -i >"$build/wineboot.log" 2>&1 || true
  wineserver -w
  wine winecfg -v winxp >>"$build/wineboot.log" 2>&1
  wineserver -w
  touch "$WINEPREFIX/.vx-ready"
fi
# One server for the whole run, detached, so each test process starts fast.
setsid wineserver -p </dev/null >"$build/wineserver.log" 2>&1 &
# Start Wine's own system processes now, detached from every pipe: started by
# the first test instead, they would hold its output pipe open.
setsid wine cmd.exe /c exit </dev/null >>"$build/wineserver.log" 2>&1
echo "wine prefix ready: $WINEPREFIX"
