# Load time and peak memory of ksVBParse on the parse data of the largest
# corpus project.
if(TARGET ksVBParse AND TARGET ksvb5p AND TARGET ksvb5p_test_support)
  add_executable(parse_load_bench parse_load_bench.cpp)
  ks_dev_program(parse_load_bench)
  target_link_libraries(parse_load_bench PRIVATE ksVBParse ksvb5p_test_support parsedata Qt6::Core)
  target_include_directories(parse_load_bench PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_definitions(parse_load_bench PRIVATE KS_CORPUS_DIR="${KS_CORPUS_DIR}")
  add_dependencies(parse_load_bench ksvb5p)
endif()
