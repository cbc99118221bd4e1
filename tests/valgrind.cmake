# Both real programs under valgrind's memcheck in tmux. A sanitizer build's programs cannot run
# under valgrind: the tests then skip.
if(SANITIZE)
  set(programs_sanitized 1)
else()
  set(programs_sanitized 0)
endif()
add_program_test(valgrind_tests valgrind_test.cpp)
target_link_libraries(valgrind_tests PRIVATE hostile_fixture)
target_compile_definitions(valgrind_tests PRIVATE
  PROGRAMS_SANITIZED=${programs_sanitized}
  VALGRIND_SUPPRESSIONS="${CMAKE_CURRENT_SOURCE_DIR}/valgrind_terminfo.supp")
