# Buffer and whole-file conversion, HTML charset marking and the two RTF
# converters.
target_sources(vokc_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/file_bytes.cc
  ${CMAKE_CURRENT_LIST_DIR}/html_marking.cc
  ${CMAKE_CURRENT_LIST_DIR}/file_conversion.cc
  ${CMAKE_CURRENT_LIST_DIR}/rtf_filter.cc
  ${CMAKE_CURRENT_LIST_DIR}/rtf_tree.cc
  ${CMAKE_CURRENT_LIST_DIR}/rtf_run.cc
  ${CMAKE_CURRENT_LIST_DIR}/rtf_converter.cc
  ${CMAKE_CURRENT_LIST_DIR}/text_converter.cc
  ${CMAKE_CURRENT_LIST_DIR}/exports_file.cc)
vok_engine_test(html_marking_test ${CMAKE_CURRENT_LIST_DIR}/tests/html_marking_test.cc)
vok_engine_test(file_conversion_test ${CMAKE_CURRENT_LIST_DIR}/tests/file_conversion_test.cc)
vok_engine_test(rtf_filter_test ${CMAKE_CURRENT_LIST_DIR}/tests/rtf_filter_test.cc)
vok_engine_test(rtf_tree_test ${CMAKE_CURRENT_LIST_DIR}/tests/rtf_tree_test.cc)
vok_engine_test(rtf_converter_test ${CMAKE_CURRENT_LIST_DIR}/tests/rtf_converter_test.cc)
target_compile_definitions(rtf_converter_test PRIVATE
                           VOK_TEST_DATA_DIR="${CMAKE_CURRENT_LIST_DIR}/tests/data")
vok_engine_test(exports_file_test ${CMAKE_CURRENT_LIST_DIR}/tests/exports_file_test.cc)
