# Both real programs under valgrind's memcheck in tmux. A sanitizer build's programs cannot run
# under valgrind: the tests then skip.
if(TARGET midi_select AND TARGET sound_select AND TARGET hostile_fixture)
  add_area_test(valgrind_tests valgrind_test.cpp)
  target_link_libraries(valgrind_tests PRIVATE hostile_fixture)
  if(SANITIZE)
    set(programs_sanitized 1)
  else()
    set(programs_sanitized 0)
  endif()
  target_compile_definitions(valgrind_tests PRIVATE
    MIDI_SELECT_PROGRAM="$<TARGET_FILE:midi_select>"
    SOUND_SELECT_PROGRAM="$<TARGET_FILE:sound_select>"
    PROGRAMS_SANITIZED=${programs_sanitized}
    VALGRIND_SUPPRESSIONS="${CMAKE_CURRENT_SOURCE_DIR}/valgrind_terminfo.supp")
  add_dependencies(valgrind_tests midi_select sound_select)
endif()
