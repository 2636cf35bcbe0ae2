# Sourced: sets the Wine environment for the prefix inside a win32 build tree.
# Usage: . scripts/wine-env.sh BUILD_DIR
vx_build_dir=${1:?build folder}
export WINEARCH=win32
export WINEPREFIX="$vx_build_dir/wineprefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
