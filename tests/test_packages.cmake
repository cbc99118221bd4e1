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
  # The line scripts/install-deps.sh gives: through sudo where it is installed, else as root.
  set(install "apt-get install --no-install-recommends${missing_packages}")
  find_program(SUDO_PROGRAM sudo)
  if(SUDO_PROGRAM)
    set(install "with `sudo ${install}`")
  else()
    set(install "as root with `${install}`")
  endif()
  message(FATAL_ERROR "Missing for the tests: ${missing_names}. Install them ${install}, or "
    "build without the tests: the preset `programs`, or -DSELECTOR_BUILD_TESTS=OFF.")
endif()
