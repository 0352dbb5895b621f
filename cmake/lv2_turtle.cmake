# SPDX-License-Identifier: MIT
# The LV2 bundle's Turtle, written into HS1_LV2_BUNDLE_DIR from the templates
# in lv2/ and the facts of product/product_info.h and
# params/parameter_facts.h. Sets HS1_LV2_URI and HS1_LV2_BINARY_SUFFIX for
# the plug-in's target.

hs1_product_fact(HS1_PLUGIN_NAME HS1_PLUGIN_NAME)
hs1_product_fact(HS1_VENDOR HS1_VENDOR)
hs1_product_fact(HS1_VENDOR_EMAIL HS1_VENDOR_EMAIL)
hs1_product_fact(HS1_VENDOR_URL HS1_VENDOR_URL)
hs1_product_fact(HS1_VERSION hs1_lv2_version)

# Saved sessions and presets name the plug-in by this URI: it never changes.
set(HS1_LV2_URI "${HS1_VENDOR_URL}/lv2/${PROJECT_NAME}")

# The binary each platform's hosts load.
if(WIN32)
  set(HS1_LV2_BINARY_SUFFIX .dll)
elseif(APPLE)
  set(HS1_LV2_BINARY_SUFFIX .dylib)
else()
  set(HS1_LV2_BINARY_SUFFIX .so)
endif()
set(HS1_LV2_BINARY ${PROJECT_NAME}${HS1_LV2_BINARY_SUFFIX})
set(HS1_LV2_TTL ${PROJECT_NAME}.ttl)

# The version A.B.C.D becomes minorVersion 2 * (1000 A + B) and microVersion
# 2 * (1000 C + D): every release is even, as LV2 asks of stable versions
# (odd ones are development versions), and the order of versions is kept
# while B and D stay below 1000.
if(NOT hs1_lv2_version MATCHES "^([0-9]+)\\.([0-9]+)\\.([0-9]+)\\.([0-9]+)$")
  message(FATAL_ERROR "HS1_VERSION ${hs1_lv2_version} is not A.B.C.D")
endif()
if(CMAKE_MATCH_2 GREATER_EQUAL 1000 OR CMAKE_MATCH_4 GREATER_EQUAL 1000)
  message(FATAL_ERROR "HS1_VERSION ${hs1_lv2_version}: B and D must stay below 1000")
endif()
math(EXPR HS1_LV2_MINOR_VERSION "2 * (1000 * ${CMAKE_MATCH_1} + ${CMAKE_MATCH_2})")
math(EXPR HS1_LV2_MICRO_VERSION "2 * (1000 * ${CMAKE_MATCH_3} + ${CMAKE_MATCH_4})")

# A number of the facts as a Turtle decimal, which LV2 reads as a float.
function(hs1_turtle_decimal value out)
  if(NOT value MATCHES "\\.")
    set(value "${value}.0")
  endif()
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

# The LV2 words for what the facts say in text: units and parameter kinds.
set(hs1_lv2_unit_Hz units:hz)
set(hs1_lv2_unit_dB units:db)
set(hs1_lv2_designation_cutoff param:cutoffFrequency)
set(hs1_lv2_designation_gain param:gain)

# One control port per parameter, at its position in the facts.
set(HS1_LV2_CONTROL_PORTS "")
set(hs1_lv2_index 0)
foreach(parameter CUTOFF GAIN)
  hs1_parameter_fact(HS1_${parameter}_NAME name)
  hs1_parameter_fact(HS1_${parameter}_SYMBOL symbol)
  hs1_parameter_fact(HS1_${parameter}_UNIT unit)
  hs1_parameter_fact(HS1_${parameter}_LOGARITHMIC logarithmic)
  foreach(bound MIN MAX DEFAULT)
    hs1_parameter_fact(HS1_${parameter}_${bound} value)
    hs1_turtle_decimal(${value} ${bound})
  endforeach()
  if(NOT DEFINED hs1_lv2_unit_${unit} OR NOT DEFINED hs1_lv2_designation_${symbol})
    message(FATAL_ERROR "no LV2 unit for ${unit} or designation for ${symbol}")
  endif()
  set(properties "")
  if(logarithmic)
    set(properties "\n        lv2:portProperty pprops:logarithmic ;")
  endif()
  string(APPEND HS1_LV2_CONTROL_PORTS "[
        a lv2:ControlPort, lv2:InputPort ;
        lv2:index ${hs1_lv2_index} ;
        lv2:symbol \"${symbol}\" ;
        lv2:name \"${name}\" ;
        lv2:default ${DEFAULT} ;
        lv2:minimum ${MIN} ;
        lv2:maximum ${MAX} ;
        units:unit ${hs1_lv2_unit_${unit}} ;${properties}
        lv2:designation ${hs1_lv2_designation_${symbol}}
    ] , ")
  math(EXPR hs1_lv2_index "${hs1_lv2_index} + 1")
endforeach()

# The factory presets, from the list both formats take: each named in its
# URI by its label, lower case, spaces as '-'.
hs1_factory_presets(hs1_lv2_presets)
hs1_parameter_fact(HS1_CUTOFF_SYMBOL cutoff_symbol)
hs1_parameter_fact(HS1_GAIN_SYMBOL gain_symbol)
set(HS1_LV2_PRESET_ENTRIES "")
set(HS1_LV2_PRESETS "")
foreach(preset IN LISTS hs1_lv2_presets)
  string(REPLACE "|" ";" fields "${preset}")
  list(GET fields 0 label)
  list(GET fields 1 cutoff)
  list(GET fields 2 gain)
  string(TOLOWER "${label}" id)
  string(REPLACE " " "-" id "${id}")
  string(APPEND HS1_LV2_PRESET_ENTRIES "
<${HS1_LV2_URI}#${id}>
    a pset:Preset ;
    lv2:appliesTo <${HS1_LV2_URI}> ;
    rdfs:seeAlso <presets.ttl> .
")
  string(APPEND HS1_LV2_PRESETS "<${HS1_LV2_URI}#${id}>
    a pset:Preset ;
    lv2:appliesTo <${HS1_LV2_URI}> ;
    rdfs:label \"${label}\" ;
    lv2:port [
        lv2:symbol \"${cutoff_symbol}\" ;
        pset:value ${cutoff}
    ] , [
        lv2:symbol \"${gain_symbol}\" ;
        pset:value ${gain}
    ] .

")
endforeach()

set(hs1_lv2_templates ${PROJECT_SOURCE_DIR}/lv2)
configure_file(${hs1_lv2_templates}/manifest.ttl.in ${HS1_LV2_BUNDLE_DIR}/manifest.ttl @ONLY)
configure_file(${hs1_lv2_templates}/plugin.ttl.in ${HS1_LV2_BUNDLE_DIR}/${HS1_LV2_TTL} @ONLY)
configure_file(${hs1_lv2_templates}/presets.ttl.in ${HS1_LV2_BUNDLE_DIR}/presets.ttl @ONLY)
