# SPDX-License-Identifier: MIT
# Install rules for the plug-in: `cmake --install` copies the whole bundle
# directory, tl_example_fx_hs1.vst3, to where hosts look for VST 3 plug-ins.
#
# By default that is the per-user folder of the platform, found when the
# install runs (so it is the installing user's):
#   Linux    ~/.vst3
#   macOS    ~/Library/Audio/Plug-Ins/VST3
#   Windows  %LOCALAPPDATA%\Programs\Common\VST3
# Packagers set HS1_VST3_INSTALL_DIR instead: a relative path lies below the
# install prefix (lib/vst3 gives <prefix>/lib/vst3), an absolute one is taken
# as it is. DESTDIR applies in every case.
#
# Included from wrapper/CMakeLists.txt, where HS1_BUNDLE_DIR names the bundle.

set(HS1_VST3_INSTALL_DIR "" CACHE STRING
  "Where cmake --install puts the VST 3 bundle: empty for the per-user folder, a path relative to the install prefix (e.g. lib/vst3) or an absolute path")

if(HS1_VST3_INSTALL_DIR)
  install(DIRECTORY ${HS1_BUNDLE_DIR} DESTINATION ${HS1_VST3_INSTALL_DIR}
    USE_SOURCE_PERMISSIONS)
  return()
endif()

if(WIN32)
  set(hs1_user_root_variable LOCALAPPDATA)
  set(hs1_user_vst3_subdir Programs/Common/VST3)
elseif(APPLE)
  set(hs1_user_root_variable HOME)
  set(hs1_user_vst3_subdir Library/Audio/Plug-Ins/VST3)
else()
  set(hs1_user_root_variable HOME)
  set(hs1_user_vst3_subdir .vst3)
endif()

# Read from the environment of `cmake --install`, not of the configure run.
install(CODE "
  set(hs1_root \"\$ENV{${hs1_user_root_variable}}\")
  if(hs1_root STREQUAL \"\")
    message(FATAL_ERROR \"${hs1_user_root_variable} is not set: cannot find the per-user VST 3 folder. Configure with -DHS1_VST3_INSTALL_DIR=<folder> to install elsewhere.\")
  endif()
  file(TO_CMAKE_PATH \"\${hs1_root}\" hs1_root)
  file(INSTALL DESTINATION \"\${hs1_root}/${hs1_user_vst3_subdir}\" TYPE DIRECTORY
    USE_SOURCE_PERMISSIONS FILES \"${HS1_BUNDLE_DIR}\")
")
