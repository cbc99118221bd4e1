add_area_test(file_copy_tests
  file_copy_test.cpp
  file_copy_fault_test.cpp
  file_copy_path_split_test.cpp
  file_copy_fixture.cpp)
