# OLE Automation layer, phrase search, ambiguity detection and the match pair.
target_sources(vokc_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/oleauto.cc)
vok_engine_test(oleauto_test ${CMAKE_CURRENT_LIST_DIR}/tests/oleauto_test.cc
                ${CMAKE_CURRENT_LIST_DIR}/tests/oleauto_c_check.c)
