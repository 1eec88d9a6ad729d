# Installs the built project into a staging prefix, then builds the example
# host the way a Makefile would, with nothing but the compiler and
#   pkg-config --cflags --libs oskaval
# and runs it on the sample update folder. The host asks for C++14 first,
# as an old Makefile might: the installed headers need C++17, and the flags
# pkg-config gives must say so. Then the same for the C example with the C
# compiler and
#   pkg-config --cflags --libs oskaval-c
#
# cmake -DBUILD_DIR=... -DWORK_DIR=... -DHOST_SOURCE=... -DC_HOST_SOURCE=... -DVAR_PATH=...
#       -DEXPECTED=... -DLIBDIR=lib -DCXX_COMPILER=... -DC_COMPILER=... -DPKG_CONFIG=... -DVERSION=...
#       [-DBUILD_TYPE=...] [-DSANITIZE=address,undefined] -P PkgConfigTest.cmake

function(run what output_variable)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${what} failed (${result}):\n${output}${errors}")
  endif()
  string(STRIP "${output}" output)
  set(${output_variable} "${output}" PARENT_SCOPE)
endfunction()

set(staging ${WORK_DIR}/staging)
file(REMOVE_RECURSE ${WORK_DIR})
set(config_arguments)
if(BUILD_TYPE)
  list(APPEND config_arguments --config ${BUILD_TYPE})
endif()
run("install into the staging prefix" ignored
  ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${staging} ${config_arguments})

# Only the staging prefix's file may answer: no oskaval.pc elsewhere.
set(ENV{PKG_CONFIG_PATH} ${staging}/${LIBDIR}/pkgconfig)
run("pkg-config --modversion" version ${PKG_CONFIG} --modversion oskaval)
if(NOT version STREQUAL VERSION)
  message(FATAL_ERROR "pkg-config reports version ${version}, the project is ${VERSION}")
endif()
run("pkg-config --variable=prefix" prefix ${PKG_CONFIG} --variable=prefix oskaval)
if(NOT prefix STREQUAL staging)
  message(FATAL_ERROR "oskaval.pc names the prefix ${prefix}, it was installed into ${staging}")
endif()
run("pkg-config --cflags --libs" flags ${PKG_CONFIG} --cflags --libs oskaval)
separate_arguments(flags UNIX_COMMAND "${flags}")

# A sanitized library needs its sanitizer runtime loaded first.
set(sanitize_flags)
if(SANITIZE)
  set(sanitize_flags -fsanitize=${SANITIZE})
endif()
set(host ${WORK_DIR}/example_host)
run("build the host with pkg-config's flags" ignored
  ${CXX_COMPILER} -std=c++14 ${sanitize_flags} ${HOST_SOURCE} ${flags} -o ${host})

run("run the host" output
  ${CMAKE_COMMAND} -E env LD_LIBRARY_PATH=${staging}/${LIBDIR} ${host} ${VAR_PATH})
include(${CMAKE_CURRENT_LIST_DIR}/HostOutput.cmake)
check_host_output("${output}" ${EXPECTED} ${VERSION})
message(STATUS "the pkg-config host listed the sample catalogue")

# The C example through the C interface's own file: no QtCore, no Boost,
# strict C99.
run("pkg-config --cflags --libs oskaval-c" c_flags ${PKG_CONFIG} --cflags --libs oskaval-c)
separate_arguments(c_flags UNIX_COMMAND "${c_flags}")
set(c_host ${WORK_DIR}/list_and_lookup)
run("build the C host with pkg-config's flags" ignored
  ${C_COMPILER} -std=c99 -Wall -Wextra -pedantic -Werror ${sanitize_flags} ${C_HOST_SOURCE} ${c_flags} -o ${c_host})
run("run the C host" output
  ${CMAKE_COMMAND} -E env LD_LIBRARY_PATH=${staging}/${LIBDIR} ${c_host} ${VAR_PATH})
check_host_output("${output}" ${EXPECTED} ${VERSION})
message(STATUS "the pkg-config C host listed the sample catalogue")

# A C host with its own Logger.h and Singleton.h in a folder given after
# pkg-config's flags: the C interface's include folder must hold nothing
# that shadows them.
if(C_OWN_HEADERS_HOST)
  set(own_host ${WORK_DIR}/own_headers)
  run("build the C host with its own Logger.h and Singleton.h" ignored
    ${C_COMPILER} -std=c99 -Wall -Wextra -pedantic -Werror ${sanitize_flags} ${C_OWN_HEADERS_HOST}/main.c
    ${c_flags} -I${C_OWN_HEADERS_HOST}/include -o ${own_host})
  run("run the C host with its own headers" output
    ${CMAKE_COMMAND} -E env LD_LIBRARY_PATH=${staging}/${LIBDIR} ${own_host})
  if(NOT output STREQUAL "0 SUCCESS")
    message(FATAL_ERROR "the C host with its own headers printed: ${output}")
  endif()
  message(STATUS "the pkg-config C host kept its own Logger.h and Singleton.h")
endif()
