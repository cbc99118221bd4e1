#!/usr/bin/env bash
# Packs a laid-out demo and install disk (scripts/lay-out-disk.sh) as DOS users get it: a
# 1.44 MB FAT12 floppy image of every file, and a zip of the two programs and README.TXT.
# Needs mtools and zip; no root and no loop mount.
#
# usage: scripts/pack-dos-disk.sh LAYOUT IMAGE ZIP
set -euo pipefail
layout=$1
image=$2
zip=$3

# A fixed volume serial number, so that a build of the same files gives the same image.
rm -f "$image"
mformat -C -i "$image" -f 1440 -v DEMODISK -N 0D15C516 ::
(cd "$layout" && mcopy -i "$image" -m -o ./* ::)

# -k: DOS names and attributes only (PKUNZIP sees no Unix modes); -X -D: no extra fields and no
# directory entries.
rm -f "$zip"
(cd "$layout" && zip -q -9 -k -X -D "$zip" SELMIDI.COM SELSOUND.COM README.TXT)
