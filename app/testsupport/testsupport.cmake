# Test doubles of the frame's services, linked into every vok_app_test program.
add_library(vokapp_testsupport STATIC
  ${CMAKE_CURRENT_LIST_DIR}/scripted_dialogs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/manual_clock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_folder.cpp)
target_link_libraries(vokapp_testsupport PUBLIC vokapp_lib Qt6::Test)
