# The suite's components in dependency order, each with the components its
# own code may use (include and link): the one place the layering is written.
# From it the build takes the order it adds the components in, stops a
# narrowed build (KS_COMPONENTS) that leaves out what a component needs, and
# checks every target's links (ks_check_component_links, when the build is
# configured); tools/check_layering.py checks the includes against it in CI.
# Tests and fuzz targets (sources under tests/ or fuzz/) may use more.
#
#   ks_component(<folder> [NEEDS <folder>...])
#
# A component may name only components declared above it.

set(KS_ALL_COMPONENTS "")
macro(ks_component dir)
  cmake_parse_arguments(_ks_component "" "" "NEEDS" ${ARGN})
  foreach(_ks_need IN LISTS _ks_component_NEEDS)
    if(NOT _ks_need IN_LIST KS_ALL_COMPONENTS)
      message(FATAL_ERROR "${dir} needs ${_ks_need}, which is not declared above it in cmake/KsComponents.cmake")
    endif()
  endforeach()
  list(APPEND KS_ALL_COMPONENTS ${dir})
  set(KS_NEEDS_${dir} ${_ks_component_NEEDS})
endmacro()

ks_component(platform/vbrt)
ks_component(platform/fs NEEDS platform/vbrt)
ks_component(platform/process NEEDS platform/fs)
ks_component(platform/automation NEEDS platform/vbrt)
ks_component(platform/profile NEEDS platform/vbrt platform/fs)
ks_component(platform/dialogs NEEDS platform/vbrt platform/fs)
ks_component(platform/rtf NEEDS platform/vbrt)
ks_component(platform/testsupport NEEDS platform/vbrt platform/fs platform/dialogs)
ks_component(platform/basic NEEDS platform/vbrt platform/fs platform/process platform/automation platform/profile
                                  platform/dialogs)
ks_component(platform/macroserver NEEDS platform/vbrt platform/fs platform/process platform/automation platform/dialogs
                                        platform/basic)
ks_component(platform/spell NEEDS platform/vbrt platform/fs)
ks_component(platform/pe NEEDS platform/vbrt)
ks_component(platform/print NEEDS platform/vbrt platform/fs platform/dialogs platform/rtf)
ks_component(platform/ide NEEDS platform/vbrt platform/fs platform/automation platform/profile)
ks_component(platform/ideshell NEEDS platform/vbrt platform/fs platform/automation platform/profile platform/dialogs
                                     platform/ide)
ks_component(common/settings NEEDS platform/vbrt platform/fs platform/profile)
ks_component(common/toolset NEEDS platform/vbrt platform/fs platform/automation)
ks_component(common/toolhelp NEEDS platform/vbrt platform/dialogs platform/rtf common/settings)
ks_component(addin/host/windows NEEDS platform/vbrt platform/automation platform/dialogs common/settings)
ks_component(parser_engine NEEDS platform/vbrt platform/fs platform/dialogs)
ks_component(Parser/Browser NEEDS platform/vbrt platform/fs platform/process platform/automation platform/dialogs
                                  parser_engine)
ks_component(VBStencils NEEDS platform/vbrt platform/fs platform/automation platform/dialogs)
ks_component(addin/formatter NEEDS platform/vbrt platform/fs platform/automation platform/dialogs)
ks_component(addin/macro NEEDS platform/vbrt platform/automation platform/profile platform/dialogs platform/spell
                               common/settings)
ks_component(addin/macro/help NEEDS platform/vbrt platform/fs platform/automation platform/dialogs platform/ide
                                    common/settings common/toolset parser_engine Parser/Browser addin/formatter
                                    addin/macro)
ks_component(addin/host/toolbox NEEDS platform/vbrt platform/fs platform/process platform/automation platform/dialogs
                                      common/settings common/toolset addin/host/windows)
ks_component(addin/host/options NEEDS platform/vbrt platform/fs platform/automation platform/profile platform/dialogs
                                      common/settings common/toolset common/toolhelp addin/host/toolbox)
ks_component(addin/host/connect NEEDS platform/vbrt platform/automation platform/profile platform/dialogs platform/ide
                                      platform/ideshell common/settings common/toolset common/toolhelp
                                      addin/host/windows addin/host/toolbox addin/host/options)
ks_component(addin/host/macros NEEDS platform/vbrt platform/fs platform/automation platform/dialogs platform/basic
                                     platform/macroserver platform/ide common/settings common/toolset addin/macro
                                     addin/macro/help addin/host/toolbox addin/host/connect)
ks_component(UseTrace NEEDS platform/vbrt platform/automation platform/profile platform/dialogs platform/ide)
ks_component(suite NEEDS platform/vbrt platform/fs platform/automation platform/dialogs platform/basic
                         platform/macroserver platform/ide platform/ideshell Parser/Browser VBStencils addin/formatter
                         addin/macro addin/macro/help addin/host/connect addin/host/macros UseTrace)
ks_component(Tarrow/Report NEEDS platform/vbrt platform/fs platform/automation platform/dialogs platform/pe
                                 platform/print common/settings)
ks_component(ToolSetManager NEEDS platform/vbrt platform/fs platform/automation platform/profile platform/dialogs
                                  platform/rtf platform/pe platform/print common/settings common/toolset
                                  common/toolhelp)
ks_component(bench NEEDS platform/vbrt platform/fs platform/automation platform/testsupport platform/basic
                         platform/macroserver platform/ide parser_engine Parser/Browser addin/formatter addin/macro/help
                         UseTrace)
ks_component(tools/demo NEEDS platform/vbrt platform/fs platform/automation platform/rtf common/toolset
                              Parser/Browser addin/formatter)
# The help books (data): built beside the programs, where the dialog
# service's help window finds them.
ks_component(help)

# The targets of a folder and of the folders it added, in `out`.
function(_ks_targets_below out dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    _ks_targets_below(below ${sub})
    list(APPEND targets ${below})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Whether a target is test code: all its sources under a tests/ or fuzz/
# folder (or none at all).
function(_ks_is_test_target out target)
  get_target_property(sources ${target} SOURCES)
  get_target_property(folder ${target} SOURCE_DIR)
  set(test TRUE)
  if(sources)
    foreach(source IN LISTS sources)
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${folder})
      if(NOT source MATCHES "/(tests|fuzz)/")
        set(test FALSE)
      endif()
    endforeach()
  endif()
  set(${out} ${test} PARENT_SCOPE)
endfunction()

# Checks every target of the built components against the table: a target
# of a component's own code links the targets of its own component and of
# those it needs, nothing else of the suite. Stops the configuration with a
# list of the links that break the table.
function(ks_check_component_links)
  foreach(dir IN LISTS ARGN)
    _ks_targets_below(targets ${CMAKE_SOURCE_DIR}/${dir})
    foreach(target IN LISTS targets)
      set(_ks_component_of_${target} ${dir})
    endforeach()
    set(_ks_targets_of_${dir} ${targets})
  endforeach()
  set(faults "")
  foreach(dir IN LISTS ARGN)
    set(allowed ${dir} ${KS_NEEDS_${dir}})
    foreach(target IN LISTS _ks_targets_of_${dir})
      _ks_is_test_target(test ${target})
      if(test)
        continue()
      endif()
      get_target_property(links ${target} LINK_LIBRARIES)
      get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
      foreach(link IN LISTS links interface)
        if(link MATCHES "^\\$<LINK_ONLY:(.*)>$")
          set(link ${CMAKE_MATCH_1})
        endif()
        if(NOT DEFINED _ks_component_of_${link})
          continue()
        endif()
        if(NOT _ks_component_of_${link} IN_LIST allowed)
          list(APPEND faults "${target} (${dir}) links ${link} of ${_ks_component_of_${link}}")
        endif()
      endforeach()
    endforeach()
  endforeach()
  if(faults)
    list(REMOVE_DUPLICATES faults)
    list(JOIN faults "\n  " text)
    message(FATAL_ERROR "Links that cmake/KsComponents.cmake does not allow:\n  ${text}")
  endif()
endfunction()
