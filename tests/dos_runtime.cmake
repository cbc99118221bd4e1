# The DOS runtime, built for the host from its own sources: the heap, the formatter and the
# sort as they are; the byte and string functions under dos_ names (dos_runtime_test_names.h),
# with the runtime's own <string.h>, so that they are tested beside the host's C library.
set(dos_runtime_dir ${CMAKE_SOURCE_DIR}/screen_kit/platform/dos/runtime)

add_library(dos_runtime_strings_for_test OBJECT
  ${dos_runtime_dir}/c_memory.cpp
  ${dos_runtime_dir}/c_strings.cpp)
target_include_directories(dos_runtime_strings_for_test BEFORE PRIVATE
  ${CMAKE_SOURCE_DIR}/screen_kit/platform/dos/include)
target_compile_options(dos_runtime_strings_for_test PRIVATE
  -include ${CMAKE_CURRENT_SOURCE_DIR}/dos_runtime_test_names.h ${PLAIN_CODE_OPTIONS}
  ${RUNTIME_LOOP_OPTIONS})

add_executable(dos_runtime_tests
  dos_runtime_heap_test.cpp
  dos_runtime_format_test.cpp
  dos_runtime_sort_test.cpp
  dos_runtime_string_test.cpp
  ${dos_runtime_dir}/near_heap.cpp
  ${dos_runtime_dir}/format_text.cpp
  ${dos_runtime_dir}/record_sort.cpp
  $<TARGET_OBJECTS:dos_runtime_strings_for_test>)
target_include_directories(dos_runtime_tests PRIVATE ${dos_runtime_dir})
target_link_libraries(dos_runtime_tests PRIVATE GTest::gtest GTest::gtest_main)
gtest_discover_tests(dos_runtime_tests DISCOVERY_TIMEOUT 30 PROPERTIES TIMEOUT 120)
