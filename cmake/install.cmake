# `cmake --install` puts both programs in bin/, their manual pages in share/man/man1 and the
# licence and the changelog in share/doc/driver-selectors (as copyright and changelog.gz, the
# names Debian gives them). Pages and changelog are compressed as Debian and most distributions
# ship them (plain where gzip is missing).
include(GNUInstallDirs)

# The name of the package and of its documentation directory.
set(SELECTOR_PACKAGE_NAME driver-selectors)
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

# The pages name the project's version.
foreach(page IN ITEMS midi_select.1 sound_select.1)
  configure_file(${project_root}/man/${page} ${CMAKE_CURRENT_BINARY_DIR}/man/${page} @ONLY)
  install_compressed(${CMAKE_CURRENT_BINARY_DIR}/man/${page} ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
install_compressed(${project_root}/packaging/changelog ${doc_dir})
add_custom_target(documentation ALL DEPENDS ${compressed_files})
install(FILES ${project_root}/LICENSE DESTINATION ${doc_dir} RENAME copyright)
