#!/usr/bin/env bash
# Times both selectors' scan of a large directory: 10,000 .COM programs without the signature
# plus 40 sound and 40 MIDI drivers, once with every name in upper case and once in lower case,
# from the start to the first paint of the menu in an 80x25 pseudo-terminal; and, in the same
# run, a plain open/read/close loop over the same files, in C++ and in Python. Each figure is the
# median of ROUNDS runs.
#
#   bench/directory_bench.sh [BUILD_BIN_DIRECTORY [ROUNDS]]   (default build/bin, 5)
#
# Goals: lower case at most 1.5x upper case; upper case at most 2x the plain loop.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=$(realpath -m "${1:-$root/build/bin}")
rounds=${2:-5}
for program in midi_select sound_select; do
  [ -x "$bin/$program" ] || {
    echo "no $bin/$program: build it first (cmake --preset default && cmake --build --preset default)" >&2
    exit 1
  }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
g++ -std=c++20 -O2 -o "$work/terminal_bench" "$root/bench/terminal_bench.cpp" -lutil
g++ -std=c++20 -O2 -o "$work/directory_loop" "$root/bench/directory_loop.cpp"
for case in upper lower; do
  python3 "$root/bench/directory_bench.py" make "$work/$case" "$case"
done

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# Milliseconds to the first paint of one run (the program ends at once on ESC).
first_paint_ms() {
  "$work/terminal_bench" "$1" "$2" 0 0 25 -- "$bin/$1" |
    sed -n 's/.*first paint *[0-9]* bytes *\([0-9.]*\) ms.*/\1/p'
}

declare -A figure
for case in upper lower; do
  for program in sound_select midi_select; do
    figure[$program.$case]=$(for _ in $(seq "$rounds"); do first_paint_ms $program "$work/$case"; done | median)
  done
  figure[loop.$case]=$(for _ in $(seq "$rounds"); do
    "$work/directory_loop" "$work/$case" | sed 's/.* files \([0-9.]*\) ms/\1/'
  done | median)
  figure[python.$case]=$(for _ in $(seq "$rounds"); do
    python3 "$root/bench/directory_bench.py" loop "$work/$case" | sed 's/.* files \([0-9.]*\) ms/\1/'
  done | median)
done

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

echo "10,000 .COM files without the signature + 40 sound + 40 MIDI drivers; median of $rounds runs"
printf '%-20s %11s %11s %12s %14s %16s\n' "" "upper (ms)" "lower (ms)" "lower/upper" \
  "upper/C++ loop" "upper/Python loop"
for program in sound_select midi_select; do
  upper=${figure[$program.upper]} lower=${figure[$program.lower]}
  printf '%-20s %11s %11s %12s %14s %16s\n' $program "$upper" "$lower" "$(ratio "$lower" "$upper")" \
    "$(ratio "$upper" "${figure[loop.upper]}")" "$(ratio "$upper" "${figure[python.upper]}")"
done
printf '%-20s %11s %11s\n' "plain loop (C++)" "${figure[loop.upper]}" "${figure[loop.lower]}"
printf '%-20s %11s %11s\n' "plain loop (Python)" "${figure[python.upper]}" "${figure[python.lower]}"
