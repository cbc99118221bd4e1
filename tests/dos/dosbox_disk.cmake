# The demo and install disk as DOS users get it: the floppy image and the zip as built (target
# dos_disk), and the install chain run from the image as drive A: in DOSBox.
include(${CMAKE_CURRENT_SOURCE_DIR}/feeder/dos_tool.cmake)

add_dosbox_tests(dosbox_disk ${CMAKE_CURRENT_SOURCE_DIR}/disk/disk_test.py)
