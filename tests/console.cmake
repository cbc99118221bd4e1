add_area_test(console_tests console_test.cpp)
