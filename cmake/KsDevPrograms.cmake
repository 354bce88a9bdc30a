# ks_dev_program(<target>...)
# Programs for the suite's developers (screenshot makers, named
# "<subject>_shots"; benchmarks; the makers of the sample files; checking
# tools; the demo) land in build/dev, so that build/bin holds only what a
# user runs: the suite's programs, libraries, macros and tool sets. Such a
# program finds the suite through KS_BIN_DIR.
function(ks_dev_program)
  foreach(target ${ARGN})
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/dev)
    target_compile_definitions(${target} PRIVATE KS_BIN_DIR="${CMAKE_RUNTIME_OUTPUT_DIRECTORY}")
  endforeach()
endfunction()
