# The Debian package: exactly the two programs and their manual pages, and they work. Skipped
# where dpkg-deb is missing. Needs cmake/package.cmake included before the tests.
if(NOT DEFINED CPACK_PACKAGE_NAME)
  message(WARNING "cmake/package.cmake is not included before tests/: no package test")
  return()
endif()
add_test(NAME package_contents
         COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/check-package.sh ${CMAKE_BINARY_DIR})
set_tests_properties(package_contents PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)
