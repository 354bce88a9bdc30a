# Tests of ksVBParse. Included from the component's CMakeLists so that
# KS_TESTDATA_DIR is Parser/Browser/tests/data.
if(TARGET ksvb5p_model AND TARGET parsedata)
  ks_add_test(ksVBParse_tests
    SOURCES
      tests/support.cpp
      tests/loader_test.cpp
      tests/model_test.cpp
      tests/resolution_test.cpp
      tests/parser_test.cpp
      tests/engine_test.cpp
    LIBS ksVBParse ksvb5p_model parsedata test_temp_dir Qt6::Widgets Qt6::Test)
  add_executable(ksVBParse_test_engine tests/test_engine.cpp)
  set_target_properties(ksVBParse_test_engine PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_compile_definitions(ksVBParse_tests PRIVATE
    KS_TEST_ENGINE="$<TARGET_FILE:ksVBParse_test_engine>")
  add_dependencies(ksVBParse_tests ksVBParse_test_engine)
  if(TARGET ksvb5p)
    add_dependencies(ksVBParse_tests ksvb5p)
  endif()
endif()
