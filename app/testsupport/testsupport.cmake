# The in-memory office document, for the passes' tests (no Qt) and the rest.
add_library(vok_fake_office STATIC ${CMAKE_CURRENT_LIST_DIR}/fake_document.cpp)
target_link_libraries(vok_fake_office PUBLIC vok_office_core)
target_include_directories(vok_fake_office PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})

# Test doubles of the frame's services and the real engine's set-up, linked
# into every vok_app_test program.
add_library(vokapp_testsupport STATIC
  ${CMAKE_CURRENT_LIST_DIR}/batch_program.cpp
  ${CMAKE_CURRENT_LIST_DIR}/engine_folder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/engine_tables.cpp
  ${CMAKE_CURRENT_LIST_DIR}/list_drop.cpp
  ${CMAKE_CURRENT_LIST_DIR}/manager_fixture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scripted_dialogs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/small_disk.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stored_presentation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/manual_clock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_folder.cpp)
target_link_libraries(vokapp_testsupport PUBLIC vok_program vok_fake_office Qt6::Test)
# The tests see the whole tree: the test support and each folder's tests/ headers.
target_include_directories(vokapp_testsupport PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_compile_definitions(vokapp_testsupport PRIVATE VOK_BUILT_PROGRAM_DIR="${VOK_PROGRAM_DIR}")
# The precompiled header of the test programs (vok_app_test in app/CMakeLists.txt),
# on a target of its own: GCC takes a precompiled header only where the macros
# of the command line it was made with are the same, and vokapp_testsupport has
# one of its own.
if(VOK_PCH)
  add_library(vok_test_pch OBJECT ${CMAKE_CURRENT_LIST_DIR}/test_pch.cpp)
  target_link_libraries(vok_test_pch PRIVATE vok_program Qt6::Test)
  target_compile_options(vok_test_pch PRIVATE ${VOK_TEST_DEBUG_INFO})
  target_include_directories(vok_test_pch PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_precompile_headers(vok_test_pch PRIVATE ${CMAKE_CURRENT_LIST_DIR}/test_pch.h)
  target_precompile_headers(vokapp_testsupport REUSE_FROM vok_test_pch)
endif()

# A picture of the schedule window, drawn with the test support
# (-DVOK_BUILD_SCREENSHOTS=ON): a tool, not a test; it lands in the build
# folder's tools/, never in the program folder.
if(VOK_BUILD_SCREENSHOTS)
  add_executable(schedule_window_shot ${CMAKE_CURRENT_LIST_DIR}/schedule_window_shot.cpp)
  target_link_libraries(schedule_window_shot PRIVATE vokapp_test_link)
  set_target_properties(schedule_window_shot PROPERTIES RUNTIME_OUTPUT_DIRECTORY
                        ${CMAKE_BINARY_DIR}/tools)
endif()
