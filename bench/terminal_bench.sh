#!/usr/bin/env bash
# Runs the real midi_select and, in the same run, `dialog --menu` and `whiptail --menu` on 40
# drivers in an 80x25 pseudo-terminal (UTF-8) for each terminal type of the painter's table
# (xterm-256color, linux, screen, tmux-256color, vt100, vt220, ansi, rxvt-unicode-256color), in the
# C locale too where the entry has the PC character set (linux, ansi), then all again at 80x24 on
# xterm-256color, the size most terminals open at (midi_select leaves out a repeated row of its
# screen there). It reports bytes sent for the first paint, per bar move and per scroll, for the 39
# Downs that walk the list from its top to its end pressed one at a time ("walk") and typed ahead
# in one write ("ahead"), and for ESC (the give-back to the shell), the time from a lone ESC to the
# exit, the time to the first paint and the peak memory of each. For midi_select a second line
# gives each byte figure beside the least the entry needs for the same change (bench/least_bytes.h)
# and their ratio; each least is replayed in libvterm to the program's screen ("NOT CHECKED" when
# one was not). Argument: the midi_select to run (default build/bin/midi_select); TERMS
# (environment) narrows the table; LEAST_DEBUG=1 prints each step's bytes and the least's.
#
# Goals for midi_select: every byte figure within 5% of its least, ESC below dialog's and
# whiptail's; bar move <= 130 bytes, scroll <= 215 on xterm-256color, 39 Downs typed ahead
# <= 1,200, ESC to exit < 50 ms, peak memory < 3 MiB.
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
"$root/bench/compile_terminal_bench.sh" "$work/terminal_bench"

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

terms=(${TERMS:-xterm-256color linux screen tmux-256color vt100 vt220 ansi rxvt-unicode-256color})
echo "40 drivers; 6 bar moves and 6 scrolls (dialog and whiptail: 12 and 6), 39 Downs in all, then ESC"
echo "midi_select's second line: each figure in bytes, the least the entry needs for it, the ratio"
run_all() {  # TERM ROWS LOCALE
  # midi_select: the bar moves down to the middle row (6 moves), then the list scrolls.
  "$work/terminal_bench" --least "midi_select $1 80x$2 $3" "$work/drivers" 6 6 "$2" "$1" 39 "$3" \
    -- "$midi_select"
  # dialog and whiptail: the bar moves down to the last of their 13 rows (12 moves), then the
  # list scrolls.
  "$work/terminal_bench" "dialog $1 80x$2 $3" "$work/drivers" 12 6 "$2" "$1" 39 "$3" -- \
    dialog --menu "Choose the MIDI driver" 20 52 13 "${items[@]}"
  if command -v whiptail >/dev/null; then
    "$work/terminal_bench" "whiptail $1 80x$2 $3" "$work/drivers" 12 6 "$2" "$1" 39 "$3" -- \
      whiptail --menu "Choose the MIDI driver" 20 52 13 "${items[@]}"
  fi
}
for term in "${terms[@]}"; do
  run_all "$term" 25 C.UTF-8
  # Where the entry has the PC set, the C locale draws with it.
  if [ -n "$(tput -T "$term" smpch 2>/dev/null)" ]; then run_all "$term" 25 C; fi
done
run_all xterm-256color 24 C.UTF-8
