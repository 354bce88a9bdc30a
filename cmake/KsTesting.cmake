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
