# 32-bit x86 Linux build on an x86-64 host (Debian's g++-multilib).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(CMAKE_C_COMPILER gcc)
set(CMAKE_CXX_COMPILER g++)
set(CMAKE_C_FLAGS_INIT "-m32")
set(CMAKE_CXX_FLAGS_INIT "-m32")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-m32")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-m32")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-m32")

# Keep find_package away from the host's 64-bit libraries.
set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)
set(FIND_LIBRARY_USE_LIB64_PATHS OFF)
set_property(GLOBAL PROPERTY FIND_LIBRARY_USE_LIB64_PATHS OFF)

# On a kernel that cannot run 32-bit programs, scripts/ci-ports.sh passes a
# user-mode emulator (qemu-i386); test discovery, ctest and the end-to-end
# tests then start every 32-bit program through it.
set(MORVIK_I386_EMULATOR "" CACHE STRING "Command that runs 32-bit x86 programs, empty when the kernel can")
if(MORVIK_I386_EMULATOR)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${MORVIK_I386_EMULATOR})
endif()
