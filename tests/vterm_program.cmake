# The real programs' output on libvterm, for several terminal types and both kinds of locale,
# checked against the console's cells at every key wait of the same flow run in-process. One
# test program per selector: the two flows cannot be linked together.
foreach(selector midi sound)
  add_program_test(vterm_${selector}_tests vterm_${selector}_test.cpp)
  target_link_libraries(vterm_${selector}_tests PRIVATE vterm_terminal screen_kit_terminal
    ${selector}_select_flow util)
  target_compile_definitions(vterm_${selector}_tests PRIVATE
    EXAMPLES_DIRECTORY="${PROJECT_SOURCE_DIR}/examples")
endforeach()
