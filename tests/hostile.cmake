# Hostile input: arguments and directories that the programs' callers never make.
add_area_test(hostile_console_tests hostile_console_test.cpp)
add_area_test(hostile_key_decoder_tests hostile_key_decoder_test.cpp)
target_link_libraries(hostile_key_decoder_tests PRIVATE screen_kit_terminal)
