# Phrase items of the phrase-table manager: the display and write-back
# conversions, the text import file, the copy buffer, the phrase editor, and
# the new-table and merge dialogs.
target_sources(vok_phrase PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/dlgMergePCT.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dlgNewPCT.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dlgPhraseEdit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/item_commands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/phrase_items.cpp
  ${CMAKE_CURRENT_LIST_DIR}/phrase_text.cpp)

vok_app_test(phrase_items_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/phrase_items_test.cpp)
vok_app_test(phrase_dialogs_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/phrase_dialogs_test.cpp)

# Against the real engine, copied into a program folder of its own with a
# small master phrase table (testsupport/engine_folder.h).
vok_app_test(phrase_engine_test TABLES
             SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/phrase_engine_test.cpp)

# The item, new-table and merge commands through the manager's MenuProc.
vok_app_test(item_commands_test TABLES
             SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/item_commands_test.cpp)
