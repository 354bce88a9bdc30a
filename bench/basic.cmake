if(TARGET halvornex-macro)
  add_executable(basic_bench basic_bench.cpp)
  target_compile_definitions(basic_bench PRIVATE
    KS_BENCH_DIR="${CMAKE_CURRENT_SOURCE_DIR}/basic"
    KS_BIN_DIR="${CMAKE_RUNTIME_OUTPUT_DIRECTORY}")
  add_dependencies(basic_bench halvornex-macro)
endif()
