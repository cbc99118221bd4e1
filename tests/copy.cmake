add_area_test(file_copy_tests
  file_copy_test.cpp
  file_copy_fault_test.cpp
  file_copy_path_split_test.cpp
  file_copy_fixture.cpp)
# The fault tests stand between the copy and the far memory allocator.
target_link_options(file_copy_tests PRIVATE -Wl,--wrap=_Z9far_allocj,--wrap=_Z8far_freePh)
