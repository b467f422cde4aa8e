# The Word, Excel and PowerPoint batch windows and their runs.
target_sources(vok_office PRIVATE ${CMAKE_CURRENT_LIST_DIR}/office_windows.cpp
                                  ${CMAKE_CURRENT_LIST_DIR}/office_runs.cpp)

# Over a fake office route, with the real engine and tables of the program folder.
vok_app_test(office_runs_test TABLES
             SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/office_runs_test.cpp
             PROGRAM_DIR ${VOK_PROGRAM_DIR})

# The Word list run through the real office, with the engine of the program folder.
if(TARGET vok_tables)
  vok_office_test(office_runs_office_test SHARDS 3
                  ENVIRONMENT VOKAPP_PROGRAM_DIR=${VOK_PROGRAM_DIR})
  add_dependencies(office_runs_office_test VokC vok_tables)
endif()
