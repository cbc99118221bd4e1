# Both real programs in tmux, ended by signals at the menu, the advisory and the disk error
# prompt (its fault injected through the prompt tests' preloaded shim).
add_program_test(signal_tests signal_test.cpp)
target_link_libraries(signal_tests PRIVATE hostile_fixture)
target_compile_definitions(signal_tests PRIVATE
  OPEN_FAULT_SHIM="$<TARGET_FILE:prompt_open_fault_shim>")
add_dependencies(signal_tests prompt_open_fault_shim)

# The real program on a pseudo-terminal the test holds: every signal, and a terminal whose
# output nobody reads.
add_program_test(signal_pty_tests signal_pty_test.cpp)
target_link_libraries(signal_pty_tests PRIVATE hostile_fixture util)

# The real program as a job of sh and bash in tmux: stop, bg, fg, ESC.
add_program_test(job_control_tests job_control_test.cpp)
target_link_libraries(job_control_tests PRIVATE hostile_fixture)
