#!/usr/bin/env bash
# Runs a selector on the bundled sample drivers in a fresh temporary copy of examples/<kit>/, in
# this terminal, then shows what it wrote there and its exit status.
#
# usage: ./demo.sh [midi|sound]    no argument: midi, then sound
#
# Builds the programs with the preset `programs` (build-programs/; a C++ compiler, CMake,
# pkg-config and the terminfo headers are all it needs) when needed; BUILD_DIR=<dir> builds and
# runs from another build directory instead. The temporary directory is left in place for a
# closer look.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)

usage() {
  echo "usage: $0 [midi|sound]    (no argument: midi, then sound)" >&2
  exit 64
}

build_programs() {
  "$root/scripts/install-deps.sh" demo || {
    echo "demo.sh: nothing was built: install the required packages above first" >&2
    exit 1
  }
  if [ -n "${BUILD_DIR:-}" ]; then
    local build_dir
    build_dir=$(realpath -m "$BUILD_DIR")
    bin_dir="$build_dir/bin"
    [ -f "$build_dir/CMakeCache.txt" ] || cmake -S "$root" -B "$build_dir" >/dev/null
    cmake --build "$build_dir" -j "$(nproc)" --target "$@" >/dev/null
  else
    bin_dir="$root/build-programs/bin"
    (cd "$root" &&
      { [ -f build-programs/CMakeCache.txt ] || cmake --preset programs >/dev/null; } &&
      cmake --build --preset programs -j "$(nproc)" --target "$@" >/dev/null)
  fi
}

# Copies examples/<kit>/ to a new temporary directory and prints its path.
fresh_copy() {
  local kit=$1 dir
  dir=$(mktemp -d "${TMPDIR:-/tmp}/$kit-demo.XXXXXX")
  cp -rp "$root/examples/$kit/." "$dir/"
  echo "$dir"
}

# Runs program in dir; the exit status goes to the global status, the script goes on.
run_in() {
  local dir=$1 program=$2
  status=0
  (cd "$dir" && "$bin_dir/$program") || status=$?
}

show_batch() {
  local dir=$1 name=$2
  echo "--- $name (cat -A):"
  if [ -f "$dir/$name" ]; then cat -A "$dir/$name"; else echo "(not written)"; fi
}

# The installed driver, the sample it is a copy of, and whether the two are identical.
show_installed_driver() {
  local dir=$1 source="" candidate
  echo "--- VELTRO.ADV:"
  if [ ! -f "$dir/VELTRO.ADV" ]; then
    echo "(not written)"
    return
  fi
  for candidate in "$dir"/*.ADV; do
    [ "$(basename "$candidate")" = VELTRO.ADV ] && continue
    if cmp -s "$candidate" "$dir/VELTRO.ADV"; then
      source=$candidate
      break
    fi
  done
  if [ -z "$source" ]; then
    ls -l --time-style=full-iso "$dir/VELTRO.ADV"
    echo "(matches no sample driver)"
    return
  fi
  ls -l --time-style=full-iso "$dir/VELTRO.ADV" "$source"
  cmp "$source" "$dir/VELTRO.ADV" && echo "cmp: $(basename "$source") and VELTRO.ADV are identical"
}

demo_midi() {
  build_programs midi_select
  local dir
  dir=$(fresh_copy midi)
  run_in "$dir" midi_select
  echo "=== midi_select in $dir"
  show_batch "$dir" MIDISEL.BAT
  show_installed_driver "$dir"
  echo "--- exit status: $status"
}

demo_sound() {
  build_programs sound_select
  local dir
  dir=$(fresh_copy sound)
  run_in "$dir" sound_select
  echo "=== sound_select in $dir"
  show_batch "$dir" SOUNDSEL.BAT
  echo "--- exit status: $status"
}

case "${1:-all}" in
  midi) demo_midi ;;
  sound) demo_sound ;;
  all)
    demo_midi
    echo
    read -r -p "Press Enter for the digitized sound selector... " _ || true
    demo_sound
    ;;
  *) usage ;;
esac
