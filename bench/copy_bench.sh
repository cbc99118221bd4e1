#!/usr/bin/env bash
# Times copy_file against cp --preserve=timestamps on a 256 MiB file, in a release build of the
# toolkit alone (arguments: directory for the files, MiB, rounds).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-copy-bench

# A project of its own around the toolkit, so the benchmark builds whatever state the tests are in.
mkdir -p "$build/project"
cat >"$build/project/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.25)
project(copy_bench LANGUAGES CXX)
include($root/cmake/project_options.cmake)
add_subdirectory($root/screen_kit screen_kit)
add_executable(copy_bench $root/bench/copy_bench.cpp)
target_link_libraries(copy_bench PRIVATE screen_kit)
CMAKE
cmake -S "$build/project" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target copy_bench -j 2 >/dev/null

directory=${1:-}
[ -n "$directory" ] || { directory=$(mktemp -d); trap 'rm -rf "$directory"' EXIT; }
"$build/copy_bench" "$directory" "${2:-256}" "${3:-7}"
