# Shared part of the Windows toolchains; the including file sets
# CMAKE_SYSTEM_PROCESSOR and MORVIK_MINGW_PREFIX first.
# The posix thread model is needed for std::thread; the runtime is linked
# statically so the executable runs without any DLL beside it.
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER   ${MORVIK_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MORVIK_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER  ${MORVIK_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${MORVIK_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
