# The main window, its dispatcher, start-up and shutdown, the About box and the help window.
target_sources(vok_frame PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/child_window.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dlgAbout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frmMain.cpp
  ${CMAKE_CURRENT_LIST_DIR}/help_window.cpp
  ${CMAKE_CURRENT_LIST_DIR}/project_commands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/session.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shared_pictures.cpp
  ${CMAKE_CURRENT_LIST_DIR}/startup.cpp)

foreach(test main_window_test shutdown_test)
  vok_app_test(${test} SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/${test}.cpp)
  target_include_directories(${test} PRIVATE ${CMAKE_CURRENT_LIST_DIR})
endforeach()
target_compile_definitions(main_window_test PRIVATE
  VOK_HELP_SOURCE_DIR="${PROJECT_SOURCE_DIR}/app/resources/help")

# Start-up against the real engine and its tables, each case in a program
# folder of its own; the real program plays the instance that is already running.
add_library(vok_stmt_fail_engine MODULE ${CMAKE_CURRENT_LIST_DIR}/tests/stmt_fail_engine.cc)
target_include_directories(vok_stmt_fail_engine PRIVATE ${VOK_ENGINE_PUBLIC_DIR})
set_target_properties(vok_stmt_fail_engine PROPERTIES OUTPUT_NAME VokC
                      LIBRARY_OUTPUT_DIRECTORY ${VOK_APP_TEST_DIR}/stmt-fail-engine)
vok_app_test(startup_test TABLES SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/startup_test.cpp)
if(TARGET startup_test)
  target_include_directories(startup_test PRIVATE ${CMAKE_CURRENT_LIST_DIR})
  target_compile_definitions(startup_test PRIVATE
    VOK_BUILT_PROGRAM_DIR="${VOK_PROGRAM_DIR}"
    VOK_STMT_FAIL_ENGINE_DIR="${VOK_APP_TEST_DIR}/stmt-fail-engine"
    VOKAPP_BINARY="$<TARGET_FILE:vokapp>")
  add_dependencies(startup_test vokapp vok_stmt_fail_engine)
endif()
