#!/usr/bin/env bash
# Installs the Debian packages that the given purposes need, those that are missing.
#
# usage: scripts/install-deps.sh PURPOSE...
#   build  the two programs and their manual pages (the CMake preset `programs`)
#   demo   ./demo.sh: the build's packages, nothing more
#   test   ./test.sh's builds and tests: the development presets, the clang build, DOSBox, the
#          package check
#   fuzz   scripts/fuzz.sh: clang++ with libFuzzer
#   bench  the benchmarks in bench/
# Every purpose includes build.
#
# Run as root, it installs what is missing with apt-get. Anyone else is told what is missing and
# how to install it, and the script still exits 0, so that its caller goes on with what it can
# do: each optional part of the callers says so itself when its tool is missing.
# Exit status: 0 done (or only told), 1 apt-get failed, 2 unknown purpose.
set -euo pipefail

# What each purpose needs: one line per package, "purpose package  what needs it".
needs='
build cmake            configures the build
build make             the build tool CMake drives
build g++              the C++ compiler
build pkg-config       finds the terminfo library
build libncurses-dev   the terminfo headers and library (ncursesw)
test  libgtest-dev     the tests
test  tmux             the tests that drive the real programs in a terminal
test  python3          the DOSBox harness and its tests
test  binutils         ld and objcopy for the DOS programs and the DOSBox tools
test  clang            the clang-release build
test  valgrind         the programs under memcheck
test  strace           what the programs change, seen through strace
test  dosbox           the DOS programs run headless
test  qemu-system-x86  the DOS programs on FreeDOS and Enhanced DR-DOS (qemu-system-i386)
test  mtools           the floppy images: the disk and the full-disk runs
test  dosfstools       checks the disk image (fsck.fat)
test  zip              the zip of the DOS programs
test  libvterm-dev     the second terminal of the painter and program tests
test  groff-base       the manual pages format without warnings
test  lintian          the package check
fuzz  clang            the fuzz targets
fuzz  libclang-rt-dev  libFuzzer and the sanitizers of clang
bench dialog           the terminal benchmark compares with dialog --menu
'
purposes=" build demo test fuzz bench "

usage() {
  echo "usage: $0 PURPOSE...    (purposes:${purposes% })" >&2
  exit 2
}
(($#)) || usage
wanted=" build "
for purpose in "$@"; do
  [[ "$purposes" == *" $purpose "* ]] || usage
  wanted+="$purpose "
done
packages=()
while read -r purpose package _; do
  if [[ -n "$purpose" && "$wanted" == *" $purpose "* && " ${packages[*]-} " != *" $package "* ]]
  then
    packages+=("$package")
  fi
done <<<"$needs"

if ! command -v dpkg-query >/dev/null; then
  echo "install-deps.sh: not a Debian system; install the equivalents of: ${packages[*]}" >&2
  exit 0
fi
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
    missing+=("$package")
done
((${#missing[@]})) || exit 0

if [ "$(id -u)" -ne 0 ]; then
  {
    echo "install-deps.sh: missing for $*: ${missing[*]}"
    echo "  install them with:  sudo apt-get install ${missing[*]}"
    echo "  or:                 sudo $0 $*"
    echo "  going on with what can be done without them"
  } >&2
  exit 0
fi
echo "install-deps.sh: installing ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
install_missing() { apt-get install -y -q --no-install-recommends "${missing[@]}" >/dev/null; }
install_missing || { apt-get update -q >/dev/null && install_missing; } || {
  echo "install-deps.sh: apt-get could not install ${missing[*]}" >&2
  exit 1
}
