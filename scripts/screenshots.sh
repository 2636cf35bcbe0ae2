#!/usr/bin/env bash
# Saves pictures of the main program for a person to look at: the service
# window and both tray menus, as BMP files in the folder given (default
# build/screenshots). Starts Trayhost.exe under Xvfb and ends it afterwards.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/build/screenshots}
build="${VX_BUILD_DIR:-$root/build/win32}"
mkdir -p "$out"
[ -x "$build/tools/vxsnap.exe" ] && [ -f "$build/bin/Trayhost.exe" ] || {
  echo "build the win32 tree first (scripts/run-suite.sh or scripts/test-all.sh)"; exit 1; }
. "$root/scripts/xvfb.sh"
unset DISPLAY
vx_start_xvfb 121 150
. "$root/scripts/wine-env.sh" "$build"
"$root/scripts/register-modules.sh" "$build" >/dev/null
# The first-run wizard would hold the start-up (and the window) up: it is
# marked as done in this prefix, as after a user's first start.
wine reg add 'HKCU\Software\Korvel\Verdanix\3' /v WelcomeInitComplete /t REG_DWORD /d 1 /f \
  >/dev/null 2>&1
wine "$build/bin/Trayhost.exe" >/dev/null 2>&1 &
trayhost_pid=$!   # the program itself: wine execs into it
# vxsnap answers the boxes of the modules this build does not have.
for i in $(seq 1 6); do sleep 2; wine "$build/tools/vxsnap.exe" window /dev/null >/dev/null 2>&1 && break; done
for what in window mainmenu safemenu; do
  wine "$build/tools/vxsnap.exe" "$what" "$(winepath -w "$out/trayhost-$what.bmp")" &&
    echo "saved $out/trayhost-$what.bmp"
done
# Only the copy started here ends; a user's own running copy is not touched.
kill "$trayhost_pid" 2>/dev/null
for i in $(seq 1 50); do kill -0 "$trayhost_pid" 2>/dev/null || break; sleep 0.1; done
kill -9 "$trayhost_pid" 2>/dev/null
wait "$trayhost_pid" 2>/dev/null
kill "$vx_xvfb_pid" 2>/dev/null
