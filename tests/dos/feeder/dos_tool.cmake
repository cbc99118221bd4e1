# The DOSBox harness's tools and tests: small .COM programs (cmake/dos_tool.cmake), and Python
# test files whose cases become one CTest test each, so that the DOSBox runs go in parallel.
include_guard(GLOBAL)

include(${CMAKE_SOURCE_DIR}/cmake/dos_tool.cmake)
include(${CMAKE_SOURCE_DIR}/tests/test_packages.cmake)

set(DOS_TOOLS_DIR ${CMAKE_BINARY_DIR}/dos/feeder)
set(DOS_TEST_SUPPORT_DIR ${CMAKE_CURRENT_LIST_DIR})

# add_dos_tool(<target> <NAME.COM> <source.S>): DOS_TOOLS_DIR/NAME.COM, built by default. The
# source may #include "dos_tool.inc", the tools' shared macros.
function(add_dos_tool target output_name source)
  add_dos_com(${target} ${DOS_TOOLS_DIR}/${output_name} ${source}
    INCLUDE ${DOS_TEST_SUPPORT_DIR} DEPENDS ${DOS_TEST_SUPPORT_DIR}/dos_tool.inc)
endfunction()

# add_dosbox_tests(<prefix> <test.py> [TIMEOUT <seconds>]): test <prefix>.<Class>.<case> for
# each case that the file lists with --list, each given 120 s unless TIMEOUT says otherwise. The
# tests find the tools, the DOS programs, their disk and the examples through the environment; a
# case that skips (a tool it needs is missing) exits with 77.
function(add_dosbox_tests prefix script)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "TIMEOUT" "")
  if(NOT arg_TIMEOUT)
    set(arg_TIMEOUT 120)
  endif()
  listed_cases(cases ${script})
  foreach(case IN LISTS cases)
    add_test(NAME ${prefix}.${case} COMMAND ${Python3_EXECUTABLE} ${script} ${case})
    set_tests_properties(${prefix}.${case} PROPERTIES
      TIMEOUT ${arg_TIMEOUT}
      LABELS dosbox
      SKIP_RETURN_CODE 77
      ENVIRONMENT "${python_test_environment};DOS_TOOLS_DIR=${DOS_TOOLS_DIR};DOS_PROGRAMS_DIR=${DOS_PROGRAMS_DIR};EXAMPLES_DIR=${CMAKE_SOURCE_DIR}/examples;DOS_DISK_IMAGE=${DOS_DISK_IMAGE};DOS_DISK_ZIP=${DOS_DISK_ZIP};DOS_LOADER_STUB=${DOS_LOADER_STUB}")
  endforeach()
endfunction()
