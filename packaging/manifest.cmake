# The files an install put in place, kept so that they can be removed again.
#   cmake -DACTION=record -DMANIFEST=build/install_manifest.txt -DRECORD=FILE -P manifest.cmake
# writes the manifest of the install just made into FILE, each path under the
# $DESTDIR the install had (the manifest holds them without it); a record of
# its own, because every later install (cpack's too) rewrites the manifest.
#   cmake -DACTION=remove -DRECORD=FILE -P manifest.cmake
# removes each recorded file, then the program's own folders (a "zorvane"
# folder and those inside it: the documentation, the data folder, the Python
# package) that are left empty; the other folders may hold other programs' files.
if(ACTION STREQUAL "record")
  file(STRINGS "${MANIFEST}" files)
  list(TRANSFORM files PREPEND "$ENV{DESTDIR}")
  list(JOIN files "\n" text)
  file(WRITE "${RECORD}" "${text}\n")
elseif(ACTION STREQUAL "remove")
  if(NOT EXISTS "${RECORD}")
    message(FATAL_ERROR "Nothing to uninstall: no ${RECORD} (make install writes it).")
  endif()
  file(STRINGS "${RECORD}" files)
  foreach(file IN LISTS files)
    if(IS_SYMLINK "${file}" OR EXISTS "${file}")
      message(STATUS "Removing ${file}")
      file(REMOVE "${file}")
    endif()
  endforeach()
  foreach(file IN LISTS files)
    get_filename_component(folder "${file}" DIRECTORY)
    # Up from the file's folder while it is empty and the program's own: a
    # "zorvane" folder, or one inside it (the README's examples/ and python/).
    while(IS_DIRECTORY "${folder}")
      get_filename_component(parent "${folder}" DIRECTORY)
      file(GLOB left LIST_DIRECTORIES true "${folder}/*" "${folder}/.*")
      string(FIND "${folder}/" "/zorvane/" own)
      if(left OR own LESS 0)
        break()
      endif()
      file(REMOVE_RECURSE "${folder}")
      set(folder "${parent}")
    endwhile()
  endforeach()
  file(REMOVE "${RECORD}")
else()
  message(FATAL_ERROR "ACTION is record or remove")
endif()
