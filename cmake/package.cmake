# `cpack` builds one Debian package from what cmake/install.cmake installs: both programs, their
# manual pages, the README, the sample drivers, the licence and the changelog. The version is
# the project's; the maintainer is SELECTOR_PACKAGE_MAINTAINER, which a packager sets.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${SELECTOR_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "VELTRO/KARNEF demo disk")
set(CPACK_PACKAGE_CONTACT ${SELECTOR_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${SELECTOR_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "driver selectors of the VELTRO/KARNEF sound kits' demo and install disk")
# The lines of the long description stay within 80 columns, as Debian's tools show them.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Two text-mode menus that run inside the kits' install chain.\n"
    "midi_select lists the MIDI drivers described by *.ADD files, installs the\n"
    "chosen one as VELTRO.ADV and writes MIDISEL.BAT; sound_select lists the\n"
    "digitized sound driver programs (*.COM carrying the KARNEF signature) and\n"
    "writes SOUNDSEL.BAT, which runs the chosen one.\n"
    "Sample drivers of both kits to try them on are in\n"
    "/usr/share/doc/driver-selectors/examples.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps (dpkg-dev) names the exact libraries the programs link (the C library and
# ncursesw's terminfo library) with the least versions they need; without it the package names
# the libraries itself, without versions, and the configure says so.
find_program(DPKG_SHLIBDEPS_PROGRAM dpkg-shlibdeps)
if(DPKG_SHLIBDEPS_PROGRAM)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libtinfo6")
  message(STATUS "dpkg-shlibdeps is not installed: the package's dependencies "
    "(${CPACK_DEBIAN_PACKAGE_DEPENDS}) carry no versions; "
    "scripts/install-deps.sh package installs it (dpkg-dev)")
endif()

include(CPack)
