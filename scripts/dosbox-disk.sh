#!/usr/bin/env bash
# Lays out the sample install disk for the DOS programs and starts DOSBox on it, to try the
# whole install chain by hand: INSTALL.BAT runs SELSOUND.COM and the SOUNDSEL.BAT it writes,
# whose PART2.BAT runs SELMIDI.COM and MIDISEL.BAT, whose PART3.BAT ends the chain.
#
# usage: scripts/dosbox-disk.sh [DIR]    DIR: where to lay out the disk (default: a new
#                                        temporary directory); it is mounted as drive C:
#
# Builds the DOS programs in the default preset (build/dos/bin/) first. DOSBox needs a display
# for its window; without one the disk is laid out and the command to start it is printed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

"$root/scripts/install-deps.sh" test
(cd "$root" && { [ -f build/CMakeCache.txt ] || cmake --preset default >/dev/null; } &&
  cmake --build --preset default --target dos_programs >/dev/null)

disk=${1:-$(mktemp -d "${TMPDIR:-/tmp}/dos-disk.XXXXXX")}
mkdir -p "$disk"
cp -p "$root"/examples/sound/*.COM "$root"/examples/midi/*.AD? "$disk/"
cp -p "$root"/build/dos/bin/SELMIDI.COM "$root"/build/dos/bin/SELSOUND.COM "$disk/"

# The disk's batch files, with DOS line ends.
write_batch() {
  local name=$1
  shift
  printf '%s\r\n' "$@" >"$disk/$name"
}
write_batch INSTALL.BAT '@ECHO OFF' 'ECHO Part 1: the digitized sound driver' 'SELSOUND' 'SOUNDSEL'
write_batch PART2.BAT '@ECHO OFF' 'ECHO Part 2: the MIDI driver' 'SELMIDI' 'MIDISEL'
write_batch PART3.BAT '@ECHO OFF' 'ECHO Part 3: the install chain is complete.'

# A stand-in for the MIDI kit's loader, which MIDISEL.BAT starts: it prints one line and ends.
python3 - "$disk/VELTRO.COM" <<'PYTHON'
import sys
message = b"VELTRO loader stand-in: VELTRO.ADV would be loaded now.\r\n$"
code = bytes([0xBA, 0x0C, 0x01,   # mov dx, 010Ch (the message, after these 12 bytes)
              0xB4, 0x09,         # mov ah, 09h
              0xCD, 0x21,         # int 21h: print it
              0xB8, 0x00, 0x4C,   # mov ax, 4C00h
              0xCD, 0x21])        # int 21h: exit with status 0
open(sys.argv[1], "wb").write(code + message)
PYTHON

start=(dosbox -c "mount c \"$disk\"" -c "c:" -c "INSTALL")
echo "sample disk: $disk"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  "${start[@]}"
else
  echo "no display: start DOSBox where there is one with"
  printf ' %q' "${start[@]}"
  echo
fi
