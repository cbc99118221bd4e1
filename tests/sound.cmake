# The digitized sound driver selector: its catalogue and its main flow, in-process.
add_area_test(sound_catalogue_tests sound_catalogue_test.cpp)
target_link_libraries(sound_catalogue_tests PRIVATE sound_select_flow)
add_area_test(sound_flow_tests sound_flow_test.cpp)
target_link_libraries(sound_flow_tests PRIVATE sound_select_flow)

# The real program on a real terminal, through the tmux harness.
add_program_test(sound_terminal_tests sound_terminal_test.cpp)
target_link_libraries(sound_terminal_tests PRIVATE tmux_session sound_select_flow)
