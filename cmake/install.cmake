# SPDX-License-Identifier: MIT
# Install rules for every plug-in format: `cmake --install` copies each
# bundle, and the VST 3 factory presets, to where hosts look for them.
#
# By default that is the per-user folder of the platform, found when the
# install runs (so it is the installing user's):
#            VST 3                         LV2                          CLAP
#   Linux    ~/.vst3                       ~/.lv2                       ~/.clap
#   macOS    ~/Library/Audio/Plug-Ins/VST3 ~/Library/Audio/Plug-Ins/LV2 ~/Library/Audio/Plug-Ins/CLAP
#   Windows  %LOCALAPPDATA%\Programs\Common\VST3  %APPDATA%\LV2  %LOCALAPPDATA%\Programs\Common\CLAP
# and the VST 3 presets go to ~/.vst3/presets, ~/Library/Audio/Presets or
# %USERPROFILE%\Documents\VST3 Presets. The LV2 presets travel inside the
# LV2 bundle.
#
# Packagers set a folder per format instead (HS1_VST3_INSTALL_DIR,
# HS1_LV2_INSTALL_DIR, HS1_CLAP_INSTALL_DIR, HS1_VST3_PRESETS_INSTALL_DIR): a relative path lies
# below the install prefix (lib/vst3 gives <prefix>/lib/vst3), an absolute
# one is taken as it is. Once any bundle goes to a packager's folder, what
# has no folder of its own goes below the prefix too (lib/<format>, the
# presets share/vst3/presets), never into the installing user's home.
# DESTDIR applies in every case.
#
# Included from the top-level CMakeLists.txt once every format is defined.
# The target hs1_plugins builds everything installed here.

set(HS1_VST3_INSTALL_DIR "" CACHE STRING
  "Where cmake --install puts the VST 3 bundle: empty for the per-user folder, a path relative to the install prefix (e.g. lib/vst3) or an absolute path")
set(HS1_LV2_INSTALL_DIR "" CACHE STRING
  "Where cmake --install puts the LV2 bundle: empty for the per-user folder, a path relative to the install prefix (e.g. lib/lv2) or an absolute path")
set(HS1_CLAP_INSTALL_DIR "" CACHE STRING
  "Where cmake --install puts the CLAP plug-in: empty for the per-user folder, a path relative to the install prefix (e.g. lib/clap) or an absolute path")
set(HS1_VST3_PRESETS_INSTALL_DIR "" CACHE STRING
  "Where cmake --install puts the VST 3 presets: empty for the per-user folder, a path relative to the install prefix or an absolute one")

if(HS1_VST3_INSTALL_DIR OR HS1_LV2_INSTALL_DIR OR HS1_CLAP_INSTALL_DIR)
  set(hs1_packaged ON)
else()
  set(hs1_packaged OFF)
endif()

# Installs SOURCE (a bundle folder; with CONTENTS what is inside a folder;
# with BINARY a plug-in that is one file) into the packager's folder that
# the cache variable VARIABLE names when it is set, else, when another
# plug-in is packaged, into PACKAGED below the prefix, else into the
# per-user folder: on each platform, an environment variable and a path
# below it. WHAT names the folder in the message when that variable is unset.
function(hs1_install_plugin_part what source variable packaged)
  cmake_parse_arguments(PARSE_ARGV 4 arg "CONTENTS;BINARY" "" "LINUX;MACOS;WINDOWS")
  set(source_item "${source}")
  if(arg_CONTENTS)
    set(source_item "${source}/")
  endif()
  # The install() and the file(INSTALL) words for what it is.
  set(install_kind DIRECTORY)
  set(file_kind DIRECTORY)
  set(options USE_SOURCE_PERMISSIONS)
  if(arg_BINARY)
    set(install_kind PROGRAMS)
    set(file_kind PROGRAM)
    set(options "")
  endif()
  set(dir "${${variable}}")
  if(NOT dir AND hs1_packaged)
    set(dir "${packaged}")
  endif()
  if(dir)
    install(${install_kind} "${source_item}" DESTINATION "${dir}" ${options})
    return()
  endif()
  if(WIN32)
    set(user_place ${arg_WINDOWS})
  elseif(APPLE)
    set(user_place ${arg_MACOS})
  else()
    set(user_place ${arg_LINUX})
  endif()
  list(GET user_place 0 root_variable)
  list(GET user_place 1 subdir)
  # Read from the environment of `cmake --install`, not of the configure run.
  install(CODE "
    set(hs1_root \"\$ENV{${root_variable}}\")
    if(hs1_root STREQUAL \"\")
      message(FATAL_ERROR \"${root_variable} is not set: cannot find the per-user ${what} folder. Configure with -D${variable}=<folder> to install elsewhere.\")
    endif()
    file(TO_CMAKE_PATH \"\${hs1_root}\" hs1_root)
    file(INSTALL DESTINATION \"\${hs1_root}/${subdir}\" TYPE ${file_kind}
      ${options} FILES \"${source_item}\")
  ")
endfunction()

# What the install copies, built by one target: `cmake --build build
# --target hs1_plugins` before `cmake --install build`.
add_custom_target(hs1_plugins)
add_dependencies(hs1_plugins tl_example_fx_hs1)
if(TARGET hs1_moduleinfo)
  add_dependencies(hs1_plugins hs1_moduleinfo)
endif()

hs1_install_plugin_part("VST 3" "${HS1_BUNDLE_DIR}" HS1_VST3_INSTALL_DIR lib/vst3
  LINUX HOME .vst3
  MACOS HOME Library/Audio/Plug-Ins/VST3
  WINDOWS LOCALAPPDATA Programs/Common/VST3)

# A cross build writes no preset files (see tools/vst3preset).
if(TARGET hs1_vst3_presets)
  add_dependencies(hs1_plugins hs1_vst3_presets)
  hs1_install_plugin_part("VST 3 preset" "${HS1_VST3_PRESETS_DIR}"
    HS1_VST3_PRESETS_INSTALL_DIR share/vst3/presets CONTENTS
    LINUX HOME .vst3/presets
    MACOS HOME Library/Audio/Presets
    WINDOWS USERPROFILE "Documents/VST3 Presets")
endif()

# Without Debian's lv2-dev the LV2 plug-in is not built (see lv2/).
if(TARGET tl_example_fx_hs1_lv2)
  add_dependencies(hs1_plugins tl_example_fx_hs1_lv2)
  hs1_install_plugin_part("LV2" "${HS1_LV2_BUNDLE_DIR}" HS1_LV2_INSTALL_DIR lib/lv2
    LINUX HOME .lv2
    MACOS HOME Library/Audio/Plug-Ins/LV2
    WINDOWS APPDATA LV2)
endif()

# Without a CLAP build there is nothing to install (see clap/). On macOS the
# plug-in is a bundle folder, elsewhere one file.
if(TARGET tl_example_fx_hs1_clap)
  add_dependencies(hs1_plugins tl_example_fx_hs1_clap)
  set(hs1_clap_kind BINARY)
  if(APPLE)
    set(hs1_clap_kind "")
  endif()
  hs1_install_plugin_part("CLAP" "${HS1_CLAP_FILE}" HS1_CLAP_INSTALL_DIR lib/clap ${hs1_clap_kind}
    LINUX HOME .clap
    MACOS HOME Library/Audio/Plug-Ins/CLAP
    WINDOWS LOCALAPPDATA Programs/Common/CLAP)
endif()
