# The jobs build no virtual PC: nothing their library calls is the machine's
# or takes one, while the files are read by the program's own readers.
# Run as cmake -DNM=... -DLIBRARY=... -P builds_no_machine.cmake.
execute_process(COMMAND ${NM} --demangle --undefined-only ${LIBRARY}
                OUTPUT_VARIABLE called RESULT_VARIABLE status ERROR_VARIABLE said)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${NM} cannot list ${LIBRARY}: ${said}")
endif()
string(REGEX MATCHALL "[^\n]*(pc::Machine::|pc::Machine&|pc::Machine const&|pc::RunProgram\\()[^\n]*" machine "${called}")
if(machine)
  string(REPLACE ";" "\n" machine "${machine}")
  message(FATAL_ERROR "the jobs call on a machine:\n${machine}")
endif()
foreach(reader "program::ReadSettingsFile(" "program::FindSettings(" "program::UserFunctionFileToOpen("
               "commands::UserFunctionFileReader::UserFunctionFileReader(")
  string(FIND "${called}" "${reader}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the jobs do not call the program's ${reader}...): a reader of their own?")
  endif()
endforeach()
