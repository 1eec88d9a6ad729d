# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (posix thread
# model). In the source tree: cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
# -DCMAKE_PREFIX_PATH=DEPS. scripts/windows installs this file into its SDK
# as SDK/share/oskaval/cmake/mingw-w64-x86_64.cmake; from there it puts that
# SDK on the search path itself, so a host needs no CMAKE_PREFIX_PATH. The
# rest, shared with the 32-bit file, is mingw-w64.cmake beside it.
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(OSKAVAL_MINGW_TRIPLET x86_64-w64-mingw32)
include("${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake")
