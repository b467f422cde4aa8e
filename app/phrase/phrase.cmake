# The phrase-table manager: its window, the table list over the shared table
# arrays, the item list, and the command table.
target_sources(vok_phrase PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/frmPhraseMgr.cpp
  ${CMAKE_CURRENT_LIST_DIR}/item_list.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pct_list.cpp
  ${CMAKE_CURRENT_LIST_DIR}/phrase_commands.cpp)

# The window against the real engine in a program folder of each test's own
# (tests/engine_folder.h), the lists' row operations and the hand-over.
vok_app_test(phrase_mgr_test TABLES SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/phrase_mgr_test.cpp)
