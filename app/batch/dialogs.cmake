# The dialogs of the batch windows: output settings, a row's output and type,
# the folder picker, the HTML folder dialog, the progress window and the font map.
target_sources(vok_batch PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/dlgChangeType.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dlgFontMap.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dlgFontMapEdit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dlgHtmlSelect.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dlgProgress.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frmChangeOutput.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frmOutputSetting.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frmSelectDir.cpp
  ${CMAKE_CURRENT_LIST_DIR}/row_dialogs.cpp)

vok_app_test(batch_dialogs_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/batch_dialogs_test.cpp)
vok_app_test(html_type_dialogs_test
             SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/html_type_dialogs_test.cpp)
vok_app_test(row_dialogs_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/row_dialogs_test.cpp)
