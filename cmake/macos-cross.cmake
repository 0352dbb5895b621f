# SPDX-License-Identifier: MIT
# Cross-builds the module for macOS on Linux with clang and ld64.lld, without
# an Apple SDK. The project's own CMake files then take their macOS path
# (APPLE), so the bundle, its Info.plist and its PkgInfo come out as on a Mac,
# universal (arm64 and x86_64) unless CMAKE_OSX_ARCHITECTURES says otherwise.
#
# The host's C and C++ library headers do not compile for a Darwin target, so
# the module compiles against the small headers in macos-shim/include (only
# what the module uses, declared as macOS declares them) plus the compiler's
# own stddef.h, stdint.h and stdarg.h. libSystem is resolved through our text
# stub macos-shim/libSystem.tbd: a name it does not list fails the link.
set(CMAKE_SYSTEM_NAME Darwin)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

# A Darwin target without a version: each -arch picks its slice, and
# CMAKE_OSX_DEPLOYMENT_TARGET the oldest macOS (the arm64 slice's is 11).
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET x86_64-apple-darwin)
set(CMAKE_CXX_COMPILER_TARGET x86_64-apple-darwin)
set(CMAKE_OSX_DEPLOYMENT_TARGET 10.13 CACHE STRING "Oldest macOS of the x86_64 slice")

# -B finds macos-shim/bin/lipo, which joins the slices of a universal build.
set(hs1_macos_shim ${CMAKE_CURRENT_LIST_DIR}/macos-shim)
set(CMAKE_C_FLAGS_INIT "-B${hs1_macos_shim}/bin/")
set(CMAKE_CXX_FLAGS_INIT
  "-B${hs1_macos_shim}/bin/ -nostdinc++ -nostdlibinc -isystem ${hs1_macos_shim}/include")
# -Z drops the linker's default library directories: libSystem comes from the
# stub and from nowhere else.
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-fuse-ld=lld -Wl,-Z -L${hs1_macos_shim}")

# There is nothing here to link a test program against: check the compilers
# by building a static library.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
