# What the toolchain files for 32-bit and 64-bit Windows share: Debian's
# MinGW-w64 (posix thread model) for the processor the including file names
# in CMAKE_SYSTEM_PROCESSOR and OSKAVAL_MINGW_TRIPLET. scripts/windows
# installs it beside them into its SDK, as SDK/share/oskaval/cmake/.
#
# Packages, libraries and headers are looked for only in the MinGW-w64 root
# and in the CMAKE_PREFIX_PATH folders, never among the machine's own Linux
# packages; programs (moc, wine) are the machine's.
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER ${OSKAVAL_MINGW_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${OSKAVAL_MINGW_TRIPLET}-g++)
set(CMAKE_RC_COMPILER ${OSKAVAL_MINGW_TRIPLET}-windres)

# Installed in an SDK, the SDK is three folders up.
get_filename_component(_oskaval_sdk "${CMAKE_CURRENT_LIST_DIR}/../../.." ABSOLUTE)
if(EXISTS "${_oskaval_sdk}/lib/cmake/Oskaval/OskavalConfig.cmake")
  list(APPEND CMAKE_PREFIX_PATH "${_oskaval_sdk}")
endif()
unset(_oskaval_sdk)

# A folder already inside one of these roots is searched as it is, so the
# prefix path is searched and nothing else.
set(CMAKE_FIND_ROOT_PATH /usr/${OSKAVAL_MINGW_TRIPLET} ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
