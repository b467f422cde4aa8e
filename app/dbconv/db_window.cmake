# The database batch window, its output-database picker and its table viewer.
target_sources(vok_dbconv PRIVATE ${CMAKE_CURRENT_LIST_DIR}/frmDBConv.cpp
                                  ${CMAKE_CURRENT_LIST_DIR}/frmSelectOutDB.cpp
                                  ${CMAKE_CURRENT_LIST_DIR}/frmTableView.cpp)

# The window through its widgets, against database files and the fixture
# cluster (pg_start in dbconv.cmake), with the real engine and tables.
vok_app_test(db_window_test TABLES SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/db_window_test.cpp
             PROGRAM_DIR ${VOK_PROGRAM_DIR}
             ENVIRONMENT VOK_PG_ENV=${CMAKE_BINARY_DIR}/pg-fixture.env
                         XDG_CONFIG_HOME=${CMAKE_BINARY_DIR}/db-window-test-config)
if(TEST db_window_test)
  set_tests_properties(db_window_test PROPERTIES FIXTURES_REQUIRED pg)
endif()
