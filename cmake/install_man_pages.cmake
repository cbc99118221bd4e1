# Run by `cmake --install` (and cpack), from cmake/install.cmake: makes the manual pages and puts
# them in place. Their EXAMPLES name the directory the samples go to, which only the install
# knows: `cmake --install --prefix` may choose another prefix than the configure did.
# Given: pages (the page sources), man_dir and doc_dir (relative to the prefix, or absolute),
# gzip (empty: the pages stay plain), and the variables the pages name.

# dir_under_prefix(<variable> <dir>): <dir> as an absolute path, under the prefix if relative.
function(dir_under_prefix variable dir)
  if(NOT IS_ABSOLUTE "${dir}")
    set(dir "${CMAKE_INSTALL_PREFIX}/${dir}")
  endif()
  set(${variable} "${dir}" PARENT_SCOPE)
endfunction()

dir_under_prefix(examples_dir "${doc_dir}/examples")
# A path in a page: roff reads - as a hyphen and \ as an escape.
string(REPLACE "\\" "\\e" SELECTOR_EXAMPLES_DIR "${examples_dir}")
string(REPLACE "-" "\\-" SELECTOR_EXAMPLES_DIR "${SELECTOR_EXAMPLES_DIR}")
dir_under_prefix(pages_dir "${man_dir}/man1")
set(pages_dir "$ENV{DESTDIR}${pages_dir}")

foreach(page IN LISTS pages)
  cmake_path(GET page FILENAME name)
  set(installed "${pages_dir}/${name}")
  configure_file("${page}" "${installed}" @ONLY)
  if(gzip)
    # -n leaves out the name and time stamp, so the same page always gives the same bytes.
    execute_process(COMMAND "${gzip}" -9 -n -f "${installed}" COMMAND_ERROR_IS_FATAL ANY)
    string(APPEND installed .gz)
  endif()
  message(STATUS "Installing: ${installed}")
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${installed}")
endforeach()
