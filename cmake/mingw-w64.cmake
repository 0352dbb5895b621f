# SPDX-License-Identifier: MIT
# Cross build for Windows x86-64 with Debian's MinGW-w64 (package
# g++-mingw-w64-x86-64-posix). The posix flavour of the compilers is named
# explicitly: the win32 flavour has no std::thread, which the tests use.
#
#   cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(HS1_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${HS1_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${HS1_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${HS1_MINGW_TRIPLE}-windres)
set(CMAKE_OBJDUMP ${HS1_MINGW_TRIPLE}-objdump)

# Look for libraries and headers in the target's tree only, for build tools
# on the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${HS1_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Every binary carries its compiler runtime, so it needs no DLL beyond the
# system's own (KERNEL32, msvcrt) wherever it is copied to.
set(hs1_mingw_static_link "-static -static-libgcc -static-libstdc++")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${hs1_mingw_static_link}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${hs1_mingw_static_link}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${hs1_mingw_static_link}")
