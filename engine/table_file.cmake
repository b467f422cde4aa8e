target_sources(vokc_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/table_file.cc)
vok_engine_test(table_file_test ${CMAKE_CURRENT_LIST_DIR}/tests/table_file_test.cc)
