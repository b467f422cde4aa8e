# Office documents: the conversion state, the document interface with its
# in-memory stand-in, and the office session.
target_sources(vokapp_lib PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/convert_option.cpp)

vok_app_test(convert_option_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/convert_option_test.cpp)
