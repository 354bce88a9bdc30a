# "Get New Selection" of the where-used browser on the largest corpus
# project, with the parse cache cold and warm.
if(TARGET usetrace AND TARGET ksmacrohelp AND TARGET ksvb5p AND TARGET ksvb5p_test_support)
  add_executable(usetrace_bench usetrace_bench.cpp)
  ks_dev_program(usetrace_bench)
  target_link_libraries(usetrace_bench PRIVATE usetrace ksmacrohelp ksvb5p_test_support Qt6::Widgets)
  target_include_directories(usetrace_bench PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_definitions(usetrace_bench PRIVATE KS_CORPUS_DIR="${KS_CORPUS_DIR}")
  add_dependencies(usetrace_bench ksvb5p)
endif()
