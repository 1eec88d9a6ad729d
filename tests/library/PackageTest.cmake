# Installs the built project into a staging prefix, then configures, builds
# and runs an outside host that finds it with find_package(Oskaval), and the
# C example, which links the package's Oskaval::C.
#
# cmake -DBUILD_DIR=... -DWORK_DIR=... -DHOST_SOURCE=... [-DC_HOST_SOURCE=... -DC_COMPILER=...]
#       [-DVAR_PATH=...] -DGENERATOR=...
#       -DMAKE_PROGRAM=... -DCXX_COMPILER=... -DBUILD_TYPE=...
#       [-DQT_DIR_NAME=Qt6_DIR -DQT_DIR=...] [-DBOOST_DIR=...]
#       [-DSANITIZE=address,undefined] [-DPROBE_INCLUDE_DIR=...] -P PackageTest.cmake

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
# The test hooks are no part of what a host sees.
if(EXISTS ${staging}/include/Oskaval/SuiteProbe.h)
  message(FATAL_ERROR "the test hooks' header SuiteProbe.h is installed")
endif()

# host_arguments(OUT SOURCE BINARY LANGUAGE COMPILER): the arguments that
# configure an outside host in LANGUAGE (CXX or C) against the staging prefix.
function(host_arguments out source binary language compiler)
  set(arguments -S ${source} -B ${binary} -G ${GENERATOR}
    -DCMAKE_${language}_COMPILER=${compiler} -DCMAKE_PREFIX_PATH=${staging})
  if(MAKE_PROGRAM)
    list(APPEND arguments -DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM})
  endif()
  if(BUILD_TYPE)
    list(APPEND arguments -DCMAKE_BUILD_TYPE=${BUILD_TYPE})
  endif()
  # The same Qt and Boost as the project was built with.
  if(QT_DIR_NAME AND QT_DIR)
    list(APPEND arguments -D${QT_DIR_NAME}=${QT_DIR})
  endif()
  if(BOOST_DIR)
    list(APPEND arguments -DBoost_DIR=${BOOST_DIR})
  endif()
  # A sanitized library needs its sanitizer runtime loaded first: the host
  # is built with the same sanitizers.
  if(SANITIZE)
    list(APPEND arguments "-DCMAKE_${language}_FLAGS=-fsanitize=${SANITIZE}"
      "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=${SANITIZE}")
  endif()
  set(${out} ${arguments} PARENT_SCOPE)
endfunction()

host_arguments(host_arguments ${HOST_SOURCE} ${host} CXX ${CXX_COMPILER})
# The host counts the manager's constructions through the suite's test
# hooks, whose header only the source tree holds.
if(PROBE_INCLUDE_DIR)
  list(APPEND host_arguments -DOSKAVAL_PROBE_INCLUDE_DIR=${PROBE_INCLUDE_DIR})
endif()
run("configure the host" ${CMAKE_COMMAND} ${host_arguments})

file(STRINGS ${host}/CMakeCache.txt found REGEX "^Oskaval_DIR:")
if(NOT found STREQUAL "Oskaval_DIR:PATH=${staging}/lib/cmake/Oskaval")
  message(FATAL_ERROR "the host found the package elsewhere: ${found}")
endif()

run("build the host" ${CMAKE_COMMAND} --build ${host} ${config_arguments})
run("run the host" ${host}/package_host)

# The C example, from its own CMakeLists.txt, with the C compiler only.
if(C_HOST_SOURCE)
  set(c_host ${WORK_DIR}/c-host)
  host_arguments(c_host_arguments ${C_HOST_SOURCE} ${c_host} C ${C_COMPILER})
  run("configure the C host" ${CMAKE_COMMAND} ${c_host_arguments})
  run("build the C host" ${CMAKE_COMMAND} --build ${c_host} ${config_arguments})
  run("run the C host" ${c_host}/list_and_lookup ${VAR_PATH})
endif()
