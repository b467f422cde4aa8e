# Resources of the program: the string table, the numbered bitmaps, the toolbar
# pictures and the program's icon, compiled into vokapp_lib under ":/vokapp/".
# New pictures are picked up from their folders; the string table is one file.
target_sources(vokapp_lib PRIVATE ${CMAKE_CURRENT_LIST_DIR}/resources.cpp)

file(GLOB VOK_APP_PICTURES CONFIGURE_DEPENDS
     ${CMAKE_CURRENT_LIST_DIR}/pictures/*.svg ${CMAKE_CURRENT_LIST_DIR}/toolbar/*.svg)
qt_add_resources(vokapp_lib "vokapp_resources"
  PREFIX "/vokapp"
  BASE ${CMAKE_CURRENT_LIST_DIR}
  FILES ${CMAKE_CURRENT_LIST_DIR}/strings.txt ${CMAKE_CURRENT_LIST_DIR}/vokapp.svg
        ${VOK_APP_PICTURES})

vok_app_test(resources_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/resources_test.cpp)
