#!/usr/bin/env bash
# Registers every module library of a win32 build tree in its Wine prefix
# with the system's registration tool.
#   register-modules.sh BUILD_DIR [--unregister]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:?build folder}" && pwd)
. "$here/wine-env.sh" "$build"
flag=/s
[ "${2:-}" = --unregister ] && flag="/s /u"
status=0
shopt -s nullglob
for dll in "$build"/bin/*.dll; do
  # Only the COM servers: libraries such as the keyboard hook have no
  # registration entry.
  exports=$(i686-w64-mingw32-objdump -p "$dll" 2>/dev/null || true)
  case "$exports" in *DllRegisterServer*) ;; *) continue ;; esac
  # shellcheck disable=SC2086
  if ! wine regsvr32 $flag "$(winepath -w "$dll" 2>/dev/null)" </dev/null >/dev/null 2>&1; then
    echo "regsvr32 failed for $(basename "$dll")"
    status=1
  fi
done
exit $status
