# SPDX-License-Identifier: MIT
# What every plug-in module's link shares, whatever its format: it exports
# only its format's entry points, named in LINUX_MAP (a version script) and
# MACOS_LIST (an exported-symbols list) or marked dllexport on Windows, and
# links against the C and math libraries only.
#   hs1_module_exports(TARGET LINUX_MAP MACOS_LIST)
function(hs1_module_exports target linux_map macos_list)
  if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
    target_link_options(${target} PRIVATE
      -Wl,--version-script=${linux_map} -Wl,--no-undefined -Wl,--as-needed)
    target_link_libraries(${target} PRIVATE m)
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${linux_map})
  endif()
  if(APPLE)
    target_link_options(${target} PRIVATE
      -Wl,-exported_symbols_list,${macos_list} -Wl,-dead_strip -Wl,-dead_strip_dylibs)
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${macos_list})
  endif()
  if(WIN32)
    # Only what is marked dllexport, never MinGW's default of every global.
    target_link_options(${target} PRIVATE -Wl,--exclude-all-symbols)
  endif()
endfunction()
