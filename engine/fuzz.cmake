# libFuzzer targets for the readers of files users hand the engine: the two
# RTF converters, the table-file container with the character tables, the
# phrase tables and the phrase-table list. Built only with clang and
# -DVOK_FUZZ=ON (tools/fuzz.sh builds and runs them).
option(VOK_FUZZ "Build the libFuzzer targets (clang only)" OFF)
set(VOK_FUZZ_TARGETS rtf_tree_fuzz rtf_filter_fuzz table_file_fuzz phrase_table_fuzz list_fuzz)
if(VOK_FUZZ)
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    target_compile_options(vokc_core PRIVATE -fsanitize=fuzzer-no-link)
    foreach(fuzz_target IN LISTS VOK_FUZZ_TARGETS)
      add_executable(${fuzz_target} ${CMAKE_CURRENT_LIST_DIR}/fuzz/${fuzz_target}.cc)
      target_include_directories(${fuzz_target} PRIVATE ${CMAKE_CURRENT_LIST_DIR}/tests)
      target_compile_options(${fuzz_target} PRIVATE -fsanitize=fuzzer)
      target_link_options(${fuzz_target} PRIVATE -fsanitize=fuzzer)
      target_link_libraries(${fuzz_target} PRIVATE vokc_core)
    endforeach()
  else()
    message(WARNING "VOK_FUZZ needs clang: the fuzz targets are not built")
  endif()
endif()
