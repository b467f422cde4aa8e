cmake_minimum_required(VERSION 3.25)
# Writes the header of string ids from the string table, at build time:
#   cmake -DSTRINGS=strings.txt -DOUTPUT=string_ids.h -P string_ids.cmake
# Every entry `NNNN kName "text"` becomes the constant kName = NNNN of the enum
# vok::StringId, so an id that the table lacks does not compile. The header is
# rewritten only when an id or a name changes, not for a changed text.
file(STRINGS "${STRINGS}" lines ENCODING UTF-8)
set(body "")
set(seen_ids "")
set(seen_names "")
foreach(line IN LISTS lines)
  string(STRIP "${line}" line)
  if(line STREQUAL "" OR line MATCHES "^#")
    continue()
  endif()
  if(NOT line MATCHES "^([0-9]+) +(k[A-Za-z0-9]+) +\"")
    message(FATAL_ERROR "${STRINGS}: not `NNNN kName \"text\"`: ${line}")
  endif()
  set(id ${CMAKE_MATCH_1})
  set(name ${CMAKE_MATCH_2})
  if(id IN_LIST seen_ids OR name IN_LIST seen_names)
    message(FATAL_ERROR "${STRINGS}: ${id} ${name} repeats an id or a name")
  endif()
  list(APPEND seen_ids ${id})
  list(APPEND seen_names ${name})
  string(APPEND body "  ${name} = ${id},\n")
endforeach()

file(WRITE "${OUTPUT}.part" "// Generated from app/resources/strings.txt at build time; edit that file.
#ifndef VOKAPP_RESOURCES_STRING_IDS_H_
#define VOKAPP_RESOURCES_STRING_IDS_H_

namespace vok {

// The entries of the string table, for ResString.
enum StringId : int {
${body}};

}  // namespace vok

#endif  // VOKAPP_RESOURCES_STRING_IDS_H_
")
file(COPY_FILE "${OUTPUT}.part" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.part")
