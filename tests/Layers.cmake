# Calls go one way: host -> catalogue and binding (src/) -> suite (suite/).
# Nothing under src/ includes a header of the command-line host (tools/) or
# names one of its targets, so the shipped libraries, the C interface among
# them, link only the engine; nothing under suite/ includes the catalogue,
# the binding or the host.
#
# cmake -DSOURCE_DIR=... -P Layers.cmake; fails naming each file that
# reaches up.
cmake_minimum_required(VERSION 3.16)

# The headers and targets of tools/oskaval.
file(GLOB tool_headers RELATIVE ${SOURCE_DIR}/tools/oskaval ${SOURCE_DIR}/tools/oskaval/*.h)
file(READ ${SOURCE_DIR}/tools/oskaval/CMakeLists.txt tool_cmake)
string(REGEX MATCHALL "add_(library|executable)\\(([A-Za-z0-9_]+)" tool_target_lines "${tool_cmake}")
set(tool_targets)
foreach(line IN LISTS tool_target_lines)
  string(REGEX REPLACE "add_(library|executable)\\(" "" target "${line}")
  list(APPEND tool_targets ${target})
endforeach()
if(NOT tool_headers OR NOT tool_targets)
  message(FATAL_ERROR "found no headers or targets of tools/oskaval to hold src/ apart from")
endif()

set(faults)
# Returns in `out` the names `file` includes.
function(included_names file out)
  file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
  set(names)
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]+)[\">].*" "\\1" name "${line}")
    list(APPEND names "${name}")
  endforeach()
  set(${out} "${names}" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE engine_sources ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/src/*.cpp ${SOURCE_DIR}/src/*.c
  ${SOURCE_DIR}/src/*.in)
foreach(file IN LISTS engine_sources)
  included_names(${file} names)
  foreach(name IN LISTS names)
    get_filename_component(base "${name}" NAME)
    # A name of the engine's own wins over a tool's of the same name.
    if(EXISTS ${SOURCE_DIR}/src/${name} OR EXISTS ${SOURCE_DIR}/src/catalogue/${name})
      continue()
    endif()
    if(name MATCHES "^(\\.\\./)*tools/" OR base IN_LIST tool_headers)
      list(APPEND faults "${file} includes ${name}, a header of the command-line host")
    endif()
  endforeach()
endforeach()

file(GLOB_RECURSE engine_cmake ${SOURCE_DIR}/src/CMakeLists.txt ${SOURCE_DIR}/src/*/CMakeLists.txt)
foreach(file IN LISTS engine_cmake)
  file(READ ${file} text)
  # What the file says, not what its comments say about the tool.
  string(REGEX REPLACE "#[^\n]*" "" text "${text}")
  if(text MATCHES "tools/")
    list(APPEND faults "${file} names a path under tools/")
  endif()
  foreach(target IN LISTS tool_targets)
    if(text MATCHES "[^A-Za-z0-9_]${target}[^A-Za-z0-9_]")
      list(APPEND faults "${file} names ${target}, a target of the command-line host")
    endif()
  endforeach()
endforeach()

file(GLOB_RECURSE suite_sources ${SOURCE_DIR}/suite/*.h ${SOURCE_DIR}/suite/*.cpp)
foreach(file IN LISTS suite_sources)
  included_names(${file} names)
  foreach(name IN LISTS names)
    if(name MATCHES "^(\\.\\./)*(catalogue|binding|library|c|tools)/")
      list(APPEND faults "${file} includes ${name}, above the suite")
    endif()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n  " shown)
  message(FATAL_ERROR "a lower layer reaches up:\n  ${shown}")
endif()
message(STATUS "layers: ${SOURCE_DIR}/src reaches none of ${tool_targets} or tools/oskaval's headers")
