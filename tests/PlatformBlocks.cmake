# Platform code lives in files of its own: a file named ...Posix or
# ...Windows (its name before the extension), which CMake picks for the
# system built for. Anywhere else under src/, suite/ and tools/, a
# conditional on the platform (_WIN32, Q_OS_*, __linux__, __unix__,
# __APPLE__) may hold in each branch one line of code at most, an include
# or a constant; directives, comments and blank lines do not count.
#
# cmake -DSOURCE_DIR=... -P PlatformBlocks.cmake; fails naming each branch
# that holds more.
cmake_minimum_required(VERSION 3.16)

set(platform_condition "(_WIN32|Q_OS_[A-Z0-9_]+|__linux__|__unix__|__APPLE__)")
set(opening "^#[ \t]*if(n?def)?[ \t(]")

set(faults)
file(GLOB_RECURSE sources ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/src/*.cpp ${SOURCE_DIR}/src/*.c
  ${SOURCE_DIR}/suite/*.h ${SOURCE_DIR}/suite/*.cpp ${SOURCE_DIR}/tools/*.h ${SOURCE_DIR}/tools/*.cpp)
foreach(file IN LISTS sources)
  get_filename_component(stem "${file}" NAME_WE)
  if(stem MATCHES "(Posix|Windows)$")
    continue()
  endif()
  file(READ ${file} text)
  if(NOT text MATCHES "${platform_condition}")
    continue()
  endif()
  # One list element a line; what a line says beyond its kind does not
  # matter, so the characters that lists treat apart go.
  string(REGEX REPLACE "[][;\\\\]" "" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(number 0)
  set(depth 0)  # inside a platform conditional: how deeply nested
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    string(STRIP "${line}" line)
    if(depth EQUAL 0)
      if(line MATCHES "${opening}" AND line MATCHES "${platform_condition}")
        set(depth 1)
        set(code 0)
        set(branch_line ${number})
      endif()
      continue()
    endif()
    if(line MATCHES "${opening}")
      math(EXPR depth "${depth} + 1")
    elseif(line MATCHES "^#[ \t]*(elif|else|endif)")
      if(depth EQUAL 1 AND code GREATER 1)
        file(RELATIVE_PATH shown ${SOURCE_DIR} ${file})
        list(APPEND faults "${shown}:${branch_line}: ${code} lines of code in one branch")
      endif()
      if(line MATCHES "^#[ \t]*endif")
        math(EXPR depth "${depth} - 1")
      elseif(depth EQUAL 1)
        set(code 0)
        set(branch_line ${number})
      endif()
    elseif(NOT line STREQUAL "" AND NOT line MATCHES "^(#|//|/\\*|\\*)")
      math(EXPR code "${code} + 1")
    endif()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n  " shown)
  message(FATAL_ERROR "platform code outside a platform's own file (NamePosix.cpp, NameWindows.cpp):\n  ${shown}")
endif()
