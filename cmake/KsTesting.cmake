# ks_add_test(<name> SOURCES <files...> LIBS <targets...>)
# Builds one GoogleTest program and registers each of its tests with CTest
# (in a sanitizer build, the program as one test).
# Tests find the repository's sample folder and the shared corpus through
# KS_SAMPLES_DIR and KS_CORPUS_DIR, and the built programs through KS_BIN_DIR.
#
# KS_SKIP_TESTS names test programs this build leaves out, neither built nor
# run: the sanitizer build (tools/sanitize.sh) leaves out those that add
# nothing under the sanitizers.
set(KS_SKIP_TESTS "" CACHE STRING "Test programs left out of this build")
function(ks_add_test name)
  if(name IN_LIST KS_SKIP_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  # testsupport/corpus.h, for a test that needs the shared corpus.
  target_include_directories(${name} PRIVATE ${KS_SOURCE_ROOT}/platform)
  target_compile_definitions(${name} PRIVATE
    KS_SAMPLES_DIR="${KS_SAMPLES_DIR}"
    KS_CORPUS_DIR="${KS_CORPUS_DIR}"
    KS_BIN_DIR="${CMAKE_RUNTIME_OUTPUT_DIRECTORY}"
    KS_TESTDATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/data")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  if(KS_SANITIZE)
    # Under the sanitizers a process takes longer to start and end than most
    # tests take to run: the program runs all its tests in one process
    # (GTEST_FILTER leaves tests out).
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  else()
    gtest_discover_tests(${name}
      DISCOVERY_MODE PRE_TEST
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endif()
endfunction()

# ks_mark_test_code()
# Marks KS_TEST_CODE on every target whose own sources all lie under a tests/
# or fuzz/ folder (tests, fuzz targets, screenshot makers and what they
# share), unless the target says otherwise: such code may build Qt text from
# char strings and byte arrays to check what the suite does with it, which
# the suite's own code may not (CMakeLists.txt). Called once every folder is
# added.
function(ks_mark_test_code)
  _ks_targets_below(targets ${CMAKE_SOURCE_DIR})
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    get_target_property(marked ${target} KS_TEST_CODE)
    if(type MATCHES "^(INTERFACE_LIBRARY|UTILITY)$" OR NOT marked STREQUAL "marked-NOTFOUND")
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    get_target_property(folder ${target} SOURCE_DIR)
    set(test TRUE)
    foreach(source IN LISTS sources)
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${folder})
      cmake_path(RELATIVE_PATH source BASE_DIRECTORY ${CMAKE_SOURCE_DIR})
      if(NOT source MATCHES "(^|/)(tests|fuzz)/")
        set(test FALSE)
      endif()
    endforeach()
    if(test)
      set_target_properties(${target} PROPERTIES KS_TEST_CODE ON)
    endif()
  endforeach()
endfunction()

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
