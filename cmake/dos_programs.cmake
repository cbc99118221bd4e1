# The same programs as 16-bit DOS .COM files, built in a tree of their own with the DOS
# toolchain: <build>/dos/bin/SELMIDI.COM and SELSOUND.COM.
include(ExternalProject)
set(DOS_PROGRAMS_DIR ${CMAKE_BINARY_DIR}/dos/bin)
ExternalProject_Add(dos_programs
  SOURCE_DIR ${CMAKE_SOURCE_DIR}
  BINARY_DIR ${CMAKE_BINARY_DIR}/dos
  CMAKE_ARGS
    -DCMAKE_TOOLCHAIN_FILE=${CMAKE_SOURCE_DIR}/cmake/dos-toolchain.cmake
    -DCMAKE_BUILD_TYPE=MinSizeRel
    -DCMAKE_COMPILE_WARNING_AS_ERROR=${CMAKE_COMPILE_WARNING_AS_ERROR}
  BUILD_ALWAYS ON
  INSTALL_COMMAND ""
  BUILD_BYPRODUCTS ${DOS_PROGRAMS_DIR}/SELMIDI.COM ${DOS_PROGRAMS_DIR}/SELSOUND.COM)
