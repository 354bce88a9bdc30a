# Sanitizer build and fuzz targets.
#
# KS_SANITIZE builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer. KS_FUZZ (clang only) makes each fuzz target a
# libFuzzer program and instruments the code it reaches for coverage;
# without it a fuzz target is linked with a small main that runs the files
# it is given once each, so every build runs the kept inputs.
#
# ks_add_fuzzer(<name> SOURCES <files...> LIBS <targets...>
#               [SEEDS <folders...>] [SEED_MAKER <sources...>] [DICT <file>])
#   Builds the program <name> from a source defining LLVMFuzzerTestOneInput
#   over one reader of outside input. Its seed corpus is the SEEDS folders
#   (searched recursively) plus, with SEED_MAKER, what a small program built
#   from those sources (with the same LIBS) writes into the folder given as
#   its one argument: seeds built from the format's own layout. Inputs that
#   once made the target fail are kept in the component's
#   fuzz/regressions/<name>/ and replayed by the test <name>_regressions.
#   tools/fuzz.sh runs every target listed in <build>/fuzz/targets.txt.

option(KS_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(KS_FUZZ "Build the fuzz targets as libFuzzer programs (needs clang)" OFF)

# The engine's operator new (mimalloc) hands out memory AddressSanitizer cannot
# watch, and a file buffer kept from file to file with room to spare hides
# reads past a file's end; a sanitizer build leaves out the one and sizes
# the other to each file exactly.
if(KS_SANITIZE)
  set(_ks_plain_default OFF)
else()
  set(_ks_plain_default ON)
endif()
option(KS_ENGINE_ALLOCATOR "Link the engine program with mimalloc in place of the C++ allocator" ${_ks_plain_default})
option(KS_EXACT_FILE_BUFFERS "Size every file buffer to its file exactly" ${KS_SANITIZE})

if(KS_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
if(KS_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "KS_FUZZ needs clang (configure with -DCMAKE_CXX_COMPILER=clang++)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

set(KS_FUZZ_LIST ${CMAKE_BINARY_DIR}/fuzz/targets.txt)
file(WRITE ${KS_FUZZ_LIST} "")

function(ks_add_fuzzer name)
  cmake_parse_arguments(ARG "" "DICT" "SOURCES;LIBS;SEEDS;SEED_MAKER" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_include_directories(${name} PRIVATE ${KS_SOURCE_ROOT})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  if(KS_FUZZ)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  else()
    target_sources(${name} PRIVATE ${KS_SOURCE_ROOT}/tools/fuzz/replay_main.cpp)
  endif()

  set(seeds ${ARG_SEEDS})
  if(ARG_SEED_MAKER)
    set(made ${CMAKE_BINARY_DIR}/fuzz/seeds/${name})
    add_executable(${name}_seeds ${ARG_SEED_MAKER})
    target_link_libraries(${name}_seeds PRIVATE ${ARG_LIBS})
    target_compile_definitions(${name}_seeds PRIVATE
      KS_SAMPLES_DIR="${KS_SAMPLES_DIR}" KS_CORPUS_DIR="${KS_CORPUS_DIR}")
    set_target_properties(${name}_seeds PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
    add_custom_command(OUTPUT ${made}.stamp
      COMMAND ${CMAKE_COMMAND} -E rm -rf ${made}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${made}
      COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen $<TARGET_FILE:${name}_seeds> ${made}
      COMMAND ${CMAKE_COMMAND} -E touch ${made}.stamp
      DEPENDS ${name}_seeds
      COMMENT "Seeds of ${name}")
    add_custom_target(${name}_made_seeds ALL DEPENDS ${made}.stamp)
    add_dependencies(${name} ${name}_made_seeds)
  endif()
  # A seed is a folder, a file, or a folder and a name pattern
  # (".../projects/*.vbp", matched below the folder without case).
  set(existing "")
  foreach(seed ${seeds})
    set(where ${seed})
    if(seed MATCHES "[*?]")
      get_filename_component(where ${seed} DIRECTORY)
    endif()
    if(EXISTS ${where})
      list(APPEND existing ${seed})
    endif()
  endforeach()
  if(ARG_SEED_MAKER)
    list(APPEND existing ${made})
  endif()

  set(regressions ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/regressions/${name})
  # A run over the kept inputs and the seeds the source tree holds (the
  # shared corpus is left to the fuzz runs themselves).
  set(replay "")
  if(EXISTS ${regressions})
    list(APPEND replay ${regressions})
  endif()
  foreach(seed ${existing})
    # The shared corpus lies beside the tree, reached through ".." from it.
    get_filename_component(seed_path ${seed} ABSOLUTE)
    string(FIND "${seed_path}" "${KS_SOURCE_ROOT}/" in_tree)
    if((IS_DIRECTORY ${seed} AND in_tree EQUAL 0) OR (ARG_SEED_MAKER AND seed STREQUAL made))
      list(APPEND replay ${seed})
    endif()
  endforeach()
  if(NOT replay)
    message(FATAL_ERROR "${name}: no seed folder in the source tree and no kept inputs to replay")
  endif()
  set(flags "")
  if(KS_FUZZ)
    set(flags -runs=0)
  endif()
  add_test(NAME ${name}_regressions COMMAND ${name} ${flags} ${replay})
  set_tests_properties(${name}_regressions PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")

  # name|program|folder of kept inputs|dictionary|seed|seed...
  string(REPLACE ";" "|" seed_text "${existing}")
  file(APPEND ${KS_FUZZ_LIST} "${name}|${CMAKE_BINARY_DIR}/fuzz/${name}|${regressions}|${ARG_DICT}|${seed_text}\n")
endfunction()
