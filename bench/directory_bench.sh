#!/usr/bin/env bash
# Times both selectors' scan of large directories: 1,000, 10,000 and 100,000 .COM programs
# without the signature plus 40 sound and 40 MIDI drivers, from the start to the first paint of
# the menu in an 80x25 pseudo-terminal; and, in the same run, a plain open/read/close loop over
# the same files in C++ (and in Python at 10,000). At 10,000 the names are also all in lower
# case. Then each program's peak memory with 10 entries in its directory and with 10,000; and the
# time to the first paint among 10,000 drivers of each kind (10,000 description files for
# midi_select, of which its table takes 100). Each figure is the median of ROUNDS runs.
#
#   bench/directory_bench.sh [BUILD_BIN_DIRECTORY [ROUNDS [BASELINE_BIN_DIRECTORY]]]
#                                                             (default build/bin, 9, none)
#
# With a baseline (the programs of another build, an earlier commit's say), each round also runs
# the baseline's programs on the 10,000-entry directories, and the times of this build over the
# baseline's are reported: the median of the rounds' own ratios.
#
# The scan ratio is the program's time over the loop's, the median of the rounds' own ratios.
# The time includes the program's start
# and first paint, which weigh most at 1,000 files; "scan only" takes off the time that each
# takes in a directory of only the 120 driver files.
#
# Goals: sound_select at most 1.6x the C++ loop at every size; lower case at most 1.5x upper
# case; peak memory with 10,000 entries at most 3 MiB.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=$(realpath -m "${1:-$root/build/bin}")
rounds=${2:-9}
baseline=${3:+$(realpath -m "$3")}
for program in midi_select sound_select; do
  for directory in "$bin" ${baseline:+"$baseline"}; do
    [ -x "$directory/$program" ] || {
      echo "no $directory/$program: build it first (cmake --preset default && cmake --build --preset default)" >&2
      exit 1
    }
  done
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$root/bench/compile_terminal_bench.sh" "$work/terminal_bench"
g++ -std=c++20 -O2 -o "$work/directory_loop" "$root/bench/directory_loop.cpp"
sizes=(1000 10000 100000)
make_fixture() { python3 "$root/bench/directory_bench.py" make "$work/$1" "$2" "$3" "${4:-40}"; }
for size in "${sizes[@]}"; do
  make_fixture "upper.$size" upper "$size"
done
make_fixture lower.10000 lower 10000
make_fixture drivers upper 0
make_fixture drivers.10000 upper 0 10000
make_fixture ten upper 4 2  # 4 programs, 2 sound drivers, 2 MIDI drivers (.ADD and .ADV)

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
difference() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", a - b }'; }

# One run of a program in a directory: "MILLISECONDS_TO_FIRST_PAINT PEAK_KIB" (it ends on ESC);
# the build's own, or that of the one in $3.
run_once() {
  "$work/terminal_bench" "$1" "$2" 0 0 25 -- "${3:-$bin}/$1" |
    sed -n 's/.*first paint *[0-9]* bytes *\([0-9.]*\) ms.*peak memory *\([0-9]*\) KiB.*/\1 \2/p'
}

declare -A figure
# measure DIRECTORY: in each round sound_select, midi_select and the C++ loop one after the
# other, so that a busy machine weighs on the three alike; the medians of their times, of the
# programs' peak memory, and of each program's time over the loop's in the same round.
measure() {
  local runs
  runs=$(for _ in $(seq "$rounds"); do
    echo "$(run_once sound_select "$work/$1") $(run_once midi_select "$work/$1")" \
      "$("$work/directory_loop" "$work/$1" | sed 's/.* files \([0-9.]*\) ms/\1/')"
  done)
  column() { awk -v c="$1" '{ print $c }' <<<"$runs" | median; }
  paired() { awk -v c="$1" '$5 > 0 { printf "%.4f\n", $c / $5 }' <<<"$runs" | median; }
  figure[sound_select.$1]=$(column 1) figure[sound_select.$1.peak]=$(column 2)
  figure[midi_select.$1]=$(column 3) figure[midi_select.$1.peak]=$(column 4)
  figure[loop.$1]=$(column 5)
  figure[sound_select.$1.ratio]=$(paired 1) figure[midi_select.$1.ratio]=$(paired 3)
}

# against_baseline DIRECTORY PROGRAM: in each round the program of this build, then the
# baseline's; the median of their times and of the rounds' ratios.
against_baseline() {
  local runs
  runs=$(for _ in $(seq "$rounds"); do
    echo "$(run_once "$2" "$work/$1" | cut -d' ' -f1) $(run_once "$2" "$work/$1" "$baseline" | cut -d' ' -f1)"
  done)
  figure[$2.$1.this]=$(awk '{ print $1 }' <<<"$runs" | median)
  figure[$2.$1.baseline]=$(awk '{ print $2 }' <<<"$runs" | median)
  figure[$2.$1.over_baseline]=$(awk '$2 > 0 { printf "%.4f\n", $1 / $2 }' <<<"$runs" | median)
}

for directory in drivers ten drivers.10000 lower.10000 "${sizes[@]/#/upper.}"; do
  measure "$directory"
done
compared=(midi_select:drivers.10000 sound_select:drivers.10000 midi_select:upper.10000
  sound_select:upper.10000 sound_select:lower.10000)
if [ -n "$baseline" ]; then
  for pair in "${compared[@]}"; do
    against_baseline "${pair#*:}" "${pair%:*}"
  done
fi
figure[python.upper.10000]=$(for _ in $(seq "$rounds"); do
  python3 "$root/bench/directory_bench.py" loop "$work/upper.10000" | sed 's/.* files \([0-9.]*\) ms/\1/'
done | median)

echo ".COM programs without the signature + 40 sound + 40 MIDI drivers; median of $rounds runs"
printf '%-14s %8s %12s %12s %12s %12s %17s\n' "" "programs" "program (ms)" \
  "C++ loop (ms)" "ratio" "scan only" "upper/Python loop"
for program in sound_select midi_select; do
  for size in "${sizes[@]}"; do
    took=${figure[$program.upper.$size]} loop=${figure[loop.upper.$size]}
    scan=$(difference "$took" "${figure[$program.drivers]}")
    loop_scan=$(difference "$loop" "${figure[loop.drivers]}")
    python=""
    [ "$size" = 10000 ] && python=$(ratio "$took" "${figure[python.upper.10000]}")
    printf '%-14s %8s %12s %12s %12s %12s %17s\n' $program "$size" "$took" "$loop" \
      "$(printf '%.2f' "${figure[$program.upper.$size.ratio]}")" "$(ratio "$scan" "$loop_scan")" \
      "$python"
  done
done
printf '%-14s %8s %12s\n' "Python loop" 10000 "${figure[python.upper.10000]}"
echo
echo "10,000 programs, every name in lower case"
for program in sound_select midi_select; do
  printf '%-14s %12s ms  lower/upper %s\n' $program "${figure[$program.lower.10000]}" \
    "$(ratio "${figure[$program.lower.10000]}" "${figure[$program.upper.10000]}")"
done
echo
echo "peak memory (KiB)"
printf '%-14s %12s %12s %14s\n' "" "10 entries" "120 entries" "10,120 entries"
for program in sound_select midi_select; do
  printf '%-14s %12s %12s %14s\n' $program "${figure[$program.ten.peak]}" \
    "${figure[$program.drivers.peak]}" "${figure[$program.upper.10000.peak]}"
done
echo
echo "10,000 drivers of each kind (10,000 description files), time to the first paint"
for program in sound_select midi_select; do
  printf '%-14s %12s ms\n' $program "${figure[$program.drivers.10000]}"
done
if [ -n "$baseline" ]; then
  echo
  echo "against $baseline: time to the first paint, this build over the baseline"
  printf '%-14s %-15s %12s %13s %8s\n' "" directory "this (ms)" "baseline (ms)" ratio
  for pair in "${compared[@]}"; do
    program=${pair%:*} directory=${pair#*:}
    printf '%-14s %-15s %12s %13s %8.2f\n' "$program" "$directory" "${figure[$program.$directory.this]}" \
      "${figure[$program.$directory.baseline]}" "${figure[$program.$directory.over_baseline]}"
  done
fi
