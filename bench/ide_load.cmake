# Load time and memory of the IDE model on the largest corpus project.
if(TARGET ide)
  add_executable(ide_load_bench ide_load_bench.cpp)
  ks_dev_program(ide_load_bench)
  target_link_libraries(ide_load_bench PRIVATE ide)
  target_compile_definitions(ide_load_bench PRIVATE KS_CORPUS_DIR="${KS_CORPUS_DIR}")
endif()
