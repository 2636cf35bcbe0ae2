#!/usr/bin/env bash
# Installs what is missing, builds every tree from scratch, runs every test of
# each, runs each fuzz target for a bounded time with its seed corpus, and
# ends with CTest's summary for each tree.
#
#   VX_FUZZ_SECONDS  seconds per fuzz target (default 20)
#   VX_JOBS          parallel build and test jobs (default: all cores)
#   VX_BUILD_ROOT    where the trees are built (default: build/)
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=${VX_JOBS:-$(nproc)}
fuzz_seconds=${VX_FUZZ_SECONDS:-20}

"$root/scripts/install-deps.sh" || { echo "installing the build packages failed"; exit 1; }

build="${VX_BUILD_ROOT:-$root/build}"
declare -A tree_flags=(
  [win32]="-DCMAKE_TOOLCHAIN_FILE=$root/cmake/mingw-i686.cmake"
  [host-gcc]="-DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++"
  [host-clang]="-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DVX_FUZZ=ON"
)
trees=(win32 host-gcc host-clang)

mkdir -p "$build"
status=0
for t in "${trees[@]}"; do
  rm -rf "$build/$t"
  echo "== configuring and building $t"
  # shellcheck disable=SC2086
  if ! cmake -S "$root" -B "$build/$t" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
       ${tree_flags[$t]} >"$build/$t.configure.log" 2>&1; then
    cat "$build/$t.configure.log"; echo "configure of $t failed"; exit 1
  fi
  if ! ninja -C "$build/$t" -j "$jobs" >"$build/$t.build.log" 2>&1; then
    grep -E 'error|FAILED' "$build/$t.build.log" | head -50; echo "build of $t failed"; exit 1
  fi
done

# A display for the tests that open windows, and the Wine prefix.
. "$root/scripts/xvfb.sh"
vx_start_xvfb 91 120 wm
xvfb_pid=$vx_xvfb_pid
"$root/scripts/wine-prefix.sh" "$build/win32" || { echo "the Wine prefix could not be made"; exit 1; }
cleanup() {
  "$root/scripts/wine-prefix.sh" "$build/win32" --stop >/dev/null 2>&1
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
}
trap cleanup EXIT

declare -A summary
for t in "${trees[@]}"; do
  echo "== testing $t"
  log="$build/$t.test.log"
  (cd "$build/$t" && ctest -j "$jobs" --output-on-failure --timeout 150) >"$log" 2>&1
  rc=$?
  if [ $rc -ne 0 ]; then
    status=1
    grep -v -E '^ *[0-9]+/[0-9]+ Test +#[0-9]+: .* +Passed' "$log" | tail -80
  fi
  summary[$t]=$(grep -E '^[0-9]+% tests passed|^Total Test time' "$log")
done

echo "== fuzzing ($fuzz_seconds s per target)"
for f in "$build"/host-clang/fuzz/fuzz_*; do
  [ -x "$f" ] || continue
  name=$(basename "$f"); name=${name#fuzz_}
  work=$(mktemp -d)
  cp -r "$root/fuzz/corpus/$name/." "$work/" 2>/dev/null
  if "$f" -max_total_time="$fuzz_seconds" -rss_limit_mb=2048 -max_len=65536 \
       -artifact_prefix="$build/fuzz-$name-" "$work" >"$build/fuzz-$name.log" 2>&1; then
    echo "fuzz $name: $(grep -E '^Done [0-9]+ runs' "$build/fuzz-$name.log")"
  else
    status=1
    echo "fuzz $name FAILED"; tail -40 "$build/fuzz-$name.log"
  fi
  rm -rf "$work"
done

echo "== summary"
for t in "${trees[@]}"; do
  echo "$t:"
  echo "${summary[$t]}"
done
exit $status
