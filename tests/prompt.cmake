# The disk error prompt: its dialog on the in-memory console, and the prompt behind every kind of
# DOS service call through the fault seam, also inside the MIDI flow.
add_area_test(prompt_dialog_tests prompt_dialog_test.cpp)

add_area_test(prompt_fault_tests prompt_fault_test.cpp)
target_link_libraries(prompt_fault_tests PRIVATE midi_select_flow)
