# Formatting speed and peak memory over the whole corpus, every option on.
if(TARGET ksformatter)
  add_executable(formatter_bench formatter_bench.cpp)
  ks_dev_program(formatter_bench)
  target_link_libraries(formatter_bench PRIVATE ksformatter)
  target_compile_definitions(formatter_bench PRIVATE KS_CORPUS_DIR="${KS_CORPUS_DIR}")
endif()
