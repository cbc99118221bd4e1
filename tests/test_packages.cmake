# GoogleTest and Python 3, which the tests need: found quietly, or the configure stops once,
# naming every one that is missing, what installs them and how to build without the tests.
include_guard(GLOBAL)

find_package(GTest QUIET)
find_package(Python3 QUIET COMPONENTS Interpreter)
set(missing_names "")
set(missing_packages "")
if(NOT GTest_FOUND)
  list(APPEND missing_names GoogleTest)
  string(APPEND missing_packages " libgtest-dev")
endif()
if(NOT Python3_Interpreter_FOUND)
  list(APPEND missing_names "Python 3")
  string(APPEND missing_packages " python3")
endif()
if(missing_names)
  list(JOIN missing_names ", " missing_names)
  message(FATAL_ERROR "Missing for the tests: ${missing_names}. Install with "
    "`sudo apt-get install${missing_packages}`, or build without the tests: the preset "
    "`programs`, or -DSELECTOR_BUILD_TESTS=OFF.")
endif()
