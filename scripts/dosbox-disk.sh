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
# Builds the DOS programs (and with --image their disk) in the default preset first. DOSBox
# needs a display for its window; without one the command to start it is printed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

targets=(dos_programs dos_loader_stub)
if [ "${1:-}" = --image ]; then
  targets=(dos_disk)
  shift
fi
"$root/scripts/install-deps.sh" test
(cd "$root" && { [ -f build/CMakeCache.txt ] || cmake --preset default >/dev/null; } &&
  cmake --build --preset default --target "${targets[@]}" >/dev/null)

disk=${1:-$(mktemp -d "${TMPDIR:-/tmp}/dos-disk.XXXXXX")}
mkdir -p "$disk"
disk=$(cd "$disk" && pwd)  # DOSBox resolves the mount from its own directory
if [ "${targets[0]}" = dos_disk ]; then
  # The chain writes its choices into the image: a copy keeps the built one as it was made.
  image="$disk/DEMODISK.IMG"
  cp "$root/build/dos/DEMODISK.IMG" "$image"
  echo "floppy image: $image"
  start=(dosbox -c "imgmount a \"$image\" -t floppy" -c "a:" -c "INSTALL")
else
  "$root/scripts/lay-out-disk.sh" "$disk"
  echo "sample disk: $disk"
  start=(dosbox -c "mount c \"$disk\"" -c "c:" -c "INSTALL")
fi

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  "${start[@]}"
else
  echo "no display: start DOSBox where there is one with"
  printf ' %q' "${start[@]}"
  echo
fi
