# The review dialogs of the phrase-table manager: search and replace across
# the tables, and the ambiguity review, with their plain parts and commands.
target_sources(vok_phrase PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/dlgDetectPhrase.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dlgPhraseDetectDir.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dlgSearchPhrase.cpp
  ${CMAKE_CURRENT_LIST_DIR}/phrase_review.cpp
  ${CMAKE_CURRENT_LIST_DIR}/review_commands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/review_grid.cpp
  ${CMAKE_CURRENT_LIST_DIR}/review_sources.cpp)

vok_app_test(review_logic_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/review_logic_test.cpp)

# The dialogs through the manager's commands against the real engine, in a
# program folder of each test's own (testsupport/manager_fixture.h).
vok_app_test(review_dialogs_test TABLES
             SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/review_dialogs_test.cpp)
