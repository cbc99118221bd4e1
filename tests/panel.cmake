add_area_test(panel_tests panel_test.cpp)
