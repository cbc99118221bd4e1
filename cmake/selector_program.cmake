# A selector program: everything but main is the library <name>_flow, so tests can run the flow
# in-process; main runs it on the target's console. On DOS the program is <dos_name>.COM.
# The program's help text is help.cpp (--help), on DOS dos_help.cpp (/?).
function(add_selector_program name dos_name)
  if(SELECTOR_DOS_BUILD)
    set(help_text dos_help.cpp)
  else()
    set(help_text help.cpp)
  endif()
  add_library(${name}_flow STATIC ${ARGN} ${help_text})
  target_include_directories(${name}_flow PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name}_flow PUBLIC screen_kit)
  target_compile_options(${name}_flow PRIVATE ${PLAIN_CODE_OPTIONS})

  add_executable(${name} main.cpp)
  target_compile_options(${name} PRIVATE ${PLAIN_CODE_OPTIONS})
  if(SELECTOR_DOS_BUILD)
    target_sources(${name} PRIVATE $<TARGET_OBJECTS:dos_startup>)
    target_link_libraries(${name} PRIVATE ${name}_flow)
    set_target_properties(${name} PROPERTIES OUTPUT_NAME ${dos_name} SUFFIX .COM
      LINK_DEPENDS ${dos_linker_script})
  else()
    target_link_libraries(${name} PRIVATE ${name}_flow screen_kit_terminal)
  endif()
endfunction()
