# Engine core: containers, environment, character tables, phrase tables,
# statements and their exports.
target_sources(vokc_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/engine_string.cc
  ${CMAKE_CURRENT_LIST_DIR}/ptr_array.cc
  ${CMAKE_CURRENT_LIST_DIR}/int_key_map.cc
  ${CMAKE_CURRENT_LIST_DIR}/phrase_item.cc
  ${CMAKE_CURRENT_LIST_DIR}/phrase_index.cc
  ${CMAKE_CURRENT_LIST_DIR}/phrase_table.cc
  ${CMAKE_CURRENT_LIST_DIR}/char_table.cc
  ${CMAKE_CURRENT_LIST_DIR}/env.cc
  ${CMAKE_CURRENT_LIST_DIR}/statement.cc
  ${CMAKE_CURRENT_LIST_DIR}/exports_core.cc)

vok_engine_test(core_containers_test ${CMAKE_CURRENT_LIST_DIR}/tests/containers_test.cc)
vok_engine_test(core_char_table_test ${CMAKE_CURRENT_LIST_DIR}/tests/char_table_test.cc)
vok_engine_test(core_phrase_table_test ${CMAKE_CURRENT_LIST_DIR}/tests/phrase_table_test.cc)
vok_engine_test(core_statement_test ${CMAKE_CURRENT_LIST_DIR}/tests/statement_test.cc)
