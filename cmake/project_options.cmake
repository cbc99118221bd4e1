# The language and the compile options of every project that builds these sources: the main
# build (CMakeLists.txt), the fuzz targets (fuzz/CMakeLists.txt) and the copy benchmark's project
# (bench/copy_bench.sh). Included before the sources' folders are added.

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)

# Warnings are errors only in the development presets (CMAKE_COMPILE_WARNING_AS_ERROR), so a
# packager's build never fails on a warning of a newer or another compiler.
add_compile_options(-Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion)

# The programs and the toolkit stay plain enough for the 16-bit DOS build:
# no exceptions and no RTTI. Tests may use all of C++.
set(PLAIN_CODE_OPTIONS -fno-exceptions -fno-rtti)
# The DOS runtime's byte and string functions are plain loops that the compiler would turn into
# calls to memcpy or memset: inside those very functions, a call to themselves.
set(RUNTIME_LOOP_OPTIONS
  $<IF:$<CXX_COMPILER_ID:GNU>,-fno-tree-loop-distribute-patterns,-fno-builtin>)
