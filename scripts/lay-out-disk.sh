#!/usr/bin/env bash
# Lays out the files of the demo and install disk in DIR: the sample drivers of both kits, the
# two programs, a stand-in for the MIDI kit's loader VELTRO.COM, the install chain (INSTALL.BAT
# runs SELSOUND.COM and the SOUNDSEL.BAT it writes, whose PART2.BAT runs SELMIDI.COM and
# MIDISEL.BAT, whose PART3.BAT ends the chain) and README.TXT, all with DOS line ends.
#
# usage: scripts/lay-out-disk.sh DIR [PROGRAMS [LOADER]]
#   DIR       where to lay out the disk (made if missing; files of the same names are replaced)
#   PROGRAMS  the directory of SELMIDI.COM and SELSOUND.COM (default: build/dos/bin)
#   LOADER    the loader stand-in VELTRO.COM, built from disk/veltro_stub.S (target
#             dos_loader_stub; default: build/dos/stub/VELTRO.COM)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
disk=$1
programs=${2:-$root/build/dos/bin}
loader=${3:-$root/build/dos/stub/VELTRO.COM}

mkdir -p "$disk"
cp -p "$root"/examples/sound/*.COM "$root"/examples/midi/*.AD? "$disk/"
cp -p "$programs/SELMIDI.COM" "$programs/SELSOUND.COM" "$disk/"
# The stand-in for the MIDI kit's loader, which MIDISEL.BAT starts: it prints one line and ends.
cp -p "$loader" "$disk/VELTRO.COM"

# The disk's text files, with DOS line ends.
write_batch() {
  local name=$1
  shift
  printf '%s\r\n' "$@" >"$disk/$name"
}
# A selector that does not end normally (the user terminated at the disk error prompt, no 386,
# not enough memory, SOUNDSEL.BAT not written) leaves no batch file to go on with, or an old
# one from an earlier run: the chain stops there instead of running it.
write_batch INSTALL.BAT '@ECHO OFF' 'ECHO Part 1: the digitized sound driver' 'SELSOUND' \
  'IF ERRORLEVEL 1 GOTO STOPPED' 'SOUNDSEL' ':STOPPED' 'ECHO The install stopped in part 1.'
write_batch PART2.BAT '@ECHO OFF' 'ECHO Part 2: the MIDI driver' 'SELMIDI' \
  'IF ERRORLEVEL 1 GOTO STOPPED' 'MIDISEL' ':STOPPED' 'ECHO The install stopped in part 2.'
write_batch PART3.BAT '@ECHO OFF' 'ECHO Part 3: the install chain is complete.'
sed 's/$/\r/' "$root/disk/README.TXT" >"$disk/README.TXT"

