# `cmake --install` puts both programs in bin/ and their manual pages in share/man/man1, the
# pages compressed as Debian and most distributions ship them (plain where gzip is missing).
include(GNUInstallDirs)

install(TARGETS midi_select sound_select RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

cmake_path(GET CMAKE_CURRENT_LIST_DIR PARENT_PATH project_root)
set(manual_page_dir ${project_root}/man)
set(manual_pages midi_select.1 sound_select.1)
find_program(GZIP_PROGRAM gzip)
if(GZIP_PROGRAM)
  set(compressed_pages "")
  foreach(page IN LISTS manual_pages)
    set(source ${manual_page_dir}/${page})
    set(compressed ${CMAKE_CURRENT_BINARY_DIR}/man/${page}.gz)
    # -n leaves out the name and time stamp, so the same page always gives the same bytes.
    add_custom_command(
      OUTPUT ${compressed}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/man
      COMMAND ${GZIP_PROGRAM} -9 -n -c ${source} > ${compressed}
      DEPENDS ${source}
      COMMENT "Compressing manual page ${page}"
      VERBATIM)
    list(APPEND compressed_pages ${compressed})
  endforeach()
  add_custom_target(manual_pages ALL DEPENDS ${compressed_pages})
  install(FILES ${compressed_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
else()
  list(TRANSFORM manual_pages PREPEND ${manual_page_dir}/)
  install(FILES ${manual_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()
