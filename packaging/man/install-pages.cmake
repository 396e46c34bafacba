# Run by the install: the manual pages with the version and this install's
# folders (CMAKE_INSTALL_PREFIX is the install's own here), gzipped into
# MANDIR/man1. Given VERSION, SOURCE, OUT, GZIP, DATADIR and MANDIR.
foreach(folder DATADIR MANDIR)
  if(NOT IS_ABSOLUTE "${${folder}}")
    set(${folder} "${CMAKE_INSTALL_PREFIX}/${${folder}}")
  endif()
endforeach()
set(EXAMPLE_FOLDER "${DATADIR}/zorvane")
# The pages of each place installed to are made in a folder of their own, so
# that two installs from one build tree at once (make install beside make
# package) never read each other's half-written pages.
string(SHA1 place "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
set(OUT "${OUT}/${place}")
file(MAKE_DIRECTORY "${OUT}")
foreach(page zorvane.1 typomat.1)
  configure_file("${SOURCE}/${page}" "${OUT}/${page}" @ONLY)
  execute_process(COMMAND "${GZIP}" -9 -n -c "${page}" OUTPUT_FILE "${page}.gz" WORKING_DIRECTORY "${OUT}"
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip ${page}: ${status}")
  endif()
  file(INSTALL "${OUT}/${page}.gz" DESTINATION "${MANDIR}/man1")
endforeach()
file(REMOVE_RECURSE "${OUT}")
