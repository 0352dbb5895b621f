# SPDX-License-Identifier: MIT
# The facts CMake needs are read from the headers where they are written once:
# product/product_info.h (the version, the names, the vendor) and
# params/parameter_facts.h (the parameters' names, units, ranges, defaults):
#   hs1_product_fact(HS1_VERSION hs1_version)
# takes the text of the line `#define HS1_VERSION "..."`, and
#   hs1_parameter_fact(HS1_GAIN_MIN gain_min)
# the number of the line `#define HS1_GAIN_MIN (-20.0)`; hs1_factory_presets
# reads the list of params/factory_presets.h.
set(HS1_PRODUCT_INFO ${CMAKE_CURRENT_LIST_DIR}/../product/product_info.h)
set(HS1_PARAMETER_FACTS ${CMAKE_CURRENT_LIST_DIR}/../params/parameter_facts.h)
set(HS1_FACTORY_PRESETS ${CMAKE_CURRENT_LIST_DIR}/../params/factory_presets.h)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${HS1_PRODUCT_INFO}
  ${HS1_PARAMETER_FACTS} ${HS1_FACTORY_PRESETS})

# The value of `#define NAME "text"` (the text) or `#define NAME number`, a
# negative number in parentheses.
function(hs1_header_fact header name out)
  file(STRINGS ${header} line REGEX "^#define ${name} (\"[^\"]*\"|[0-9.]+|\\(-[0-9.]+\\))$")
  if(NOT line)
    message(FATAL_ERROR "${header} has no line: #define ${name} \"...\" (or a number)")
  endif()
  string(REGEX REPLACE "^#define ${name} [\"(]?([^\")]*)[\")]?$" "\\1" value "${line}")
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

function(hs1_product_fact name out)
  hs1_header_fact(${HS1_PRODUCT_INFO} ${name} value)
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

function(hs1_parameter_fact name out)
  hs1_header_fact(${HS1_PARAMETER_FACTS} ${name} value)
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

# The factory presets as a list of "label|cutoff|gain", from the lines
# `HS1_PRESET("label", cutoff, gain)` of params/factory_presets.h.
function(hs1_factory_presets out)
  set(number "-?[0-9]+\\.?[0-9]*")
  set(entry "HS1_PRESET\\(\"([^\"]+)\", (${number}), (${number})\\)")
  # Each line ends in a macro's backslash, which a CMake list would keep as
  # an escape: the entries are taken from the whole text instead.
  file(READ ${HS1_FACTORY_PRESETS} text)
  string(REGEX MATCHALL "${entry}" entries "${text}")
  set(presets "")
  foreach(line IN LISTS entries)
    string(REGEX MATCH "${entry}" matched "${line}")
    list(APPEND presets "${CMAKE_MATCH_1}|${CMAKE_MATCH_2}|${CMAKE_MATCH_3}")
  endforeach()
  if(NOT presets)
    message(FATAL_ERROR "${HS1_FACTORY_PRESETS} lists no HS1_PRESET")
  endif()
  set(${out} "${presets}" PARENT_SCOPE)
endfunction()
