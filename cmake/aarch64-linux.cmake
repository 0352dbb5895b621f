# SPDX-License-Identifier: MIT
# Cross build for Linux on 64-bit ARM with Debian's g++-aarch64-linux-gnu.
# Programs of the build (tests, hs1-moduleinfo) run under qemu-user with the
# cross toolchain's libraries as their root.
#
#   cmake -S . -B build-aarch64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux.cmake
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(HS1_CROSS_TRIPLE aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${HS1_CROSS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${HS1_CROSS_TRIPLE}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${HS1_CROSS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /usr/${HS1_CROSS_TRIPLE})
