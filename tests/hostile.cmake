# Hostile input: arguments and directories that the programs' callers never make.
add_area_test(hostile_console_tests hostile_console_test.cpp)
