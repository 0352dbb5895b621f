# SPDX-License-Identifier: MIT
# A plug-in as a macOS loadable bundle:
# <name>.<extension>/Contents/MacOS/tl_example_fx_hs1 beside the
# Contents/Info.plist made from cmake/Info.plist.in and the PkgInfo with the
# bundle's type and creator codes. Every format's bundle is made by this.
#   hs1_macos_bundle(TARGET EXTENSION IDENTIFIER BUNDLE_DIR)
# IDENTIFIER is the bundle's CFBundleIdentifier: each format needs its own,
# or a host that loads two formats finds one bundle.
function(hs1_macos_bundle target extension identifier bundle_dir)
  set_target_properties(${target} PROPERTIES
    BUNDLE TRUE
    BUNDLE_EXTENSION ${extension}
    MACOSX_BUNDLE_INFO_PLIST ${PROJECT_SOURCE_DIR}/cmake/Info.plist.in
    MACOSX_BUNDLE_GUI_IDENTIFIER ${identifier}
    MACOSX_BUNDLE_BUNDLE_NAME tl_example_fx_hs1
    MACOSX_BUNDLE_BUNDLE_VERSION ${PROJECT_VERSION}
    MACOSX_BUNDLE_SHORT_VERSION_STRING ${PROJECT_VERSION})
  # Eight bytes without a newline.
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/PkgInfo "BNDL????")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_BINARY_DIR}/PkgInfo
      ${bundle_dir}/Contents/PkgInfo)
endfunction()
