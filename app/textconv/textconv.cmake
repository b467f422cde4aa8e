# The instant conversion window: its panes, the text
# files, the engine conversions, the encoding questions and find and replace.
target_sources(vok_textconv PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/conv_pane.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dlgDbOrUni.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dlgFileType.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dlgReplaceText.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dlgSearchText.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frmOnlineConv.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pane_conversions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pane_search.cpp
  ${CMAKE_CURRENT_LIST_DIR}/search_messages.cpp
  ${CMAKE_CURRENT_LIST_DIR}/text_files.cpp)

vok_app_test(text_logic_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/text_logic_test.cpp)

# The window through its real widgets, with the engine and the generated tables
# of the program folder.
vok_app_test(instant_window_test TABLES
             SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/instant_window_test.cpp
             PROGRAM_DIR ${VOK_PROGRAM_DIR})
