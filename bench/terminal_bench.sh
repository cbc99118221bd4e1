#!/usr/bin/env bash
# Runs the real midi_select and, in the same run, `dialog --menu` on 40 drivers in an 80x25
# pseudo-terminal (UTF-8) for each terminal type of the painter's table (xterm-256color, linux,
# screen, vt100, vt220, ansi), then both again at 80x24 on xterm-256color, the size most terminals
# open at (midi_select leaves out a repeated row of its screen there). It reports bytes sent for
# the first paint, per bar move and per scroll, for the 39 Downs that walk the list from its top to
# its end pressed one at a time ("walk") and typed ahead in one write ("ahead"), the time from a
# lone ESC to the exit, the time to the first paint and the peak memory of each. Argument: the
# midi_select to run (default build/bin/midi_select); TERMS (environment) narrows the table.
#
# Goals for midi_select: bar move <= 130 bytes, scroll <= 215 on xterm-256color, first paint
# <= 2,100 on vt100 and vt220, the walk on ansi at most 10% over xterm-256color's, 39 Downs typed
# ahead <= 1,200, ESC to exit < 50 ms, peak memory < 3 MiB.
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

terms=(${TERMS:-xterm-256color linux screen vt100 vt220 ansi})
echo "40 drivers; 6 bar moves and 6 scrolls (dialog: 12 and 6), 39 Downs in all, then ESC"
run_both() {  # TERM ROWS
  # midi_select: the bar moves down to the middle row (6 moves), then the list scrolls.
  "$work/terminal_bench" "midi_select $1 80x$2" "$work/drivers" 6 6 "$2" "$1" 39 -- "$midi_select"
  # dialog: the bar moves down to the last of its 13 rows (12 moves), then the list scrolls.
  "$work/terminal_bench" "dialog $1 80x$2" "$work/drivers" 12 6 "$2" "$1" 39 -- \
    dialog --menu "Choose the MIDI driver" 20 52 13 "${items[@]}"
}
for term in "${terms[@]}"; do
  run_both "$term" 25
done
run_both xterm-256color 24
