# The home of each test: HOME and the XDG folders in a folder of the test's
# own under the build tree's test-homes/, so that no test, nor any program it
# starts (a browser, an X server, a terminal multiplexer, a packaging tool),
# writes into the home of whoever runs the tests, and no two tests started
# together share one.
#
# tests/CMakeLists.txt includes this file to give each test of a script its
# home; CTest includes it (through test_homes_include.cmake, which that file
# writes) when it reads the tests, after the test programs' cases are found:
# it gives each case its home and makes every test's folders.

# test_home(OUT TEST): the folder of the test named TEST under ${test_homes}.
function(test_home out test)
  string(REGEX REPLACE "[^-.+A-Za-z0-9_]" "_" folder "${test}")
  set(${out} "${test_homes}/${folder}" PARENT_SCOPE)
endfunction()

# test_home_environment(OUT HOME): the environment that puts a test there.
function(test_home_environment out home)
  set(${out} "HOME=${home}" "XDG_CONFIG_HOME=${home}/.config" "XDG_CACHE_HOME=${home}/.cache"
      "XDG_DATA_HOME=${home}/.local/share" "XDG_STATE_HOME=${home}/.local/state" "XDG_RUNTIME_DIR=${home}/runtime"
      PARENT_SCOPE)
endfunction()

# make_test_homes(TESTS_OF_SCRIPTS), run by CTest once it has read the test
# programs' cases (gtest_discover_tests leaves each program's names in
# <program>_TESTS): each case gets its home (CTest adds the variables to
# those the case has), and the folders of every case and of
# TESTS_OF_SCRIPTS are made where missing. The runtime folder is the user's
# alone, as a session's is.
function(make_test_homes tests_of_scripts)
  set(runtimes "")
  foreach(test IN LISTS tests_of_scripts)
    test_home(home "${test}")
    list(APPEND runtimes "${home}/runtime")
  endforeach()
  get_cmake_property(variables VARIABLES)
  list(FILTER variables INCLUDE REGEX "_TESTS$")
  foreach(cases IN LISTS variables)
    foreach(test IN LISTS ${cases})
      test_home(home "${test}")
      test_home_environment(environment "${home}")
      set_tests_properties("${test}" PROPERTIES ENVIRONMENT "${environment}")
      list(APPEND runtimes "${home}/runtime")
    endforeach()
  endforeach()
  if(runtimes)
    file(MAKE_DIRECTORY ${runtimes})
    file(CHMOD ${runtimes} DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  endif()
endfunction()
