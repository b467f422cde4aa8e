# The HTML, folder and text-file batch windows.
target_sources(vok_fileconv PRIVATE ${CMAKE_CURRENT_LIST_DIR}/file_windows.cpp)
