# Office documents: the conversion state, the document interface, the
# conversion passes, LibreOffice through UNO, and the office session (its
# process, UNO bridge and job watchdog) with the office route of the runs.
# The in-memory stand-in of a document is a test double (testsupport/).

# The document interface and the passes use no Qt: the same code runs in the
# program and inside the office process.
add_library(vok_office_core STATIC
  ${CMAKE_CURRENT_LIST_DIR}/calc_pass.cpp
  ${CMAKE_CURRENT_LIST_DIR}/document.cpp
  ${CMAKE_CURRENT_LIST_DIR}/formula_literals.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pass.cpp
  ${CMAKE_CURRENT_LIST_DIR}/writer_pass.cpp
  ${CMAKE_CURRENT_LIST_DIR}/impress_pass.cpp)
vok_layer_headers(vok_office_core office)

# LibreOffice: the URE headers of libreoffice-dev, the API headers generated
# from the office's type registries, the SDK's libraries, and a runpath to the
# office's program folder (the libraries' own neighbours are found there).
set(VOK_LO_DIR /usr/lib/libreoffice CACHE PATH "LibreOffice's folder (holding program/soffice.bin)")
set(VOK_LO_INCLUDE /usr/include/libreoffice CACHE PATH "LibreOffice's URE headers")
if(NOT EXISTS ${VOK_LO_DIR}/sdk/bin/cppumaker OR NOT EXISTS ${VOK_LO_INCLUDE}/sal/types.h)
  message(FATAL_ERROR "LibreOffice and its SDK are missing: run tools/deps.sh")
endif()
set(VOK_LO_API_INCLUDE ${CMAKE_BINARY_DIR}/lo-include)
add_custom_command(
  OUTPUT ${VOK_LO_API_INCLUDE}/generated.stamp
  COMMAND ${VOK_LO_DIR}/sdk/bin/cppumaker -Gc -O${VOK_LO_API_INCLUDE}
          ${VOK_LO_DIR}/program/types.rdb ${VOK_LO_DIR}/program/types/offapi.rdb
  COMMAND ${CMAKE_COMMAND} -E touch ${VOK_LO_API_INCLUDE}/generated.stamp
  DEPENDS ${VOK_LO_DIR}/program/types.rdb ${VOK_LO_DIR}/program/types/offapi.rdb
  COMMENT "Generating LibreOffice's API headers")
add_custom_target(vok_lo_headers DEPENDS ${VOK_LO_API_INCLUDE}/generated.stamp)

add_library(vok_office_uno STATIC
  ${CMAKE_CURRENT_LIST_DIR}/uno_chart.cpp
  ${CMAKE_CURRENT_LIST_DIR}/uno_document.cpp
  ${CMAKE_CURRENT_LIST_DIR}/uno_shape.cpp
  ${CMAKE_CURRENT_LIST_DIR}/uno_sheet.cpp
  ${CMAKE_CURRENT_LIST_DIR}/uno_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/job_protocol.cpp)
add_dependencies(vok_office_uno vok_lo_headers)
# XShapeDescriptor and XDrawPageSupplier are marked deprecated but are still how
# a shape's type and a sheet's or text's draw page are reached.
target_compile_options(vok_office_uno PRIVATE -Wno-deprecated-declarations)
target_include_directories(vok_office_uno SYSTEM PUBLIC ${VOK_LO_INCLUDE} ${VOK_LO_API_INCLUDE})
target_compile_definitions(vok_office_uno PUBLIC LINUX UNX CPPU_ENV=gcc3
                           VOK_LO_PROGRAM_DIR="${VOK_LO_DIR}/program")
target_link_directories(vok_office_uno PUBLIC ${VOK_LO_DIR}/sdk/lib)
target_link_libraries(vok_office_uno PUBLIC vok_office_core uno_cppu uno_cppuhelpergcc3 uno_sal
                      uno_salhelpergcc3)
target_link_options(vok_office_uno PUBLIC -Wl,-rpath,${VOK_LO_DIR}/program
                    -Wl,-rpath-link,${VOK_LO_DIR}/program)

# The component the office loads: the passes and the UNO adapter, no Qt.
add_library(vokoffice MODULE ${CMAKE_CURRENT_LIST_DIR}/office_component.cpp)
target_link_libraries(vokoffice PRIVATE vok_office_uno)
# The component shows the office only its two entry points.
target_link_options(vokoffice PRIVATE -Wl,--exclude-libs,ALL)
set_target_properties(vokoffice PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${VOK_PROGRAM_DIR})

target_sources(vok_office PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/document_conversion.cpp
  ${CMAKE_CURRENT_LIST_DIR}/job_log.cpp
  ${CMAKE_CURRENT_LIST_DIR}/job_runner.cpp
  ${CMAKE_CURRENT_LIST_DIR}/office_apps.cpp
  ${CMAKE_CURRENT_LIST_DIR}/office_bridge.cpp
  ${CMAKE_CURRENT_LIST_DIR}/office_process.cpp
  ${CMAKE_CURRENT_LIST_DIR}/office_route.cpp
  ${CMAKE_CURRENT_LIST_DIR}/office_session.cpp
  ${CMAKE_CURRENT_LIST_DIR}/profile_slot.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_progress.cpp)
add_dependencies(vokapp vokoffice)

add_executable(office_pass_test ${CMAKE_CURRENT_LIST_DIR}/tests/pass_test.cpp
                                ${CMAKE_CURRENT_LIST_DIR}/tests/calc_pass_test.cpp)
target_link_libraries(office_pass_test PRIVATE vok_fake_office GTest::gtest_main)
target_include_directories(office_pass_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
set_target_properties(office_pass_test PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VOK_APP_TEST_DIR})
gtest_discover_tests(office_pass_test PROPERTIES LABELS app)

# The office tests: one office per test program (it fails when the office
# cannot start). Each holds two of ctest's processors, so that as many run
# side by side as the machine has room for (one at a time, alone, on two
# cores): an office starting beside a full machine runs into its timeouts.
# SHARDS splits a long program's tests into that many ctest tests, each with
# an office of its own; ENVIRONMENT adds to the test's environment.
function(vok_office_test name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "SHARDS" "ENVIRONMENT")
  add_executable(${name} ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/tests/${name}.cpp)
  target_link_libraries(${name} PRIVATE vokapp_test_link GTest::gtest)
  if(VOK_PCH)
    target_precompile_headers(${name} REUSE_FROM vok_test_pch)
  endif()
  target_compile_definitions(${name} PRIVATE VOK_OFFICE_COMPONENT="$<TARGET_FILE:vokoffice>"
                             VOK_OFFICE_SAMPLES="${CMAKE_CURRENT_FUNCTION_LIST_DIR}/tests/data")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VOK_APP_TEST_DIR})
  add_dependencies(${name} vokoffice)
  if(NOT arg_SHARDS)
    set(arg_SHARDS 1)
  endif()
  math(EXPR last "${arg_SHARDS} - 1")
  foreach(shard RANGE ${last})
    set(test ${name})
    set(environment QT_QPA_PLATFORM=offscreen ${arg_ENVIRONMENT})
    if(arg_SHARDS GREATER 1)
      set(test ${name}_${shard})
      list(APPEND environment GTEST_TOTAL_SHARDS=${arg_SHARDS} GTEST_SHARD_INDEX=${shard})
    endif()
    add_test(NAME ${test} COMMAND ${name})
    set_tests_properties(${test} PROPERTIES LABELS office TIMEOUT 300 PROCESSORS 2
                         ENVIRONMENT "${environment}"
                         SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
  endforeach()
endfunction()
vok_office_test(office_session_test SHARDS 3)
vok_office_test(writer_pass_test)
vok_office_test(office_apps_test)

add_executable(impress_pass_test ${CMAKE_CURRENT_LIST_DIR}/tests/impress_pass_test.cpp)
target_link_libraries(impress_pass_test PRIVATE vok_fake_office GTest::gtest_main)
target_include_directories(impress_pass_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
set_target_properties(impress_pass_test PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VOK_APP_TEST_DIR})
gtest_discover_tests(impress_pass_test PROPERTIES LABELS app)
vok_office_test(impress_office_test)
target_compile_options(impress_office_test PRIVATE -Wno-deprecated-declarations)
vok_office_test(calc_workbook_test)
# The test builds its workbook through a sheet's draw page, reached as in the adapter.
target_compile_options(calc_workbook_test PRIVATE -Wno-deprecated-declarations)
