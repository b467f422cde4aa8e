# The runs of the HTML and text-file windows.
target_sources(vok_fileconv PRIVATE ${CMAKE_CURRENT_LIST_DIR}/file_runs.cpp)

# Against the real engine and tables of the program folder.
vok_app_test(file_runs_test TABLES SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/file_runs_test.cpp
             PROGRAM_DIR ${VOK_PROGRAM_DIR})

# What every run leaves behind and says, against the real engine.
vok_app_test(run_outputs_test TABLES SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/run_outputs_test.cpp
             PROGRAM_DIR ${VOK_PROGRAM_DIR})
