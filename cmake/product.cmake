# The product facts CMake needs (the version, the bundle identifier) are read
# from product/product_info.h, where they are written once:
#   hs1_product_fact(HS1_VERSION hs1_version)
# takes the text of the line `#define HS1_VERSION "..."`.
set(HS1_PRODUCT_INFO ${CMAKE_CURRENT_LIST_DIR}/../product/product_info.h)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${HS1_PRODUCT_INFO})

function(hs1_product_fact name out)
  file(STRINGS ${HS1_PRODUCT_INFO} line REGEX "^#define ${name} \"[^\"]*\"$")
  if(NOT line)
    message(FATAL_ERROR "${HS1_PRODUCT_INFO} has no line: #define ${name} \"...\"")
  endif()
  string(REGEX REPLACE "^#define ${name} \"([^\"]*)\"$" "\\1" value "${line}")
  set(${out} "${value}" PARENT_SCOPE)
endfunction()
