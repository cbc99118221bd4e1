# The MIDI selector: its driver table and its whole flow in-process.
add_area_test(midi_tests midi_scan_test.cpp midi_flow_test.cpp file_copy_fixture.cpp)
target_link_libraries(midi_tests PRIVATE midi_select_flow)

# The real program on a real terminal, through the tmux harness.
add_program_test(midi_terminal_tests midi_terminal_test.cpp file_copy_fixture.cpp)
target_link_libraries(midi_terminal_tests PRIVATE tmux_session)

# Its exit statuses after real failures: a full disk, a file size limit, few descriptors.
add_program_test(midi_exit_status_tests midi_exit_status_test.cpp dos_scratch_mount.cpp)
target_link_libraries(midi_exit_status_tests PRIVATE hostile_fixture)
