# libFuzzer targets for the readers of files users hand the engine: the two
# RTF converters, the table-file container with the character tables, the
# phrase tables and the phrase-table list. Built only with clang and
# -DVOK_FUZZ=ON (tools/fuzz.sh builds and runs them, the table targets with
# the seeds made here and the markers of engine/fuzz/table_file.dict).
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
    # The table targets start from small sound files of every kind, made by
    # the engine's own table-file writer into build-fuzz/fuzz-seeds.
    add_executable(vok_fuzz_seeds ${CMAKE_CURRENT_LIST_DIR}/fuzz/fuzz_seeds.cc
                                  ${CMAKE_CURRENT_LIST_DIR}/table_file.cc)
    target_include_directories(vok_fuzz_seeds PRIVATE ${CMAKE_CURRENT_LIST_DIR})
    set(VOK_FUZZ_SEED_DIR ${CMAKE_BINARY_DIR}/fuzz-seeds)
    add_custom_command(OUTPUT ${VOK_FUZZ_SEED_DIR}/list_fuzz/two_tables.lst
                       COMMAND ${CMAKE_COMMAND} -E rm -rf ${VOK_FUZZ_SEED_DIR}
                       COMMAND vok_fuzz_seeds ${VOK_FUZZ_SEED_DIR}
                       DEPENDS vok_fuzz_seeds
                       COMMENT "Making the table fuzz targets' seeds"
                       VERBATIM)
    add_custom_target(vok_fuzz_seed_files DEPENDS ${VOK_FUZZ_SEED_DIR}/list_fuzz/two_tables.lst)
    foreach(fuzz_target table_file_fuzz phrase_table_fuzz list_fuzz)
      add_dependencies(${fuzz_target} vok_fuzz_seed_files)
    endforeach()
  else()
    message(WARNING "VOK_FUZZ needs clang: the fuzz targets are not built")
  endif()
endif()
