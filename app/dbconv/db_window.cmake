# The database batch window.
target_sources(vokapp_lib PRIVATE ${CMAKE_CURRENT_LIST_DIR}/frmDBConv.cpp)
