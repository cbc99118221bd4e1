# Both real programs in tmux, ended by signals at the menu, the advisory and the disk error
# prompt (its fault injected through the prompt tests' preloaded shim).
if(TARGET hostile_fixture AND TARGET prompt_open_fault_shim)
  add_area_test(signal_tests signal_test.cpp)
  target_link_libraries(signal_tests PRIVATE hostile_fixture)
  target_compile_definitions(signal_tests PRIVATE
    MIDI_SELECT_PROGRAM="$<TARGET_FILE:midi_select>"
    SOUND_SELECT_PROGRAM="$<TARGET_FILE:sound_select>"
    OPEN_FAULT_SHIM="$<TARGET_FILE:prompt_open_fault_shim>")
  add_dependencies(signal_tests midi_select sound_select prompt_open_fault_shim)
endif()
