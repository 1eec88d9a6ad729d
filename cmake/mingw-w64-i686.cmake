# Cross-compiling for 32-bit Windows with Debian's MinGW-w64 (posix thread
# model): cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-i686.cmake
# -DCMAKE_PREFIX_PATH=SDK, where SDK is what scripts/windows installs.
#
# Packages, libraries and headers are looked for only in the MinGW-w64 root
# and in the CMAKE_PREFIX_PATH folders, never among the machine's own Linux
# packages; programs (moc, wine) are the machine's.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)

set(OSKAVAL_MINGW_TRIPLET i686-w64-mingw32)
set(CMAKE_C_COMPILER ${OSKAVAL_MINGW_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${OSKAVAL_MINGW_TRIPLET}-g++)
set(CMAKE_RC_COMPILER ${OSKAVAL_MINGW_TRIPLET}-windres)

# A folder already inside one of these roots is searched as it is, so the
# prefix path given on the command line is searched and nothing else.
set(CMAKE_FIND_ROOT_PATH /usr/${OSKAVAL_MINGW_TRIPLET} ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
