#!/usr/bin/env bash
# Installs what the build and the tests need on a Debian machine.
# Idempotent and quiet: prints nothing when every package is there already.
set -euo pipefail

packages=(
  cmake ninja-build
  g++ g++-multilib clang libclang-rt-14-dev
  g++-mingw-w64-i686 libz-mingw-w64-dev mingw-w64-tools
  wine wine32:i386
  xvfb xauth x11-utils openbox
  zlib1g-dev:i386
  libssl-dev:i386 libgmp-dev:i386
  libbenchmark-dev:i386
  googletest
  python3 python3-cryptography
)

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

if ! dpkg --print-foreign-architectures | grep -qx i386; then
  "${sudo_cmd[@]}" dpkg --add-architecture i386
  need_update=1
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "installing: ${missing[*]}"
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}" >/dev/null
