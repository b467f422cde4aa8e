target_sources(vokc_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/object.cc)
