# The demo and install disk as DOS users get it, from the DOS programs and the sample drivers:
# <build>/dos/DEMODISK.IMG, a 1.44 MB floppy image of the whole disk, and <build>/dos/DRVSEL.ZIP,
# the two programs and the disk's README.TXT. Target dos_disk, part of the default build when
# mtools and zip are installed (scripts/install-deps.sh test installs them).
set(DOS_DISK_IMAGE ${CMAKE_BINARY_DIR}/dos/DEMODISK.IMG)
set(DOS_DISK_ZIP ${CMAKE_BINARY_DIR}/dos/DRVSEL.ZIP)
set(dos_disk_layout ${CMAKE_BINARY_DIR}/dos/disk)

# The stand-in for the MIDI kit's loader that MIDISEL.BAT starts (the chain tests run it too).
include(${CMAKE_CURRENT_LIST_DIR}/dos_tool.cmake)
set(DOS_LOADER_STUB ${CMAKE_BINARY_DIR}/dos/stub/VELTRO.COM)
add_dos_com(dos_loader_stub ${DOS_LOADER_STUB} ${CMAKE_SOURCE_DIR}/disk/veltro_stub.S)

find_program(MFORMAT_PROGRAM mformat)
find_program(MCOPY_PROGRAM mcopy)
find_program(ZIP_PROGRAM zip)
if(NOT MFORMAT_PROGRAM OR NOT MCOPY_PROGRAM OR NOT ZIP_PROGRAM)
  message(STATUS "No mtools or zip: the DOS disk image and zip are not built")
  add_custom_target(dos_disk
    COMMAND ${CMAKE_COMMAND} -E echo "the DOS disk needs mtools and zip" COMMAND false)
  return()
endif()

file(GLOB dos_disk_samples CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/examples/midi/*.AD? ${CMAKE_SOURCE_DIR}/examples/sound/*.COM)
add_custom_command(OUTPUT ${DOS_DISK_IMAGE} ${DOS_DISK_ZIP}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${dos_disk_layout}
  COMMAND ${CMAKE_SOURCE_DIR}/scripts/lay-out-disk.sh ${dos_disk_layout} ${DOS_PROGRAMS_DIR}
    ${DOS_LOADER_STUB}
  COMMAND ${CMAKE_SOURCE_DIR}/scripts/pack-dos-disk.sh ${dos_disk_layout} ${DOS_DISK_IMAGE}
    ${DOS_DISK_ZIP}
  DEPENDS dos_programs ${DOS_PROGRAMS_DIR}/SELMIDI.COM ${DOS_PROGRAMS_DIR}/SELSOUND.COM
    dos_loader_stub ${DOS_LOADER_STUB}
    ${dos_disk_samples} ${CMAKE_SOURCE_DIR}/disk/README.TXT
    ${CMAKE_SOURCE_DIR}/scripts/lay-out-disk.sh ${CMAKE_SOURCE_DIR}/scripts/pack-dos-disk.sh
  COMMENT "Packing the DOS disk: DEMODISK.IMG and DRVSEL.ZIP"
  VERBATIM)
add_custom_target(dos_disk ALL DEPENDS ${DOS_DISK_IMAGE} ${DOS_DISK_ZIP})
