# The program's wiring: every window and service registered with the main
# window, and the project commands' work on the windows of every feature.
# The program itself (main.cpp) is defined in app/CMakeLists.txt.
target_sources(vok_program PRIVATE ${CMAKE_CURRENT_LIST_DIR}/program_parts.cpp
                                   ${CMAKE_CURRENT_LIST_DIR}/project_windows.cpp)

# Saving the windows and opening them again in another main window.
vok_app_test(project_windows_test
             SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/project_windows_test.cpp)
