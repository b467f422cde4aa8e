# Engine core: containers, environment, character tables, phrase tables,
# statements and their exports.
target_sources(vokc_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/engine_string.cc
  ${CMAKE_CURRENT_LIST_DIR}/ptr_array.cc
  ${CMAKE_CURRENT_LIST_DIR}/int_key_map.cc
  ${CMAKE_CURRENT_LIST_DIR}/str_key_map.cc
  ${CMAKE_CURRENT_LIST_DIR}/phrase_item.cc
  ${CMAKE_CURRENT_LIST_DIR}/phrase_index.cc
  ${CMAKE_CURRENT_LIST_DIR}/phrase_table.cc
  ${CMAKE_CURRENT_LIST_DIR}/char_table.cc
  ${CMAKE_CURRENT_LIST_DIR}/env.cc
  ${CMAKE_CURRENT_LIST_DIR}/statement.cc
  ${CMAKE_CURRENT_LIST_DIR}/exports_core.cc)
