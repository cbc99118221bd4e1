#!/usr/bin/env bash
# Installs the Debian packages that the given purposes need, those that are missing.
#
# usage: scripts/install-deps.sh PURPOSE...
#   build  the two programs and their manual pages (the CMake preset `programs`)
#   demo   ./demo.sh: the build's packages, nothing more
#   dos    the DOS programs, their disk image and zip, over the preset `programs`; DOSBox to
#          try the disk (scripts/dosbox-disk.sh)
#   package  the Debian package (cpack, scripts/check-package.sh)
#   test   ./test.sh's builds and tests: the development presets, the DOS build, the tests
#   fuzz   scripts/fuzz.sh: clang++ with libFuzzer
#   bench  the benchmarks in bench/
# Every purpose includes build.
#
# Each package of a purpose is required (nothing of the purpose works without it) or optional
# (a part is skipped without it, and says so). Run as root, the script installs every missing
# package with apt-get, without the packages they only recommend. Anyone else gets the one
# apt-get line that installs the same: with sudo where sudo is installed, else to be run as root;
# the script then fails when a required package is missing, so that its caller stops before it
# builds, and exits 0 when only optional ones are.
# Exit status: 0 done, or only optional packages missing; 1 a required package is missing (not
# root) or apt-get could not install one; 2 unknown purpose.
set -euo pipefail

# What each purpose needs, one package a line: "purpose required|optional package  what needs
# it". A package may be required for one purpose and optional for another.
needs='
build required cmake            configures the build
build required make             the build tool CMake drives
build required g++              the C++ compiler
build required pkg-config       finds the terminfo library
build required libncurses-dev   the terminfo headers and library (ncursesw)
dos   required binutils         ld and objcopy for the DOS programs
dos   optional mtools           the disk image DEMODISK.IMG
dos   optional zip              the zip DRVSEL.ZIP
dos   optional dosbox           scripts/dosbox-disk.sh: the sample disk in DOSBox
package required dpkg-dev       dpkg-shlibdeps: versioned dependencies of the package
package optional lintian        the package check
package optional groff-base     the format check of the manual pages
test  required libgtest-dev     the tests (GoogleTest)
test  required python3          the DOS build tests, the DOSBox harness and its tests
test  required binutils         ld and objcopy for the DOS programs and the DOSBox tools
test  optional tmux             the tests that drive the real programs in a terminal
test  optional clang            the clang-release build
test  optional libclang-rt-dev  the brief fuzz run (libFuzzer and the sanitizers of clang)
test  optional valgrind         the programs under memcheck
test  optional strace           what the programs change, seen through strace
test  optional dosbox           the DOS programs run headless
test  optional mtools           the floppy images: the disk and the full-disk runs
test  optional dosfstools       checks the disk image (fsck.fat)
test  optional zip              the zip of the DOS programs
test  optional libvterm-dev     the second terminal of the painter and program tests
test  optional groff-base       the manual pages format without warnings
test  optional lintian          the package check
test  optional dpkg-dev         versioned dependencies of the package (dpkg-shlibdeps)
test  optional qemu-system-x86  the DOS programs on DOS kernels in QEMU, the Linux console tests
test  optional busybox-static   the small Linux system that the Linux console tests boot in QEMU
fuzz  required clang            the fuzz targets
fuzz  required libclang-rt-dev  libFuzzer and the sanitizers of clang
bench required libvterm-dev     the terminal benchmark replays the least bytes in libvterm
bench optional dialog           the terminal benchmark compares with dialog --menu
bench optional whiptail         the terminal benchmark compares with whiptail --menu
'
purposes=" build demo dos package test fuzz bench "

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

# The packages of the wanted purposes, each once; required wins over optional.
packages=()
declare -A required=() what=()
while read -r purpose need package reason; do
  [[ -n "$purpose" && "$wanted" == *" $purpose "* ]] || continue
  [[ -v "what[$package]" ]] || packages+=("$package")
  what[$package]=$reason
  [ "$need" = required ] && required[$package]=1
done <<<"$needs"

if ! command -v dpkg-query >/dev/null; then
  echo "install-deps.sh: not a Debian system; install the equivalents of: ${packages[*]}" >&2
  exit 0
fi
missing=()
missing_required=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" &&
    continue
  missing+=("$package")
  [[ -v "required[$package]" ]] && missing_required+=("$package")
done
((${#missing[@]})) || exit 0

# What is installed: the packages asked for and what they depend on, not what they recommend.
install_line="apt-get install --no-install-recommends ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
  {
    echo "install-deps.sh: missing for $*:"
    for package in "${missing[@]}"; do
      need=optional
      [[ -v "required[$package]" ]] && need=required
      printf '  %-16s %-8s %s\n' "$package" "$need" "${what[$package]}"
    done
    if command -v sudo >/dev/null; then
      echo "install them with:"
      echo "  sudo $install_line"
    else
      echo "install them as root with:"
      echo "  $install_line"
    fi
    if ((${#missing_required[@]})); then
      echo "install-deps.sh: stopping: ${missing_required[*]} required"
    else
      echo "install-deps.sh: going on; the parts that need the optional packages are skipped"
    fi
  } >&2
  ((${#missing_required[@]})) && exit 1
  exit 0
fi
echo "install-deps.sh: installing ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
# apt_install PACKAGE...: apt-get install, once more after refreshing the package lists.
apt_install() {
  local install=(apt-get install -y -q --no-install-recommends "$@")
  "${install[@]}" >/dev/null || { apt-get update -q >/dev/null && "${install[@]}" >/dev/null; }
}
apt_install "${missing[@]}" && exit 0
# An optional package that this release of Debian lacks must not hold back the required ones.
if ((${#missing_required[@]})) && ! apt_install "${missing_required[@]}"; then
  echo "install-deps.sh: apt-get could not install ${missing_required[*]}" >&2
  exit 1
fi
echo "install-deps.sh: apt-get could not install all of ${missing[*]}; going on, the parts" \
  "that need the optional packages are skipped" >&2
