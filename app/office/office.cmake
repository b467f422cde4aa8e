# Office documents: the conversion state, the document interface with its
# in-memory stand-in, the conversion passes, and the office session.

# The document interface and the passes use no Qt: the same code runs in the
# program and inside the office process.
add_library(vok_office_core STATIC
  ${CMAKE_CURRENT_LIST_DIR}/document.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fake_document.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pass.cpp)
target_include_directories(vok_office_core PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})

target_sources(vokapp_lib PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/convert_option.cpp)
target_link_libraries(vokapp_lib PUBLIC vok_office_core)

vok_app_test(convert_option_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/convert_option_test.cpp)

add_executable(office_pass_test ${CMAKE_CURRENT_LIST_DIR}/tests/pass_test.cpp)
target_link_libraries(office_pass_test PRIVATE vok_office_core GTest::gtest_main)
set_target_properties(office_pass_test PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VOK_APP_TEST_DIR})
gtest_discover_tests(office_pass_test PROPERTIES LABELS app)
