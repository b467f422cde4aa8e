# OLE Automation layer, phrase search, ambiguity detection and the match pair.
target_sources(vokc_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/oleauto.cc
  ${CMAKE_CURRENT_LIST_DIR}/phrase_search.cc
  ${CMAKE_CURRENT_LIST_DIR}/ambiguity.cc
  ${CMAKE_CURRENT_LIST_DIR}/match_pair.cc
  ${CMAKE_CURRENT_LIST_DIR}/exports_search.cc)
vok_engine_test(oleauto_test ${CMAKE_CURRENT_LIST_DIR}/tests/oleauto_test.cc
                ${CMAKE_CURRENT_LIST_DIR}/tests/oleauto_c_check.c)
vok_engine_test(search_internals_test ${CMAKE_CURRENT_LIST_DIR}/tests/search_internals_test.cc)
vok_engine_test(search_test ${CMAKE_CURRENT_LIST_DIR}/tests/search_test.cc)
