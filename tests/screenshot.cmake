# Screenshots: the SVG renderer of the console's cells, and the pictures of the programs'
# screens in docs/screens, which the tests draw again and compare (UPDATE_SCREENSHOTS=1 writes
# them instead).
add_library(screenshot_svg STATIC screenshot_svg.cpp)
target_include_directories(screenshot_svg PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
# The glyph table and the palette are the terminal backend's own.
target_link_libraries(screenshot_svg PUBLIC screen_kit screen_kit_terminal)

add_area_test(screenshot_svg_tests screenshot_svg_test.cpp)
target_link_libraries(screenshot_svg_tests PRIVATE screenshot_svg)

# The programs' screens. One test program each: the two flows are separate programs and share
# names of their own.
add_library(screenshot_flow STATIC screenshot_flow.cpp)
target_link_libraries(screenshot_flow PUBLIC screenshot_svg screen_kit_memory GTest::gtest)
target_compile_definitions(screenshot_flow PRIVATE
  EXAMPLES_DIR="${PROJECT_SOURCE_DIR}/examples"
  SCREENS_DIR="${PROJECT_SOURCE_DIR}/docs/screens"
  DRAWN_DIR="${CMAKE_CURRENT_BINARY_DIR}/screens-drawn")

add_area_test(screenshot_midi_tests screenshot_midi_test.cpp)
target_link_libraries(screenshot_midi_tests PRIVATE screenshot_flow midi_select_flow)
add_area_test(screenshot_sound_tests screenshot_sound_test.cpp)
target_link_libraries(screenshot_sound_tests PRIVATE screenshot_flow sound_select_flow)
