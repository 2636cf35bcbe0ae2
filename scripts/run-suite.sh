#!/usr/bin/env bash
# Installs what is missing, builds the win32 tree, prepares the Wine prefix and
# starts the suite (under Xvfb when there is no display).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
build="$root/build/win32"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" >/dev/null
ninja -C "$build" >/dev/null
"$root/scripts/wine-prefix.sh" "$build"
"$root/scripts/register-modules.sh" "$build"
# A display: the user's, or a virtual one for as long as the suite runs.
. "$root/scripts/xvfb.sh"
vx_start_xvfb 91 120
[ -n "$vx_xvfb_pid" ] && echo "Running under Xvfb on $DISPLAY (no display was set)."
trap '[ -n "$vx_xvfb_pid" ] && kill "$vx_xvfb_pid" 2>/dev/null' EXIT
. "$root/scripts/wine-env.sh" "$build"
echo "Starting Trayhost.exe; it ends with its Exit command."
wine "$build/bin/Trayhost.exe" "$@"
