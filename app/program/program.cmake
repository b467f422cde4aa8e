# The program's wiring: every window and service registered with the main
# window, and the project commands' work on the windows of every feature.
# The program itself (main.cpp) is defined in app/CMakeLists.txt.
target_sources(vok_program PRIVATE ${CMAKE_CURRENT_LIST_DIR}/register_features.cpp
                                   ${CMAKE_CURRENT_LIST_DIR}/project_windows.cpp)

# Saving the windows and opening them again in another main window.
vok_app_test(project_windows_test
             SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/project_windows_test.cpp)

# Every kind of batch run, attended and scheduled, holds the batch-running
# guard from its start to its end: over the real engine, a copying office and
# the fixture cluster (pg_start in dbconv.cmake).
vok_app_test(run_guard_test TABLES SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/run_guard_test.cpp
             PROGRAM_DIR ${VOK_PROGRAM_DIR}
             ENVIRONMENT VOK_PG_ENV=${CMAKE_BINARY_DIR}/pg-fixture.env)
if(TEST run_guard_test)
  set_tests_properties(run_guard_test PROPERTIES FIXTURES_REQUIRED pg)
endif()
