# The two words of the table of what each target may use
# (cmake/KsComponents.cmake):
#
#   ks_component(<folder>)               a folder the build adds, in order
#   ks_target(<target> [NEEDS <target>...])
#                                        a library or program of the folder
#                                        above it, with the targets its own
#                                        code includes and links
#
# A row may name only targets of rows above it. From the rows the build
# takes the order it adds the folders in and the folders each folder needs
# (KS_ALL_COMPONENTS, KS_NEEDS_<folder>), which stop a narrowed build
# (KS_COMPONENTS) that leaves one out. tools/check_layering.py checks the
# links CMake resolved and the includes the compiler found against the rows;
# it reads the targets from CMake's file API, asked for here.

set(KS_ALL_COMPONENTS "")
set(_ks_component "")

macro(ks_component dir)
  list(APPEND KS_ALL_COMPONENTS ${dir})
  set(_ks_component ${dir})
  set(KS_NEEDS_${dir} "")
endmacro()

macro(ks_target name)
  cmake_parse_arguments(_ks_target "" "" "NEEDS" ${ARGN})
  if(NOT _ks_component)
    message(FATAL_ERROR "${name} comes before any ks_component() in cmake/KsComponents.cmake")
  endif()
  foreach(_ks_need IN LISTS _ks_target_NEEDS)
    if(NOT DEFINED KS_COMPONENT_OF_${_ks_need})
      message(FATAL_ERROR "${name} needs ${_ks_need}, which has no row above it in cmake/KsComponents.cmake")
    endif()
    if(NOT KS_COMPONENT_OF_${_ks_need} STREQUAL _ks_component)
      list(APPEND KS_NEEDS_${_ks_component} ${KS_COMPONENT_OF_${_ks_need}})
      list(REMOVE_DUPLICATES KS_NEEDS_${_ks_component})
    endif()
  endforeach()
  set(KS_COMPONENT_OF_${name} ${_ks_component})
endmacro()

# The layering check reads the targets as CMake resolved them.
file(WRITE ${CMAKE_BINARY_DIR}/.cmake/api/v1/query/client-layering/codemodel-v2 "")
