# Database conversion: the database layer over Qt SQL (SQLite files, PostgreSQL
# server databases), the connection routines and the table copy runs.
find_package(Qt6 REQUIRED COMPONENTS Sql)
find_package(PkgConfig REQUIRED)
pkg_check_modules(SQLITE3 REQUIRED IMPORTED_TARGET sqlite3)
# libpq beside Qt's PostgreSQL driver: the table copy streams rows through COPY.
pkg_check_modules(LIBPQ REQUIRED IMPORTED_TARGET libpq)
target_sources(vok_dbconv PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/connect.cpp
  ${CMAKE_CURRENT_LIST_DIR}/db_connection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/db_failure.cpp
  ${CMAKE_CURRENT_LIST_DIR}/output_tables.cpp
  ${CMAKE_CURRENT_LIST_DIR}/server_domains.cpp
  ${CMAKE_CURRENT_LIST_DIR}/db_runs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frmSelectADODB.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frmSQLDBList.cpp
  ${CMAKE_CURRENT_LIST_DIR}/saved_connections.cpp
  ${CMAKE_CURRENT_LIST_DIR}/server_rows.cpp
  ${CMAKE_CURRENT_LIST_DIR}/table_copy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/table_row.cpp
  ${CMAKE_CURRENT_LIST_DIR}/utf8_units.cpp)
target_link_libraries(vok_dbconv PUBLIC Qt6::Sql PkgConfig::SQLITE3 PkgConfig::LIBPQ)

# A throwaway PostgreSQL cluster for the database tests: started once before
# them and stopped after them. A cluster that cannot start makes the database
# tests fail ("Not Run"), never skip.
set(VOK_PG_STATE ${CMAKE_BINARY_DIR}/pg-fixture.env)
add_test(NAME pg_start COMMAND bash ${PROJECT_SOURCE_DIR}/tools/pg_fixture.sh start ${VOK_PG_STATE})
add_test(NAME pg_stop COMMAND bash ${PROJECT_SOURCE_DIR}/tools/pg_fixture.sh stop ${VOK_PG_STATE})
set_tests_properties(pg_start PROPERTIES FIXTURES_SETUP pg TIMEOUT 60)
set_tests_properties(pg_stop PROPERTIES FIXTURES_CLEANUP pg TIMEOUT 60)

# The database tests run against the real engine and tables of the program
# folder, with a configuration folder of their own for the key file.
vok_app_test(dbconv_test TABLES SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/dbconv_test.cpp
             PROGRAM_DIR ${VOK_PROGRAM_DIR}
             ENVIRONMENT VOK_PG_ENV=${VOK_PG_STATE}
                         XDG_CONFIG_HOME=${CMAKE_BINARY_DIR}/dbconv-test-config)
if(TEST dbconv_test)
  set_tests_properties(dbconv_test PROPERTIES FIXTURES_REQUIRED pg)
endif()

# The connection dialog and its saved connections, against the fixture cluster.
vok_app_test(connection_dialog_test
             SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/connection_dialog_test.cpp
             ENVIRONMENT VOK_PG_ENV=${VOK_PG_STATE})
set_tests_properties(connection_dialog_test PROPERTIES FIXTURES_REQUIRED pg)
