# Project files: the project model with its writer and parser (Qt Core only, so
# that the fuzz target in fuzz/ needs nothing else), a list's rows as a project
# keeps them, and the database side file.
target_sources(vok_batch PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/project_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/project_lists.cpp
  ${CMAKE_CURRENT_LIST_DIR}/side_file.cpp)

# The file format, the lists' rows, the side file; the fuzz target's check run
# over a fixed set of damaged files.
vok_app_test(project_file_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/project_file_test.cpp
                                       ${CMAKE_CURRENT_LIST_DIR}/fuzz/project_file_fuzz.cc)

# The phrase-table list of a project against the real engine.
vok_app_test(project_tables_test TABLES
             SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/project_tables_test.cpp)
