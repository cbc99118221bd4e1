# Small 16-bit .COM programs assembled with the host's gcc and ld (no DOS toolchain needed): the
# sample disk's loader stand-in and the DOSBox harness's tools.
include_guard(GLOBAL)

find_program(DOS_TOOL_GCC gcc REQUIRED)
find_program(DOS_TOOL_LD ld REQUIRED)
find_program(DOS_TOOL_OBJCOPY objcopy REQUIRED)
set(DOS_TOOL_LINKER_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/dos_tool.ld)

# add_dos_com(<target> <output .COM> <source.S> [INCLUDE <dir>] [DEPENDS <file>...]): the
# program, built by default. The source may include files of the INCLUDE directory.
function(add_dos_com target output source)
  cmake_parse_arguments(PARSE_ARGV 3 arg "" "INCLUDE" "DEPENDS")
  cmake_path(GET output PARENT_PATH directory)
  cmake_path(GET output FILENAME name)
  set(include_option "")
  if(arg_INCLUDE)
    set(include_option -I${arg_INCLUDE})
  endif()
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${directory}
    COMMAND ${DOS_TOOL_GCC} -m32 -c -Wa,--fatal-warnings ${include_option}
      -o ${directory}/${target}.o ${source}
    COMMAND ${DOS_TOOL_LD} -m elf_i386 -T ${DOS_TOOL_LINKER_SCRIPT} -nostdlib
      --no-warn-rwx-segments -o ${directory}/${target}.elf ${directory}/${target}.o
    COMMAND ${DOS_TOOL_OBJCOPY} -O binary ${directory}/${target}.elf ${output}
    DEPENDS ${source} ${arg_DEPENDS} ${DOS_TOOL_LINKER_SCRIPT}
    COMMENT "Assembling ${name}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${output})
endfunction()
