#!/usr/bin/env bash
# Builds the fuzz targets of fuzz/ (clang++ with libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) in build-fuzz/ and runs each one on its seed corpus in turn.
#
#   scripts/fuzz.sh                 every target for 5 seconds
#   scripts/fuzz.sh --brief         every target for 3 seconds, one line each (./test.sh runs this)
#   scripts/fuzz.sh --long 600      every target for 600 seconds
#   scripts/fuzz.sh --seconds 30 console_fuzz key_decoder_fuzz
#
# The seeds in fuzz/corpus/<target>/ are only read; what a run adds to them is kept in
# build-fuzz/corpus/<target>/ and read again by the next run. An input that breaks a target is
# left in build-fuzz/artifacts/<target>/, its report in build-fuzz/logs/<target>.log, and the
# script fails; `build-fuzz/<target> <input>` replays it. Without clang++ and libFuzzer the
# brief run is skipped with a line that says so (status 0), any other run fails. Warnings are
# errors here, as in the development presets.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

seconds=5
brief=0
seed=()
targets=()
while (($#)); do
  case "$1" in
    --brief) brief=1 seconds=3 seed=(-seed=1) ;;  # the same mutations on every run
    --long) seconds=${2:?--long needs a number of seconds}; shift ;;
    --seconds) seconds=${2:?--seconds needs a number}; shift ;;
    -h|--help) sed -n '2,/^set /p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
    -*) echo "fuzz.sh: unknown option $1" >&2; exit 2 ;;
    *) targets+=("$1") ;;
  esac
  shift
done
all_targets=(midi_description_fuzz sound_header_fuzz text_stream_fuzz path_split_fuzz
             key_decoder_fuzz console_fuzz)
((${#targets[@]})) || targets=("${all_targets[@]}")

skip_or_fail() {
  ((brief)) && { echo "skipped: the fuzz targets ($1: scripts/install-deps.sh fuzz)"; exit 0; }
  echo "fuzz.sh: $1" >&2
  exit 1
}
command -v clang++ >/dev/null || skip_or_fail "clang++ is not installed"
echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' |
  clang++ -x c++ -fsanitize=fuzzer -o /dev/null - 2>/dev/null ||
  skip_or_fail "clang++ cannot link libFuzzer (-fsanitize=fuzzer)"

build=$root/build-fuzz
cmake -S fuzz -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_COMPILE_WARNING_AS_ERROR=ON \
  >"$build.configure.log" 2>&1 ||
  { cat "$build.configure.log" >&2; exit 1; }
rm -f "$build.configure.log"
if ((brief)); then
  cmake --build "$build" --target "${targets[@]}" -j "$(nproc)" >/dev/null ||
    cmake --build "$build" --target "${targets[@]}" -j 1  # again, to show the errors
else
  cmake --build "$build" --target "${targets[@]}" -j "$(nproc)"
fi

status=0
mkdir -p "$build/logs"
for target in "${targets[@]}"; do
  corpus=$build/corpus/$target
  artifacts=$build/artifacts/$target
  log=$build/logs/$target.log
  mkdir -p "$corpus" "$artifacts"
  ((brief)) || echo "=== $target: $seconds s"
  if "$build/$target" "$corpus" "$root/fuzz/corpus/$target" -max_total_time="$seconds" \
      -timeout=10 -rss_limit_mb=2048 -artifact_prefix="$artifacts/" -print_final_stats=1 \
      "${seed[@]}" >"$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    echo "$target: ${runs:-?} inputs in $seconds s, no failure"
  else
    status=1
    echo "$target: FAILED, report in $log, inputs in $artifacts/"
    grep -E 'ERROR|runtime error|property failed|SUMMARY' "$log" | head -5
  fi
done
exit $status
