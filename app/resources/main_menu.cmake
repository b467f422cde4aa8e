# The main window's menus and window buttons, and the user guide, which is
# copied into the program folder's "help" folder.
target_sources(vok_frame PRIVATE ${CMAKE_CURRENT_LIST_DIR}/main_menu.cpp)

file(GLOB VOK_HELP_PAGES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/help/*)
set(VOK_HELP_OUTPUTS)
foreach(page IN LISTS VOK_HELP_PAGES)
  get_filename_component(page_name ${page} NAME)
  add_custom_command(OUTPUT ${VOK_PROGRAM_DIR}/help/${page_name}
                     COMMAND ${CMAKE_COMMAND} -E copy_if_different ${page} ${VOK_PROGRAM_DIR}/help/${page_name}
                     DEPENDS ${page})
  list(APPEND VOK_HELP_OUTPUTS ${VOK_PROGRAM_DIR}/help/${page_name})
endforeach()
add_custom_target(vokapp_help ALL DEPENDS ${VOK_HELP_OUTPUTS})
add_dependencies(vokapp vokapp_help)
