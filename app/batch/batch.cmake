# The batch lists that every batch window shares: the row model and its
# commands, the adders and output naming, the output settings, and the row
# walk with what runs share (row marks, file identity, scrolling, event pace,
# end message).
target_sources(vok_batch PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/batch_file_list.cpp
  ${CMAKE_CURRENT_LIST_DIR}/batch_list_model.cpp
  ${CMAKE_CURRENT_LIST_DIR}/batch_startup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/batch_window.cpp
  ${CMAKE_CURRENT_LIST_DIR}/end_message.cpp
  ${CMAKE_CURRENT_LIST_DIR}/extensions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/file_adders.cpp
  ${CMAKE_CURRENT_LIST_DIR}/file_identity.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ledger_records.cpp
  ${CMAKE_CURRENT_LIST_DIR}/list_commands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/list_pictures.cpp
  ${CMAKE_CURRENT_LIST_DIR}/output_folder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/output_ledger.cpp
  ${CMAKE_CURRENT_LIST_DIR}/output_settings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/phrase_check.cpp
  ${CMAKE_CURRENT_LIST_DIR}/row_events.cpp
  ${CMAKE_CURRENT_LIST_DIR}/row_marks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/row_walk.cpp
  ${CMAKE_CURRENT_LIST_DIR}/run_rows.cpp
  ${CMAKE_CURRENT_LIST_DIR}/run_scroller.cpp
  ${CMAKE_CURRENT_LIST_DIR}/staged_output.cpp
  ${CMAKE_CURRENT_LIST_DIR}/text_input.cpp)

vok_app_test(batch_list_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/batch_list_test.cpp)
vok_app_test(batch_window_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/batch_window_test.cpp)
vok_app_test(output_ledger_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/output_ledger_test.cpp)
vok_app_test(output_proof_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/output_proof_test.cpp)
vok_app_test(window_fit_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/window_fit_test.cpp)

# The phrase-table check against the real engine and the manager's list.
vok_app_test(check_pct_test TABLES SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/check_pct_test.cpp)
