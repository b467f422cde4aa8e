# The scheduler: the schedule list and its file, the due check, unattended
# runs of saved projects, the scheduler's check, and its window frmSchedule.
target_sources(vok_batch PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/frmSchedule.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sched_conv.cpp
  ${CMAKE_CURRENT_LIST_DIR}/schedule_due.cpp
  ${CMAKE_CURRENT_LIST_DIR}/schedule_list.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scheduler.cpp)

vok_app_test(schedule_list_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/schedule_list_test.cpp)
vok_app_test(schedule_window_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/schedule_window_test.cpp)

# A scheduled run with the real batch windows and project files.
vok_app_test(schedule_program_test
             SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/schedule_program_test.cpp)
