# Hostile input: arguments and directories that the programs' callers never make.
add_area_test(hostile_console_tests hostile_console_test.cpp)
add_area_test(hostile_key_decoder_tests hostile_key_decoder_test.cpp)
target_link_libraries(hostile_key_decoder_tests PRIVATE screen_kit_terminal)

# The real programs on a real terminal (tmux) in hostile directories.
add_library(hostile_fixture STATIC hostile_fixture.cpp)
target_link_libraries(hostile_fixture PUBLIC tmux_session GTest::gtest)

add_program_test(hostile_directory_tests hostile_directory_test.cpp)
target_link_libraries(hostile_directory_tests PRIVATE hostile_fixture)

# What the runs change, seen through strace.
add_program_test(hostile_writes_tests hostile_writes_test.cpp)
target_link_libraries(hostile_writes_tests PRIVATE hostile_fixture)
