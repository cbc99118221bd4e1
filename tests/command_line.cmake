# The command line: the requests of arguments and command tails, both programs' answers
# in-process, and the real programs asked in a real terminal.
add_area_test(command_line_tests command_line_test.cpp)
# Only each program's help text is taken from its flow library.
target_link_libraries(command_line_tests PRIVATE
  screen_kit_terminal midi_select_flow sound_select_flow)
target_compile_definitions(command_line_tests PRIVATE SELECTOR_VERSION="${PROJECT_VERSION}")

add_program_test(command_line_terminal_tests command_line_terminal_test.cpp)
target_link_libraries(command_line_terminal_tests PRIVATE tmux_session)
target_compile_definitions(command_line_terminal_tests PRIVATE
  SELECTOR_VERSION="${PROJECT_VERSION}")
