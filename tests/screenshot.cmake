# Screenshots: the SVG renderer of the console's cells, and the pictures of the programs'
# screens in docs/screens, which the tests draw again and compare (UPDATE_SCREENSHOTS=1 writes
# them instead).
add_library(screenshot_svg STATIC screenshot_svg.cpp)
target_include_directories(screenshot_svg PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(screenshot_svg PUBLIC screen_kit)

add_area_test(screenshot_svg_tests screenshot_svg_test.cpp)
target_link_libraries(screenshot_svg_tests PRIVATE screenshot_svg)
