# The terminal backend: glyph table, colour map, key decoder and painter in-process; the real
# terminal through tmux with a demo program of known screen.

add_executable(terminal_demo terminal_demo_main.cpp)
target_link_libraries(terminal_demo PRIVATE screen_kit_terminal)

# libvterm, a second terminal for the painter and whole-program tests; without it they skip.
find_package(PkgConfig REQUIRED)
pkg_check_modules(VTERM IMPORTED_TARGET vterm)
add_library(vterm_terminal STATIC vterm_terminal.cpp)
target_include_directories(vterm_terminal PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
if(VTERM_FOUND)
  target_link_libraries(vterm_terminal PRIVATE PkgConfig::VTERM)
  target_compile_definitions(vterm_terminal PRIVATE HAVE_LIBVTERM=1)
else()
  message(STATUS "libvterm not found (libvterm-dev): the tests on libvterm will skip")
endif()

add_area_test(terminal_tests
  terminal_cp437_test.cpp
  terminal_colour_test.cpp
  terminal_key_decoder_test.cpp
  terminal_key_reader_test.cpp
  terminal_painter_test.cpp
  terminal_region_scroll_test.cpp
  terminal_row_fold_test.cpp
)
target_link_libraries(terminal_tests PRIVATE screen_kit_terminal vterm_terminal)

# Runs a program as a job of its own, so that a stop signal really stops it.
add_executable(foreground_job foreground_job_main.cpp)

add_area_test(terminal_tmux_tests terminal_tmux_test.cpp)
target_link_libraries(terminal_tmux_tests PRIVATE tmux_session)
target_compile_definitions(terminal_tmux_tests PRIVATE
  TERMINAL_DEMO="$<TARGET_FILE:terminal_demo>"
  FOREGROUND_JOB="$<TARGET_FILE:foreground_job>")
add_dependencies(terminal_tmux_tests terminal_demo foreground_job)
