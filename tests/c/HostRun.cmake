# Runs an example host on the sample update folder and checks what it
# printed (check_host_output, HostOutput.cmake). The host must write nothing
# to standard error.
#
# cmake "-DCOMMAND=program;arguments..." -DEXPECTED=examples-var.txt
#       -DVERSION=1.1.1.485 -P HostRun.cmake

execute_process(COMMAND ${COMMAND} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${COMMAND} failed (${result}):\n${output}${errors}")
endif()
if(errors)
  message(FATAL_ERROR "the host wrote to standard error:\n${errors}")
endif()
# A Windows program's text output ends its lines with CR LF.
string(REPLACE "\r\n" "\n" output "${output}")
include(${CMAKE_CURRENT_LIST_DIR}/../library/HostOutput.cmake)
check_host_output("${output}" ${EXPECTED} ${VERSION})
message(STATUS "the host listed the sample catalogue and looked up its offering")
