# The folder window's list and run: folder pairs converted into mirrored trees.
target_sources(vok_fileconv PRIVATE ${CMAKE_CURRENT_LIST_DIR}/path_conv.cpp
                                    ${CMAKE_CURRENT_LIST_DIR}/tree_files.cpp)

# Against the real engine and tables of the program folder.
vok_app_test(path_conv_test TABLES SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/path_conv_test.cpp
             PROGRAM_DIR ${VOK_PROGRAM_DIR})

# Office documents of a tree through the program's own office: fails when the
# office cannot start.
vok_app_test(path_conv_office_test TABLES
             SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/path_conv_office_test.cpp
             PROGRAM_DIR ${VOK_PROGRAM_DIR})
if(TARGET path_conv_office_test)
  target_compile_definitions(path_conv_office_test PRIVATE
    VOK_OFFICE_SAMPLES="${PROJECT_SOURCE_DIR}/app/office/tests/data")
  add_dependencies(path_conv_office_test vokoffice)
  set_tests_properties(path_conv_office_test PROPERTIES LABELS office TIMEOUT 300
                        PROCESSORS 2)
endif()
