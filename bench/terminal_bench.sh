#!/usr/bin/env bash
# Runs the real midi_select and, in the same run, `dialog --menu` on 40 drivers in an 80x25
# pseudo-terminal (TERM=xterm-256color, UTF-8), then both again at 80x24, the size most terminals
# open at (midi_select leaves out a repeated row of its screen there), and reports bytes sent for
# the first paint, per bar move and per scroll, the time from a lone ESC to the exit, the time to
# the first paint and the peak memory of each. Argument: the midi_select to run (default
# build/bin/midi_select).
#
# Goals for midi_select: bar move <= 130 bytes, scroll <= 480, first paint <= 3,500,
# ESC to exit < 50 ms, peak memory < 3 MiB.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
midi_select=$(realpath -m "${1:-$root/build/bin/midi_select}")
[ -x "$midi_select" ] || {
  echo "no $midi_select: build it first (cmake --preset default && cmake --build --preset default)" >&2
  exit 1
}
command -v dialog >/dev/null || { echo "dialog is missing: scripts/install-deps.sh bench" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
g++ -std=c++20 -O2 -o "$work/terminal_bench" "$root/bench/terminal_bench.cpp" -lutil

# 40 made-up drivers: each description file's first line is the description.
makers=(Ambergrove Brightwave Corvid Driftwood Emberline Foxglove Granite Halcyon Ironbark Juniper)
models=("Music Synthesizer" "FM Card (OPL2 Mode)" "Wavetable 32 with Daughterboard" "MPU-401 Port 330h")
mkdir "$work/drivers"
items=()
for i in $(seq 0 39); do
  description="${makers[$((i % 10))]} ${models[$((i / 10))]}"
  name=$(printf 'DRV%05d' "$i")
  printf '%s\r\n' "$description" >"$work/drivers/$name.ADD"
  printf 'driver %d' "$i" >"$work/drivers/$name.ADV"
  items+=("$name" "$description")
done

echo "40 drivers, TERM=xterm-256color; 6 bar moves and 6 scrolls (dialog: 12 and 6), then ESC"
for rows in 25 24; do
  # midi_select: the bar moves down to the middle row (6 moves), then the list scrolls.
  "$work/terminal_bench" "midi_select 80x$rows" "$work/drivers" 6 6 "$rows" -- "$midi_select"
  # dialog: the bar moves down to the last of its 13 rows (12 moves), then the list scrolls.
  "$work/terminal_bench" "dialog 80x$rows" "$work/drivers" 12 6 "$rows" -- \
    dialog --menu "Choose the MIDI driver" 20 52 13 "${items[@]}"
done
