# Tests of the template library.
ks_add_test(stencils_tests
  SOURCES tests/templates_test.cpp
  LIBS VBStencils test_temp_dir)

if(TARGET ide_testfixture)
  ks_add_test(stencils_ide_tests
    SOURCES tests/ide_templates_test.cpp
    LIBS VBStencils ide ide_testfixture Qt6::Core)
endif()

# The shell is put together later, in suite/: its targets are named here
# before they exist, which dependencies and generator expressions allow.
if("suite" IN_LIST _ks_build)
  ks_add_test(stencils_macro_tests
    SOURCES tests/stencils_macro_test.cpp
    LIBS vbrt test_temp_dir Qt6::Core)
  add_dependencies(stencils_macro_tests halvornex-ide halvornex-macro stencils_sample_templates)
  target_compile_definitions(stencils_macro_tests PRIVATE HALVORNEX_IDE="$<TARGET_FILE:halvornex-ide>")
  target_include_directories(stencils_macro_tests PRIVATE ${CMAKE_SOURCE_DIR})
endif()

ks_add_test(stencils_dialog_tests
  SOURCES tests/dialogs_test.cpp
  LIBS VBStencils recording_dialog_service qt_test_app Qt6::Widgets Qt6::Test)

# Pictures of both edit dialogs for looking at them.
add_executable(stencils_shots tests/stencils_shots.cpp)
ks_dev_program(stencils_shots)
target_link_libraries(stencils_shots PRIVATE VBStencils recording_dialog_service Qt6::Widgets)
