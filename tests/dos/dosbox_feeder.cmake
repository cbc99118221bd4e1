# The key feeder that runs a DOS program in DOSBox with scripted keys, and its tests with a
# probe program of the harness's own.
include(${CMAKE_CURRENT_SOURCE_DIR}/feeder/dos_tool.cmake)

add_dos_tool(keyfeed KEYFEED.COM ${CMAKE_CURRENT_SOURCE_DIR}/feeder/keyfeed.S)
add_dos_tool(dos_probe PROBE.COM ${CMAKE_CURRENT_SOURCE_DIR}/feeder/probe.S)
add_dosbox_tests(dosbox_feeder ${CMAKE_CURRENT_SOURCE_DIR}/feeder/feeder_test.py)

# The programs' disk error prompt through a critical error that the feeder raises, and the
# driver copy's date-and-time call.
add_dosbox_tests(dosbox_critical ${CMAKE_CURRENT_SOURCE_DIR}/critical/critical_test.py)

# The programs' exit statuses after a disk that fills up, on a floppy image.
add_dosbox_tests(dosbox_status ${CMAKE_CURRENT_SOURCE_DIR}/status/status_test.py)

# The programs' command tail: /?, anything else, blanks.
add_dosbox_tests(dosbox_command_line
  ${CMAKE_CURRENT_SOURCE_DIR}/command_line/command_line_test.py)

# Ctrl-Break and Ctrl-C at each key wait and during the copy.
add_dosbox_tests(dosbox_break ${CMAKE_CURRENT_SOURCE_DIR}/break_keys/break_test.py)
