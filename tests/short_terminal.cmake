# The real programs on a default-sized 80x24 terminal (tmux), each screen checked against the
# same run at 80x25.
add_program_test(short_terminal_tests short_terminal_test.cpp)
target_link_libraries(short_terminal_tests PRIVATE tmux_session)
target_compile_definitions(short_terminal_tests PRIVATE
  EXAMPLES_DIRECTORY="${PROJECT_SOURCE_DIR}/examples"
  OPEN_FAULT_SHIM="$<TARGET_FILE:prompt_open_fault_shim>")
add_dependencies(short_terminal_tests prompt_open_fault_shim)
