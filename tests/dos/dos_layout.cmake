# The .COM layout: the linker script refuses programs that outgrow one 64 KiB segment.
add_test(NAME dos_layout.link_limits
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/layout/link_limit_test.sh
    ${CMAKE_SOURCE_DIR}/screen_kit/platform/dos/com.ld
    ${CMAKE_SOURCE_DIR}/screen_kit/platform/dos/crt0.S)
set_tests_properties(dos_layout.link_limits PROPERTIES TIMEOUT 60 SKIP_RETURN_CODE 77)
