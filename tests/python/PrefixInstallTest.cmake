# The Python package installed into a prefix goes where that prefix's Python
# looks: into a virtual environment's own site-packages, and for a prefix
# that no Python searches into lib/python3.X/site-packages, with a message
# that names the folder to put on PYTHONPATH. Each Python then imports the
# package from there.
#
# cmake -DBUILD_DIR=... -DWORK_DIR=... -DLIBRARY=liboskavalc.so.1 -P PrefixInstallTest.cmake
file(REMOVE_RECURSE ${WORK_DIR})

function(run what output_variable)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${what} failed (${result}):\n${output}")
  endif()
  set(${output_variable} "${output}" PARENT_SCOPE)
endfunction()

# imported_from(PYTHON FOLDER [PYTHONPATH]): PYTHON imports the package from FOLDER.
function(imported_from python folder)
  set(environment OSKAVAL_C_LIBRARY=${LIBRARY} PYTHONDONTWRITEBYTECODE=1)
  if(ARGC GREATER 2)
    list(APPEND environment PYTHONPATH=${ARGV2})
  endif()
  run("import oskaval with ${python}" output ${CMAKE_COMMAND} -E env --unset=PYTHONPATH ${environment}
    ${python} -c "import os, oskaval\nprint(os.path.dirname(oskaval.__file__))\noskaval.offerings()")
  string(STRIP "${output}" output)
  file(REAL_PATH "${folder}/oskaval" expected)
  if(NOT output STREQUAL expected)
    message(FATAL_ERROR "${python} imported the package from ${output}, not ${expected}")
  endif()
endfunction()

# A virtual environment: its own site-packages, silently.
set(venv ${WORK_DIR}/venv)
run("make a virtual environment" ignored /usr/bin/python3 -m venv --without-pip ${venv})
run("install into the environment" installed
  ${CMAKE_COMMAND} --install ${BUILD_DIR} --component python --prefix ${venv})
file(GLOB site ${venv}/lib/python3*/site-packages)
if(NOT EXISTS ${site}/oskaval/__init__.py OR installed MATCHES "PYTHONPATH")
  message(FATAL_ERROR "the package is not in ${site}, or the install asked for PYTHONPATH:\n${installed}")
endif()
imported_from(${venv}/bin/python3 ${site})

# A prefix that no Python searches: lib/python3.X/site-packages, named in the
# install's message as the folder for PYTHONPATH.
set(bare ${WORK_DIR}/bare)
run("install into a bare prefix" installed
  ${CMAKE_COMMAND} --install ${BUILD_DIR} --component python --prefix ${bare})
if(NOT installed MATCHES "PYTHONPATH=([^ ,)]*site-packages)")
  message(FATAL_ERROR "the install into ${bare} did not say what to put on PYTHONPATH:\n${installed}")
endif()
set(named ${CMAKE_MATCH_1})
imported_from(/usr/bin/python3 ${named} ${named})
message(STATUS "the package went where each prefix's Python looks")
