# `cmake --install` puts both programs in bin/, their manual pages in share/man/man1, and in
# share/doc/driver-selectors a README that says how to try them, the sample drivers of both kits
# (examples/midi, examples/sound), the licence and the changelog (as copyright and changelog.gz,
# the names Debian gives them). Pages and changelog are compressed as Debian and most distributions
# ship them (plain where gzip is missing).
include(GNUInstallDirs)

# The name of the package and of its documentation directory.
set(SELECTOR_PACKAGE_NAME driver-selectors)
# Who maintains the package: its Maintainer field and the manual pages' REPORTING BUGS. The
# default is a placeholder, which the configure points out: a package handed out needs a real one.
set(placeholder_maintainer "VELTRO/KARNEF selector maintainers <maintainers@example.org>")
set(SELECTOR_PACKAGE_MAINTAINER "${placeholder_maintainer}"
  CACHE STRING "The package's maintainer, as \"Name <address>\"")
if(SELECTOR_PACKAGE_MAINTAINER STREQUAL placeholder_maintainer)
  message(STATUS "The package's maintainer is the placeholder \"${placeholder_maintainer}\" "
    "(its Maintainer field, the manual pages' REPORTING BUGS): set "
    "-DSELECTOR_PACKAGE_MAINTAINER=\"Name <address>\" for a package to hand out")
endif()
set(doc_dir ${CMAKE_INSTALL_DATAROOTDIR}/doc/${SELECTOR_PACKAGE_NAME})

install(TARGETS midi_select sound_select RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

cmake_path(GET CMAKE_CURRENT_LIST_DIR PARENT_PATH project_root)
find_program(GZIP_PROGRAM gzip)
set(compressed_files "")
# install_compressed(<source> <destination directory>): <source>.gz there, made at build time.
function(install_compressed source destination)
  if(NOT GZIP_PROGRAM)
    install(FILES ${source} DESTINATION ${destination})
    return()
  endif()
  cmake_path(GET source FILENAME name)
  set(compressed ${CMAKE_CURRENT_BINARY_DIR}/compressed/${name}.gz)
  # -n leaves out the name and time stamp, so the same file always gives the same bytes.
  add_custom_command(
    OUTPUT ${compressed}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/compressed
    COMMAND ${GZIP_PROGRAM} -9 -n -c ${source} > ${compressed}
    DEPENDS ${source}
    COMMENT "Compressing ${name}"
    VERBATIM)
  set(compressed_files ${compressed_files} ${compressed} PARENT_SCOPE)
  install(FILES ${compressed} DESTINATION ${destination})
endfunction()

# The pages name the project's version, the maintainer and the samples' directory under the
# prefix of the install; they are made when installed.
set(pages ${project_root}/man/midi_select.1 ${project_root}/man/sound_select.1)
install(CODE "
  set(pages [[${pages}]])
  set(man_dir [[${CMAKE_INSTALL_MANDIR}]])
  set(doc_dir [[${doc_dir}]])
  set(gzip [[${GZIP_PROGRAM}]])
  set(PROJECT_VERSION [[${PROJECT_VERSION}]])
  set(SELECTOR_PACKAGE_MAINTAINER [[${SELECTOR_PACKAGE_MAINTAINER}]])
  include([[${CMAKE_CURRENT_LIST_DIR}/install_man_pages.cmake]])
")
install_compressed(${project_root}/packaging/changelog ${doc_dir})
add_custom_target(documentation ALL DEPENDS ${compressed_files})
install(FILES ${project_root}/LICENSE DESTINATION ${doc_dir} RENAME copyright)
install(FILES ${project_root}/packaging/README DESTINATION ${doc_dir})
# The samples to try the programs on, as the repository keeps them: DOS names, CR LF text.
install(DIRECTORY ${project_root}/examples/midi ${project_root}/examples/sound
  DESTINATION ${doc_dir}/examples
  FILES_MATCHING PATTERN "*.ADD" PATTERN "*.ADV" PATTERN "*.COM")
