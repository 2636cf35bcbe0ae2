#!/usr/bin/env bash
# Runs a Windows program of the win32 tree under Wine, in the tree's prefix.
# The build folder is found from the program's path (VX_BUILD_DIR overrides).
set -euo pipefail
prog=$1; shift
if [ -z "${VX_BUILD_DIR:-}" ]; then
  d=$(cd "$(dirname "$prog")" && pwd)
  while [ "$d" != / ] && [ ! -f "$d/CMakeCache.txt" ]; do d=$(dirname "$d"); done
  VX_BUILD_DIR=$d
fi
. "$(dirname "$0")/wine-env.sh" "$VX_BUILD_DIR"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  "$(dirname "$0")/wine-prefix.sh" "$VX_BUILD_DIR" >/dev/null
fi
exec wine "$prog" "$@"
