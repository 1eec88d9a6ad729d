# Installs the built project into a staging prefix, then configures, builds
# and runs an outside host that finds it with find_package(Oskaval): a C++
# host, or with HOST_LANGUAGE=C a C host (the C compiler only, no C++).
#
# cmake -DBUILD_DIR=... -DWORK_DIR=... -DHOST_SOURCE=... -DGENERATOR=...
#       -DMAKE_PROGRAM=... -DCXX_COMPILER=... -DBUILD_TYPE=...
#       [-DQT_DIR_NAME=Qt6_DIR -DQT_DIR=...] [-DBOOST_DIR=...]
#       [-DSANITIZE=address,undefined]
#       [-DHOST_PROGRAM=package_host] [-DHOST_CXX_STANDARD=14]
#       [-DHOST_ARGUMENTS=... -DEXPECTED=... -DVERSION=...]
#       [-DHOST_LANGUAGE=C -DC_COMPILER=...] [-DCONFIGURE_FAILS_WITH=...]
#       -P PackageTest.cmake
#
# With CONFIGURE_FAILS_WITH, configuring the host must fail, and its output,
# white space made single blanks, must hold that text; nothing is built.
# HOST_CXX_STANDARD is the standard the host asks for (CMAKE_CXX_STANDARD);
# the package's targets must raise it to what the headers need. With
# EXPECTED, the host's output must be that file's lines (see HostOutput.cmake).

function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${what} failed (${result}):\n${output}")
  endif()
  message(STATUS "${what}: done")
endfunction()

set(staging ${WORK_DIR}/staging)
set(host ${WORK_DIR}/host)
# Start from nothing, so that no earlier run can stand in for a missing file.
file(REMOVE_RECURSE ${WORK_DIR})

set(config_arguments)
if(BUILD_TYPE)
  list(APPEND config_arguments --config ${BUILD_TYPE})
endif()
run("install into the staging prefix" ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${staging} ${config_arguments})
# The test hooks are no part of what a host sees: neither their headers nor
# a friend through which a test reaches private members.
foreach(header SuiteProbe.h ServiceFaults.h)
  if(EXISTS ${staging}/include/Oskaval/${header})
    message(FATAL_ERROR "the test hooks' header ${header} is installed")
  endif()
endforeach()
file(GLOB installed_headers ${staging}/include/Oskaval/*.h)
foreach(header ${installed_headers})
  file(STRINGS ${header} friends REGEX "(^|[^A-Za-z0-9_])friend[ \t]")
  if(friends)
    message(FATAL_ERROR "${header} declares a friend: ${friends}")
  endif()
endforeach()

if(NOT HOST_LANGUAGE)
  set(HOST_LANGUAGE CXX)
endif()
set(host_arguments -S ${HOST_SOURCE} -B ${host} -G ${GENERATOR}
  -DCMAKE_${HOST_LANGUAGE}_COMPILER=${${HOST_LANGUAGE}_COMPILER} -DCMAKE_PREFIX_PATH=${staging})
if(MAKE_PROGRAM)
  list(APPEND host_arguments -DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM})
endif()
if(BUILD_TYPE)
  list(APPEND host_arguments -DCMAKE_BUILD_TYPE=${BUILD_TYPE})
endif()
# The same Qt and Boost as the project was built with.
if(QT_DIR_NAME AND QT_DIR)
  list(APPEND host_arguments -D${QT_DIR_NAME}=${QT_DIR})
endif()
if(BOOST_DIR)
  list(APPEND host_arguments -DBoost_DIR=${BOOST_DIR})
endif()
# A sanitized library needs its sanitizer runtime loaded first: the host is
# built with the same sanitizers.
if(SANITIZE)
  list(APPEND host_arguments "-DCMAKE_${HOST_LANGUAGE}_FLAGS=-fsanitize=${SANITIZE}"
    "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=${SANITIZE}")
endif()
if(HOST_CXX_STANDARD)
  list(APPEND host_arguments -DCMAKE_CXX_STANDARD=${HOST_CXX_STANDARD} -DCMAKE_CXX_EXTENSIONS=OFF)
endif()
if(CONFIGURE_FAILS_WITH)
  execute_process(COMMAND ${CMAKE_COMMAND} ${host_arguments}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  string(REGEX REPLACE "[ \t\r\n]+" " " flat "${output}")
  string(FIND "${flat}" "${CONFIGURE_FAILS_WITH}" at)
  if(result EQUAL 0 OR at EQUAL -1)
    message(FATAL_ERROR "configuring the host did not fail with \"${CONFIGURE_FAILS_WITH}\" (${result}):\n${output}")
  endif()
  message(STATUS "configuring the host failed as it should")
  return()
endif()
run("configure the host" ${CMAKE_COMMAND} ${host_arguments})

file(STRINGS ${host}/CMakeCache.txt found REGEX "^Oskaval_DIR:")
if(NOT found STREQUAL "Oskaval_DIR:PATH=${staging}/lib/cmake/Oskaval")
  message(FATAL_ERROR "the host found the package elsewhere: ${found}")
endif()

run("build the host" ${CMAKE_COMMAND} --build ${host} ${config_arguments})
if(NOT HOST_PROGRAM)
  set(HOST_PROGRAM package_host)
endif()
if(NOT EXPECTED)
  run("run the host" ${host}/${HOST_PROGRAM} ${HOST_ARGUMENTS})
else()
  execute_process(COMMAND ${host}/${HOST_PROGRAM} ${HOST_ARGUMENTS}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "run the host failed (${result}):\n${output}${errors}")
  endif()
  include(${CMAKE_CURRENT_LIST_DIR}/HostOutput.cmake)
  check_host_output("${output}" ${EXPECTED} ${VERSION})
  message(STATUS "the host listed the sample catalogue")
endif()
