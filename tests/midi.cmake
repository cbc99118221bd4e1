# The MIDI selector: its driver table and its whole flow in-process.
add_area_test(midi_tests midi_scan_test.cpp midi_flow_test.cpp)
target_link_libraries(midi_tests PRIVATE midi_select_flow)
