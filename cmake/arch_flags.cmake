# SPDX-License-Identifier: MIT
# The flags that depend on the processor: x86 code keeps its arithmetic in
# SSE registers. A Mac build compiles every architecture of
# CMAKE_OSX_ARCHITECTURES in one compiler call, so there each such flag goes
# to its own slice through -Xarch_, and the arm64 slice targets macOS 11,
# the first system that runs it.
set(hs1_x86_flags -msse2 -mfpmath=sse)

if(APPLE)
  list(LENGTH CMAKE_OSX_ARCHITECTURES hs1_arch_count)
  if(hs1_arch_count GREATER 1)
    foreach(flag IN LISTS hs1_x86_flags)
      target_compile_options(hs1_flags INTERFACE "SHELL:-Xarch_x86_64 ${flag}")
    endforeach()
  elseif(CMAKE_OSX_ARCHITECTURES STREQUAL "x86_64")
    target_compile_options(hs1_flags INTERFACE ${hs1_x86_flags})
  endif()
  if("arm64" IN_LIST CMAKE_OSX_ARCHITECTURES AND CMAKE_OSX_DEPLOYMENT_TARGET
     AND CMAKE_OSX_DEPLOYMENT_TARGET VERSION_LESS 11.0)
    set(hs1_arm64_minimum -mmacosx-version-min=11.0)
    if(hs1_arch_count GREATER 1)
      set(hs1_arm64_minimum "SHELL:-Xarch_arm64 ${hs1_arm64_minimum}")
    endif()
    target_compile_options(hs1_flags INTERFACE "${hs1_arm64_minimum}")
    target_link_options(hs1_flags INTERFACE "${hs1_arm64_minimum}")
  endif()
elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64|i.86)$")
  target_compile_options(hs1_flags INTERFACE ${hs1_x86_flags})
endif()
