# The application frame: services, logs, file routines and the engine binding.
target_sources(vok_frame PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/app_state.cpp
  ${CMAKE_CURRENT_LIST_DIR}/clock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/code_page.cpp
  ${CMAKE_CURRENT_LIST_DIR}/conversions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/convert_option.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dialogs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/engine_binding.cpp
  ${CMAKE_CURRENT_LIST_DIR}/event_wait.cpp
  ${CMAKE_CURRENT_LIST_DIR}/failure.cpp
  ${CMAKE_CURRENT_LIST_DIR}/file_routines.cpp
  ${CMAKE_CURRENT_LIST_DIR}/last_folders.cpp
  ${CMAKE_CURRENT_LIST_DIR}/logs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/picture_delegate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/picture_row_model.cpp
  ${CMAKE_CURRENT_LIST_DIR}/program_folder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/secret_store.cpp
  ${CMAKE_CURRENT_LIST_DIR}/state_files.cpp
  ${CMAKE_CURRENT_LIST_DIR}/table_list.cpp
  ${CMAKE_CURRENT_LIST_DIR}/text_encoding.cpp
  ${CMAKE_CURRENT_LIST_DIR}/user_folders.cpp
  ${CMAKE_CURRENT_LIST_DIR}/wait_cursor.cpp)

vok_app_test(logs_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/logs_test.cpp)
vok_app_test(convert_option_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/convert_option_test.cpp)
vok_app_test(file_routines_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/file_routines_test.cpp)
vok_app_test(state_files_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/state_files_test.cpp)
# Protected secrets: libsodium's secret box with a per-user key file.
find_package(PkgConfig REQUIRED)
pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET libsodium)
target_link_libraries(vok_frame PUBLIC PkgConfig::SODIUM)
vok_app_test(secret_store_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/secret_store_test.cpp)
vok_app_test(services_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/services_test.cpp)
vok_app_test(text_encoding_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/text_encoding_test.cpp)
vok_app_test(event_wait_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/event_wait_test.cpp)

# The binding against a small stand-in engine that records its calls
# (tests/fake_engine.cc, built as libVokC.so in a folder of its own).
add_library(vok_fake_engine MODULE ${CMAKE_CURRENT_LIST_DIR}/tests/fake_engine.cc)
target_include_directories(vok_fake_engine PRIVATE ${VOK_ENGINE_PUBLIC_DIR})
set_target_properties(vok_fake_engine PROPERTIES OUTPUT_NAME VokC
                      LIBRARY_OUTPUT_DIRECTORY ${VOK_APP_TEST_DIR}/fake-engine)
vok_app_test(binding_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/binding_test.cpp
             PROGRAM_DIR ${VOK_APP_TEST_DIR}/fake-engine)
add_dependencies(binding_test vok_fake_engine)

# The binding against the real engine and the tables in the program folder.
vok_app_test(engine_binding_test TABLES
             SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/engine_binding_test.cpp
             PROGRAM_DIR ${VOK_PROGRAM_DIR})

# The engine's wall: with the include path the layers get, the engine's public
# headers compile and an engine internal does not.
foreach(probe public internal)
  add_test(NAME engine_wall_${probe}
           COMMAND ${CMAKE_CXX_COMPILER} -std=c++20 -fsyntax-only
                   "-I$<JOIN:$<TARGET_PROPERTY:vok_frame,INTERFACE_INCLUDE_DIRECTORIES>,;-I>"
                   ${PROJECT_SOURCE_DIR}/tools/walls/engine_${probe}_probe.cpp
           COMMAND_EXPAND_LISTS)
endforeach()
set_tests_properties(engine_wall_public engine_wall_internal PROPERTIES LABELS app)
set_tests_properties(engine_wall_internal PROPERTIES
                     PASS_REGULAR_EXPRESSION "statement\\.h: No such file or directory")
