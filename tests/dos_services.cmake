# The DOS services over POSIX and the text-mode streams on top of them.
add_area_test(dos_services_tests
  dos_names_test.cpp
  dos_find_test.cpp
  dos_handles_test.cpp
  dos_file_stamp_test.cpp
  dos_retry_test.cpp
  dos_name_index_test.cpp
  dos_scratch_mount.cpp)
# The index test counts the directory listings with an opendir of its own before the C library's.
target_link_libraries(dos_services_tests PRIVATE ${CMAKE_DL_LIBS})
add_area_test(text_stream_tests text_stream_test.cpp)
