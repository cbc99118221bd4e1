# The DOSBox harness's tools and tests: small .COM programs assembled with the host's gcc and
# ld (16-bit code, no DOS toolchain needed), and Python test files whose cases become one CTest
# test each, so that the DOSBox runs go in parallel.
include_guard(GLOBAL)

find_package(Python3 REQUIRED COMPONENTS Interpreter)
find_program(DOS_TOOL_GCC gcc REQUIRED)
find_program(DOS_TOOL_LD ld REQUIRED)
find_program(DOS_TOOL_OBJCOPY objcopy REQUIRED)

set(DOS_TOOLS_DIR ${CMAKE_BINARY_DIR}/dos/feeder)
set(DOS_TOOL_LINKER_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/com.ld)
set(DOS_TEST_SUPPORT_DIR ${CMAKE_CURRENT_LIST_DIR})
set(DOS_TOOL_INCLUDE ${CMAKE_CURRENT_LIST_DIR}/dos_tool.inc)

# add_dos_tool(<target> <NAME.COM> <source.S>): DOS_TOOLS_DIR/NAME.COM, built by default. The
# source may #include "dos_tool.inc", the tools' shared macros.
function(add_dos_tool target output_name source)
  set(output ${DOS_TOOLS_DIR}/${output_name})
  set(object ${DOS_TOOLS_DIR}/${target}.o)
  set(elf ${DOS_TOOLS_DIR}/${target}.elf)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${DOS_TOOLS_DIR}
    COMMAND ${DOS_TOOL_GCC} -m32 -c -Wa,--fatal-warnings -I${DOS_TEST_SUPPORT_DIR}
      -o ${object} ${source}
    COMMAND ${DOS_TOOL_LD} -m elf_i386 -T ${DOS_TOOL_LINKER_SCRIPT} -nostdlib
      --no-warn-rwx-segments -o ${elf} ${object}
    COMMAND ${DOS_TOOL_OBJCOPY} -O binary ${elf} ${output}
    DEPENDS ${source} ${DOS_TOOL_INCLUDE} ${DOS_TOOL_LINKER_SCRIPT}
    COMMENT "Assembling ${output_name}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${output})
endfunction()

# add_dosbox_tests(<prefix> <test.py>): test <prefix>.<Class>.<case> for each case that the
# file lists with --list. The tests find the tools, the DOS programs, their disk and the examples
# through the environment; a case that skips (a tool it needs is missing) exits with 77.
function(add_dosbox_tests prefix script)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${script})
  execute_process(COMMAND ${CMAKE_COMMAND} -E env PYTHONDONTWRITEBYTECODE=1
      ${Python3_EXECUTABLE} ${script} --list
    OUTPUT_VARIABLE cases RESULT_VARIABLE listed)
  if(NOT listed EQUAL 0)
    message(FATAL_ERROR "${script} --list failed")
  endif()
  string(STRIP "${cases}" cases)
  string(REPLACE "\n" ";" cases "${cases}")
  foreach(case IN LISTS cases)
    add_test(NAME ${prefix}.${case} COMMAND ${Python3_EXECUTABLE} ${script} ${case})
    set_tests_properties(${prefix}.${case} PROPERTIES
      TIMEOUT 120
      LABELS dosbox
      SKIP_RETURN_CODE 77
      ENVIRONMENT "PYTHONDONTWRITEBYTECODE=1;DOS_TOOLS_DIR=${DOS_TOOLS_DIR};DOS_PROGRAMS_DIR=${DOS_PROGRAMS_DIR};EXAMPLES_DIR=${CMAKE_SOURCE_DIR}/examples;DOS_DISK_IMAGE=${DOS_DISK_IMAGE};DOS_DISK_ZIP=${DOS_DISK_ZIP}")
  endforeach()
endfunction()
