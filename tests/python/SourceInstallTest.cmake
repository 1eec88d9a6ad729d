# `pip install --no-build-isolation .` of the source tree (pyproject.toml,
# setup.py), into a fresh virtual environment that sees Debian's setuptools
# and wheel: built against the library OSKAVAL_C_LIBRARY names, the package
# loads that library with the variable unset and carries its version in its
# metadata; built with no library to build against, pip fails and the build
# says what it needs. The tree's files are copied first, so that setuptools'
# build folders stay out of it.
#
# cmake -DSOURCE_DIR=... -DWORK_DIR=... -DLIBRARY=liboskavalc.so.1 -DVERSION=... -P SourceInstallTest.cmake
file(REMOVE_RECURSE ${WORK_DIR})
set(tree ${WORK_DIR}/tree)
file(MAKE_DIRECTORY ${tree}/python)
file(COPY ${SOURCE_DIR}/pyproject.toml ${SOURCE_DIR}/setup.py ${SOURCE_DIR}/README.md ${SOURCE_DIR}/LICENSE
  DESTINATION ${tree})
file(COPY ${SOURCE_DIR}/python/oskaval DESTINATION ${tree}/python PATTERN __pycache__ EXCLUDE)

function(run what output_variable)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${what} failed (${result}):\n${output}")
  endif()
  set(${output_variable} "${output}" PARENT_SCOPE)
endfunction()

set(venv ${WORK_DIR}/venv)
run("make a virtual environment" ignored /usr/bin/python3 -m venv --system-site-packages ${venv})
run("pip install . against the build's library" ignored ${CMAKE_COMMAND} -E env OSKAVAL_C_LIBRARY=${LIBRARY}
  ${venv}/bin/pip install --no-index --no-build-isolation ${tree})
run("use the installed package" used ${CMAKE_COMMAND} -E env --unset=OSKAVAL_C_LIBRARY --unset=PYTHONPATH
  ${venv}/bin/python -c "import importlib.metadata, oskaval\nprint(importlib.metadata.version('oskaval'), oskaval.__version__, oskaval.library_version())")
string(STRIP "${used}" used)
if(NOT used STREQUAL "${VERSION} ${VERSION} ${VERSION}")
  message(FATAL_ERROR "the package built against ${LIBRARY} says: ${used}")
endif()

# No library to build against (none is installed where the loader looks
# while the tests run): the build stops and says what it needs.
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=OSKAVAL_C_LIBRARY LD_LIBRARY_PATH=
    ${venv}/bin/pip install --no-index --no-build-isolation --force-reinstall ${tree}
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
execute_process(COMMAND /sbin/ldconfig -p OUTPUT_VARIABLE system_libraries ERROR_QUIET)
if(NOT system_libraries MATCHES "liboskavalc")
  if(result EQUAL 0 OR NOT output MATCHES "no C interface library to build the package against")
    message(FATAL_ERROR "pip install . with no library to build against did not say what it needs (${result}):\n${output}")
  endif()
endif()
message(STATUS "pip install . built the package against the build's library")
