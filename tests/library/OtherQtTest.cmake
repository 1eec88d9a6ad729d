# Installs the built project into a staging prefix, then configures a host
# that has found the other Qt major first. find_package(Oskaval) must stop
# the configuration with the package's own message, naming the Qt the
# library was built with, not fail somewhere inside Qt's package files.
#
# cmake -DBUILD_DIR=... -DWORK_DIR=... -DHOST_SOURCE=... -DGENERATOR=...
#       -DBUILD_TYPE=... -DQT_VERSION=6.4.2 -DOTHER_QT_MAJOR=5 -P OtherQtTest.cmake

set(staging ${WORK_DIR}/staging)
file(REMOVE_RECURSE ${WORK_DIR})
set(STAGING_DIR ${staging})
include(${CMAKE_CURRENT_LIST_DIR}/../tools/StageInstall.cmake)

execute_process(COMMAND ${CMAKE_COMMAND} -S ${HOST_SOURCE} -B ${WORK_DIR}/host -G ${GENERATOR}
    -DCMAKE_PREFIX_PATH=${staging} -DOTHER_QT_MAJOR=${OTHER_QT_MAJOR}
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
string(REGEX REPLACE "[ \t\r\n]+" " " flat "${output}")
set(expected "was built with Qt ${QT_VERSION}, but this project has found Qt ${OTHER_QT_MAJOR} already")
if(flat MATCHES "Qt ${OTHER_QT_MAJOR} is not installed")
  message(STATUS "skipped: Qt ${OTHER_QT_MAJOR} is not installed")
  return()
endif()
if(result EQUAL 0)
  message(FATAL_ERROR "a host that found Qt ${OTHER_QT_MAJOR} configured against the package:\n${output}")
endif()
string(FIND "${flat}" "${expected}" at)
if(at EQUAL -1 OR flat MATCHES "already defined")
  message(FATAL_ERROR "the configuration failed, but not with the package's message \"${expected}\":\n${output}")
endif()
message(STATUS "find_package(Oskaval) named the Qt it was built with")
