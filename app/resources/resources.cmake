# Resources of the program: the string table, the numbered bitmaps, the toolbar
# pictures and the program's icon, compiled into vok_frame under ":/vokapp/".
# New pictures are picked up from their folders; the string table is one file.
target_sources(vok_frame PRIVATE ${CMAKE_CURRENT_LIST_DIR}/resources.cpp)

# The string ids (resources/string_ids.h), written from the string table at build time.
set(VOK_STRING_IDS ${CMAKE_BINARY_DIR}/generated/resources/string_ids.h)
add_custom_command(
  OUTPUT ${VOK_STRING_IDS}
  COMMAND ${CMAKE_COMMAND} -DSTRINGS=${CMAKE_CURRENT_LIST_DIR}/strings.txt
          -DOUTPUT=${VOK_STRING_IDS} -P ${PROJECT_SOURCE_DIR}/cmake/string_ids.cmake
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/strings.txt ${PROJECT_SOURCE_DIR}/cmake/string_ids.cmake
  COMMENT "Generating the string ids"
  VERBATIM)
target_sources(vok_frame PRIVATE ${VOK_STRING_IDS})
target_include_directories(vok_frame PUBLIC ${CMAKE_BINARY_DIR}/generated)

file(GLOB VOK_APP_PICTURES CONFIGURE_DEPENDS
     ${CMAKE_CURRENT_LIST_DIR}/pictures/*.svg ${CMAKE_CURRENT_LIST_DIR}/toolbar/*.svg)
qt_add_resources(vok_frame "vokapp_resources"
  PREFIX "/vokapp"
  BASE ${CMAKE_CURRENT_LIST_DIR}
  FILES ${CMAKE_CURRENT_LIST_DIR}/strings.txt ${CMAKE_CURRENT_LIST_DIR}/vokapp.svg
        ${VOK_APP_PICTURES})

vok_app_test(resources_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/resources_test.cpp)
