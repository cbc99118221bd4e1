#!/usr/bin/env bash
# Builds everything and runs every test: once as built, once under AddressSanitizer and
# UndefinedBehaviorSanitizer, once built by clang in Release, after a few seconds of each fuzz
# target. Installs what is missing first (Debian packages, when run as root) and stops before
# building when a required package is missing. What was skipped, and why, is told at the end,
# however the script ends: each part that this script left out, and every test that CTest
# reports as skipped, by reason (scripts/ctest-skips.py); after it, what failed: each test by
# its preset and name, a build, the fuzz run.
#
# JOBS=<n> sets the number of parallel build and test jobs (default: the number of processors).
set -euo pipefail
cd "$(dirname "$0")"

skipped=()
failed=()
# skip LINE: a part of this script that is left out, told now and again at the end.
skip() {
  skipped+=("skipped: $1")
  echo "${skipped[-1]}"
}
# The closing list, also after a failure or an interrupt: "0 failed" must never read as "all ran",
# and a failure is named where the run ends, not only thousands of lines above.
tell_closing() {
  local line
  ((finished)) || skipped+=("skipped: the rest of test.sh (it was stopped by an error or a signal)")
  for line in "${skipped[@]}"; do
    echo "$line"
  done
  ((${#skipped[@]})) || echo "skipped: nothing"
  for line in "${failed[@]}"; do
    echo "$line"
  done
}
finished=0
trap tell_closing EXIT

if ! ./scripts/install-deps.sh test; then
  skipped+=("skipped: everything: nothing was built (install the required packages above first)")
  finished=1
  exit 1
fi

jobs=${JOBS:-$(nproc)}
# The kernel that the Linux console cases boot, fetched once for every preset.
export LINUX_CONSOLE_CACHE=${LINUX_CONSOLE_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/veltro-linux-console}
status=0
# The real DOS kernels' boot floppies: test data in ../shared beside the repository (beside its
# main worktree, when this is another worktree of it). Without one, its tests skip and say so.
top=.
common=$(git rev-parse --git-common-dir 2>/dev/null) && top=$(cd "$common/.." && pwd)
data=$(cd "$top/.." && pwd)/shared
for kernel in "SELECTOR_FREEDOS_IMAGE freedos/FDBOOT.IMG" \
  "SELECTOR_EDRDOS_IMAGE edrdos/EDRBOOT.IMG"; do
  read -r setting file <<<"$kernel"
  if [[ -z "${!setting:-}" && -f "$data/$file" ]]; then
    export "$setting=$data/$file"
  fi
done

presets=(default sanitize)
if command -v clang++ >/dev/null; then
  presets+=(clang-release)
else
  skip "the clang-release build (clang++ is not installed: scripts/install-deps.sh test)"
fi

echo "=== fuzz targets ==="
fuzz_report=$(./scripts/fuzz.sh --brief) ||
  { status=1; failed+=("failed: the fuzz targets (scripts/fuzz.sh --brief, above)"); }
echo "$fuzz_report"
mapfile -t -O "${#skipped[@]}" skipped < <(grep '^skipped:' <<<"$fuzz_report")

for preset in "${presets[@]}"; do
  echo "=== $preset build ==="
  if ! cmake --preset "$preset" >/dev/null || ! cmake --build --preset "$preset" -j "$jobs"; then
    status=1
    skip "the $preset tests (the $preset build failed)"
    failed+=("failed: the $preset build (above)")
    continue
  fi
  echo "=== $preset tests ==="
  report=$PWD/build-reports/$preset-tests.xml
  mkdir -p build-reports
  rm -f "$report"
  tests_status=0
  ctest --preset "$preset" -j "$jobs" --output-junit "$report" || tests_status=1
  told=${#failed[@]}
  while IFS= read -r line; do
    if [[ "$line" == failed:* ]]; then failed+=("$line"); else skipped+=("$line"); fi
  done < <(./scripts/ctest-skips.py --label "$preset" "$report" ||
    echo "skipped: $preset: no report of its tests ($report)")
  if ((tests_status)); then
    status=1
    ((${#failed[@]} > told)) || failed+=("failed: the $preset tests (ctest failed, above)")
  fi
done
finished=1
exit $status
