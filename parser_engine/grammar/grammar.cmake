# The grammar of the parser engine: flex lexer, Bison parser and the grammar
# actions, as the static library ksvb5p_grammar. Included by the engine's
# CMakeLists.txt; generated sources go to the build folder.

set(_ks_grammar_dir ${CMAKE_CURRENT_LIST_DIR})
set(_ks_grammar_gen ${CMAKE_CURRENT_BINARY_DIR}/grammar_gen)
file(MAKE_DIRECTORY ${_ks_grammar_gen})

bison_target(ksvb5p_parser ${_ks_grammar_dir}/vb_grammar.y ${_ks_grammar_gen}/vb_grammar.cpp
  DEFINES_FILE ${_ks_grammar_gen}/vb_grammar.hpp
  COMPILE_FLAGS "-Wall -Wno-precedence")
flex_target(ksvb5p_lexer ${_ks_grammar_dir}/vb_lexer.l ${_ks_grammar_gen}/vb_lexer.cpp)
add_flex_bison_dependency(ksvb5p_lexer ksvb5p_parser)

add_library(ksvb5p_grammar STATIC
  ${_ks_grammar_dir}/conditional.cpp
  ${_ks_grammar_dir}/grammar_actions.cpp
  ${_ks_grammar_dir}/vbparser.cpp
  ${BISON_ksvb5p_parser_OUTPUTS}
  ${FLEX_ksvb5p_lexer_OUTPUTS})
target_include_directories(ksvb5p_grammar PUBLIC ${CMAKE_SOURCE_DIR} ${_ks_grammar_gen})
target_link_libraries(ksvb5p_grammar PUBLIC ksvb5p_model)
set_source_files_properties(${FLEX_ksvb5p_lexer_OUTPUTS} PROPERTIES COMPILE_OPTIONS "-Wno-sign-compare;-Wno-unused-function")

if(EXISTS ${_ks_grammar_dir}/tests/CMakeLists.txt)
  include(${_ks_grammar_dir}/tests/CMakeLists.txt)
endif()
