# The main window, its dispatcher, start-up and shutdown, the About box and the help window.
target_sources(vokapp_lib PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/child_window.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dlgAbout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frmMain.cpp
  ${CMAKE_CURRENT_LIST_DIR}/help_window.cpp
  ${CMAKE_CURRENT_LIST_DIR}/program_parts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/project_commands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shared_pictures.cpp
  ${CMAKE_CURRENT_LIST_DIR}/startup.cpp)

vok_app_test(main_window_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/main_window_test.cpp)
target_include_directories(main_window_test PRIVATE ${CMAKE_CURRENT_LIST_DIR})
