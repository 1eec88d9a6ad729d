# Runs a host (the README's, an example's) on the sample update folder and
# compares what it printed with the sample's listing and lookup, in any order
# (the folder walk's order is the file system's), then the version line the
# host was built against. The host must write nothing to standard error.
#
# cmake "-DCOMMAND=program;arguments..." -DEXPECTED=examples-var.txt
#       -DVERSION=1.1.1.485 -P HostRun.cmake

execute_process(COMMAND ${COMMAND} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${COMMAND} failed (${result}):\n${output}${errors}")
endif()
# A Windows program's text output ends its lines with CR LF.
string(REPLACE "\r\n" "\n" output "${output}")
string(STRIP "${output}" output)
string(REPLACE "\n" ";" lines "${output}")
list(POP_BACK lines version_line)
list(SORT lines)
file(STRINGS ${EXPECTED} expected)
if(NOT version_line STREQUAL "Oskaval ${VERSION}" OR NOT lines STREQUAL expected)
  message(FATAL_ERROR "the host printed\n${output}\nexpected, in any order, the lines of ${EXPECTED}, then\nOskaval ${VERSION}")
endif()
if(errors)
  message(FATAL_ERROR "the host wrote to standard error:\n${errors}")
endif()
message(STATUS "the host listed the sample catalogue and looked up its offering")
