# The demo and install disk as DOS users get it: the floppy image and the zip as built (target
# dos_disk), and the install chain run from the image as drive A: in DOSBox.
include(${CMAKE_CURRENT_SOURCE_DIR}/feeder/dos_tool.cmake)

add_dosbox_tests(dosbox_disk ${CMAKE_CURRENT_SOURCE_DIR}/disk/disk_test.py)

# SELSOUND run from the disk in other video modes, which a tool sets at the shell's prompt.
add_dos_tool(dos_setmode SETMODE.COM ${CMAKE_CURRENT_SOURCE_DIR}/video_mode/setmode.S)
add_dosbox_tests(dosbox_video_mode ${CMAKE_CURRENT_SOURCE_DIR}/video_mode/video_mode_test.py)
