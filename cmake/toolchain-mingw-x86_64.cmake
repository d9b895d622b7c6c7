# Windows x64 console build with Debian's mingw-w64 cross compiler.
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(MORVIK_MINGW_PREFIX x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
