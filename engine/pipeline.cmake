# String conversion pipelines, the phrase pass, conversion results and the
# phrase log, with their exports.
target_sources(vokc_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/phrase_log.cc
  ${CMAKE_CURRENT_LIST_DIR}/phrase_pass.cc
  ${CMAKE_CURRENT_LIST_DIR}/phrase_trie.cc
  ${CMAKE_CURRENT_LIST_DIR}/pipeline.cc
  ${CMAKE_CURRENT_LIST_DIR}/conv_result.cc
  ${CMAKE_CURRENT_LIST_DIR}/exports_conv.cc)

vok_engine_test(pipeline_diff_test ${CMAKE_CURRENT_LIST_DIR}/tests/pipeline_diff_test.cc
                ${CMAKE_CURRENT_LIST_DIR}/tests/reference_model.cc)
vok_engine_test(pipeline_test ${CMAKE_CURRENT_LIST_DIR}/tests/pipeline_test.cc)
vok_engine_test(phrase_trie_test ${CMAKE_CURRENT_LIST_DIR}/tests/phrase_trie_test.cc)
