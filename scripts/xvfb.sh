# Sourced: vx_start_xvfb FIRST LAST [wm] starts Xvfb on the first free display
# number of the range when DISPLAY is empty, exports DISPLAY and sets
# vx_xvfb_pid (empty when a display was there already). With "wm" it also
# starts a window manager (openbox) on that display; it ends with Xvfb.
#
# The tests want the window manager: without one, Wine waits up to two
# seconds for each window it hides to be withdrawn. Openbox keeps the
# positions the programs give their windows.
vx_start_xvfb() {
  vx_xvfb_pid=
  [ -n "${DISPLAY:-}" ] && return 0
  local n
  for n in $(seq "$1" "$2"); do
    [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    vx_xvfb_pid=$!
    export DISPLAY=":$n"
    break
  done
  sleep 1
  if [ "${3:-}" = wm ] && command -v openbox >/dev/null; then
    openbox </dev/null >/dev/null 2>&1 &
    sleep 1
  fi
}
