# The user's own folders against the real program: a read-only program folder,
# two homes, files taken over from an earlier version; the help pages against
# the folders and the installed tree.
set(VOK_TEST_PREFIX ${CMAKE_BINARY_DIR}/install-test)
vok_app_test(user_folders_test TABLES SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/user_folders_test.cpp)
if(TARGET user_folders_test)
  target_compile_definitions(user_folders_test PRIVATE
    VOK_BUILT_PROGRAM_DIR="${VOK_PROGRAM_DIR}"
    VOK_DEFAULTS_DIR="${CMAKE_BINARY_DIR}/tools/defaults"
    VOK_HELP_SOURCE_DIR="${PROJECT_SOURCE_DIR}/app/resources/help"
    VOK_INSTALL_PREFIX="${VOK_TEST_PREFIX}")
  add_dependencies(user_folders_test vokapp vokoffice vokapp_help)
  set_tests_properties(user_folders_test PROPERTIES FIXTURES_REQUIRED vok_installed_tree)
endif()

# The installed tree: a fixture installs the build into a prefix of the build
# tree, and the test starts the installed program and its engine from there.
vok_app_test(installed_program_test TABLES
             SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/installed_program_test.cpp)
if(TARGET installed_program_test)
  target_compile_definitions(installed_program_test PRIVATE VOK_INSTALL_PREFIX="${VOK_TEST_PREFIX}")
  add_dependencies(installed_program_test vokapp vokoffice vokapp_help)
  add_test(NAME install_tree
           COMMAND sh -c "rm -rf \"$1\" && \"$2\" --install \"$3\" --prefix \"$1\""
                   sh ${VOK_TEST_PREFIX} ${CMAKE_COMMAND} ${CMAKE_BINARY_DIR})
  set_tests_properties(install_tree PROPERTIES FIXTURES_SETUP vok_installed_tree LABELS app)
  set_tests_properties(installed_program_test PROPERTIES FIXTURES_REQUIRED vok_installed_tree)
endif()
