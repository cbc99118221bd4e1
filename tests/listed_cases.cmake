# listed_cases(<var> <script>): the names of the cases a Python test script lists with --list,
# one per line, as a CMake list in <var>. The script is read again when it changes.
function(listed_cases var script)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${script})
  execute_process(COMMAND ${CMAKE_COMMAND} -E env ${python_test_environment}
      ${Python3_EXECUTABLE} ${script} --list
    OUTPUT_VARIABLE cases RESULT_VARIABLE listed)
  if(NOT listed EQUAL 0)
    message(FATAL_ERROR "${script} --list failed")
  endif()
  string(STRIP "${cases}" cases)
  string(REPLACE "\n" ";" cases "${cases}")
  set(${var} "${cases}" PARENT_SCOPE)
endfunction()
