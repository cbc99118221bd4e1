# The disk error prompt: its dialog on the in-memory console, and the prompt behind every kind of
# DOS service call through the fault seam, also inside the MIDI flow.
add_area_test(prompt_dialog_tests prompt_dialog_test.cpp)

add_area_test(prompt_fault_tests prompt_fault_test.cpp)
target_link_libraries(prompt_fault_tests PRIVATE midi_select_flow)

# Preloaded into the real program by the terminal tests: fails the opens of one chosen file.
add_library(prompt_open_fault_shim MODULE prompt_open_fault_shim.cpp)
target_link_libraries(prompt_open_fault_shim PRIVATE ${CMAKE_DL_LIBS})

# The real program on a terminal, the faults injected from outside the process.
add_program_test(prompt_terminal_tests prompt_terminal_test.cpp)
target_link_libraries(prompt_terminal_tests PRIVATE tmux_session)
target_compile_definitions(prompt_terminal_tests PRIVATE
  OPEN_FAULT_SHIM="$<TARGET_FILE:prompt_open_fault_shim>")
add_dependencies(prompt_terminal_tests prompt_open_fault_shim)
