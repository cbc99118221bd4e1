#!/usr/bin/env bash
# Builds everything and runs every test: once as built, once under AddressSanitizer and
# UndefinedBehaviorSanitizer, once built by clang in Release, after a few seconds of each fuzz
# target. Installs what is missing first (Debian packages, when run as root); a part whose tool
# is still missing is skipped with a line that says so, repeated after CTest's last summary.
#
# JOBS=<n> sets the number of parallel build and test jobs (default: the number of processors).
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh test fuzz

jobs=${JOBS:-$(nproc)}
status=0
skipped=()
# have TOOL PART: whether TOOL is installed; if not, PART is skipped with a line.
have() {
  command -v "$1" >/dev/null && return 0
  skipped+=("skipped: $2 ($1 is not installed: scripts/install-deps.sh test)")
  echo "${skipped[-1]}"
  return 1
}
have tmux "the tests that drive the real programs in a terminal" || true
have valgrind "the tests under valgrind" || true
have strace "the tests through strace" || true
have dpkg-deb "the package test" || true
have lintian "lintian in the package test" || true
have groff "the manual pages' format check in the package test" || true
ctest_options=()
have dosbox "the DOS programs' tests in DOSBox" || ctest_options+=(-LE dosbox)
have qemu-system-i386 "the DOS programs' tests on real DOS kernels in QEMU" || true
# The real DOS kernels' boot floppies: test data in ../shared beside the repository (beside its
# main worktree, when this is another worktree of it).
top=.
common=$(git rev-parse --git-common-dir 2>/dev/null) && top=$(cd "$common/.." && pwd)
data=$(cd "$top/.." && pwd)/shared
for kernel in "SELECTOR_FREEDOS_IMAGE freedos/FDBOOT.IMG FreeDOS" \
  "SELECTOR_EDRDOS_IMAGE edrdos/EDRBOOT.IMG Enhanced DR-DOS"; do
  read -r setting file name <<<"$kernel"
  if [[ -z "${!setting:-}" && -f "$data/$file" ]]; then
    export "$setting=$data/$file"
  elif [[ ! -f "${!setting:-}" ]]; then
    skipped+=("skipped: the tests on $name in QEMU ($setting names no file; $data/$file is not there)")
    echo "${skipped[-1]}"
  fi
done
presets=(default sanitize)
have clang++ "the clang Release build" && presets+=(clang-release)

echo "=== fuzz targets ==="
fuzz_report=$(./scripts/fuzz.sh --brief) || status=1
echo "$fuzz_report"
mapfile -t -O "${#skipped[@]}" skipped < <(grep '^skipped:' <<<"$fuzz_report")

for preset in "${presets[@]}"; do
  echo "=== $preset build ==="
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "=== $preset tests ==="
  ctest --preset "$preset" -j "$jobs" "${ctest_options[@]}" || status=1
done
for line in "${skipped[@]}"; do
  echo "$line"
done
exit $status
