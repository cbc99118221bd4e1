#!/usr/bin/env bash
# Builds bench/terminal_bench.cpp, with the least-bytes search and its libvterm check, to the
# path given: the one build that terminal_bench.sh and directory_bench.sh both run, and that a
# test builds so that the benchmarks keep up with the sources. Exit status 77: no libvterm.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
pkg-config --exists vterm || { echo "libvterm is missing: scripts/install-deps.sh bench" >&2; exit 77; }
g++ -std=c++20 -O2 -DHAVE_LIBVTERM=1 -I "$root/bench" -I "$root/tests/support" \
  -I "$root/screen_kit/platform/terminal" -o "$1" "$root/bench/terminal_bench.cpp" \
  "$root/bench/least_bytes.cpp" "$root/bench/terminal_entry.cpp" "$root/bench/screen_replay.cpp" \
  "$root/tests/support/vterm_terminal.cpp" "$root/screen_kit/platform/terminal/cp437_unicode.cpp" \
  -lutil $(pkg-config --libs vterm) -ltinfo
