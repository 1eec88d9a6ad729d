# Installs the built project into a fresh staging prefix, for the tests that
# run the installed oskaval.
#
# cmake -DBUILD_DIR=... -DSTAGING_DIR=... [-DBUILD_TYPE=...] -P StageInstall.cmake
file(REMOVE_RECURSE ${STAGING_DIR})
set(config_arguments)
if(BUILD_TYPE)
  list(APPEND config_arguments --config ${BUILD_TYPE})
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${STAGING_DIR} ${config_arguments}
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${result}):\n${output}")
endif()
