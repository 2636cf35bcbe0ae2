# Sourced: sets the Wine environment for the prefix inside a win32 build tree.
# Usage: . scripts/wine-env.sh BUILD_DIR
vx_build_dir=${1:?build folder}
export WINEARCH=win32
# VX_WINEPREFIX names another prefix for the same tree (the screenshots use
# one of their own, so that they never disturb a test run).
export WINEPREFIX="${VX_WINEPREFIX:-$vx_build_dir/wineprefix}"
export WINEDEBUG=-all
# VX_WINEDLLOVERRIDES adds a program's own load orders (a test that puts a
# stand-in for a system library beside itself sets "name=n", since Wine
# would take its built-in library of that name first).
export WINEDLLOVERRIDES="mscoree,mshtml=${VX_WINEDLLOVERRIDES:+;$VX_WINEDLLOVERRIDES}"
