#!/usr/bin/env bash
# Installs the Debian packages a purpose needs (test, demo, bench), when run as root and missing.
set -euo pipefail

# binutils: ld and objcopy for the DOS programs; dosbox and python3 run their tests; mtools,
# dosfstools and zip make and check the floppy images (the disk, full-disk runs) and the zip;
# libvterm-dev is the second test terminal.
packages=(cmake g++ binutils pkg-config libgtest-dev libncurses-dev tmux strace valgrind clang
  libclang-rt-dev dosbox python3 mtools dosfstools zip libvterm-dev)
case "${1:-test}" in
  bench) packages+=(dialog libbenchmark-dev) ;;
esac

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
    missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "missing packages: ${missing[*]} (run as root to install them, or install them yourself)" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get install -y -q "${missing[@]}" >/dev/null || {
  apt-get update -q >/dev/null && apt-get install -y -q "${missing[@]}" >/dev/null
}
