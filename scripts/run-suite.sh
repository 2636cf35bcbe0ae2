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
if [ ! -f "$build/bin/Trayhost.exe" ]; then
  echo "The main program (Trayhost.exe) is not built yet: the win32 tree and its Wine prefix are ready in $build."
  exit 0
fi
