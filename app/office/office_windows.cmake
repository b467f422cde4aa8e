# The Word, Excel and PowerPoint batch windows.
target_sources(vokapp_lib PRIVATE ${CMAKE_CURRENT_LIST_DIR}/office_windows.cpp)
