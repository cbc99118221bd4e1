#!/usr/bin/env bash
# Starts DOSBox on the sample install disk, to try the whole install chain by hand: INSTALL.BAT
# runs SELSOUND.COM and the SOUNDSEL.BAT it writes, whose PART2.BAT runs SELMIDI.COM and
# MIDISEL.BAT, whose PART3.BAT ends the chain.
#
# usage: scripts/dosbox-disk.sh [DIR]          lays out the disk in DIR (default: a new
#                                              temporary directory), mounted as drive C:
#        scripts/dosbox-disk.sh --image [DIR]  copies the floppy image DEMODISK.IMG into DIR
#                                              and mounts the copy as drive A:
#
# Needs what the DOS programs need (scripts/install-deps.sh dos, which it runs first) and DOSBox.
# Builds the DOS programs (and with --image their disk) over the preset `programs`, in its tree
# build-programs/ (turning SELECTOR_BUILD_DOS on there); BUILD_DIR=<dir> builds in another
# tree instead, e.g. BUILD_DIR=build for the development one. DOSBox needs a display for its
# window; without one the command to start it is printed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

targets=(dos_programs dos_loader_stub)
if [ "${1:-}" = --image ]; then
  targets=(dos_disk)
  shift
fi
"$root/scripts/install-deps.sh" dos || {
  echo "dosbox-disk.sh: nothing was built: install the required packages above first" >&2
  exit 1
}
if [ "${targets[0]}" = dos_disk ]; then
  for tool in mformat mcopy zip; do
    command -v "$tool" >/dev/null && continue
    echo "dosbox-disk.sh: the disk image needs mtools and zip (scripts/install-deps.sh dos)" >&2
    exit 1
  done
fi

build=$(realpath -m "${BUILD_DIR:-$root/build-programs}")
# A tree of the DOS programs: configured if new, the DOS build turned on if it was off.
if [ ! -f "$build/CMakeCache.txt" ] && [ "$build" = "$root/build-programs" ]; then
  (cd "$root" && cmake --preset programs -DSELECTOR_BUILD_DOS=ON >/dev/null)
elif ! grep -qx 'SELECTOR_BUILD_DOS:BOOL=ON' "$build/CMakeCache.txt" 2>/dev/null; then
  cmake -S "$root" -B "$build" -DSELECTOR_BUILD_DOS=ON >/dev/null
fi
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}" >/dev/null

disk=${1:-$(mktemp -d "${TMPDIR:-/tmp}/dos-disk.XXXXXX")}
mkdir -p "$disk"
disk=$(cd "$disk" && pwd)  # DOSBox resolves the mount from its own directory
if [ "${targets[0]}" = dos_disk ]; then
  # The chain writes its choices into the image: a copy keeps the built one as it was made.
  image="$disk/DEMODISK.IMG"
  cp "$build/dos/DEMODISK.IMG" "$image"
  echo "floppy image: $image"
  start=(dosbox -c "imgmount a \"$image\" -t floppy" -c "a:" -c "INSTALL")
else
  "$root/scripts/lay-out-disk.sh" "$disk" "$build/dos/bin" "$build/dos/stub/VELTRO.COM"
  echo "sample disk: $disk"
  start=(dosbox -c "mount c \"$disk\"" -c "c:" -c "INSTALL")
fi

display=${DISPLAY:-}${WAYLAND_DISPLAY:-}
if [ -n "$display" ] && command -v dosbox >/dev/null; then
  exec "${start[@]}"
fi
if [ -z "$display" ]; then
  echo "no display: start DOSBox where there is one with"
else
  echo "dosbox-disk.sh: DOSBox is not installed (scripts/install-deps.sh dos installs it);" \
    "start it, once it is, with" >&2
fi
printf ' %q' "${start[@]}"
echo
[ -z "$display" ]  # status 1 where DOSBox was missing, 0 where only the display was
