// The names of the engine's table files in the program folder, shared by the
// engine, the table generator, the program and the tests.
#ifndef VOKC_TABLE_FILES_H_
#define VOKC_TABLE_FILES_H_

#include <array>

namespace vok {

// The character tables, in slot order.
inline constexpr std::array<const char*, 10> kCharTableFiles = {
    "big5-gb.cct", "gb-big5.cct", "TD-TU.CCT", "SD-SU.CCT", "TD-SU.CCT",
    "SD-TU.CCT",   "TU-SU.CCT",   "SU-TU.CCT", "TU-TD.CCT", "SU-SD.CCT"};

// The master phrase table, beside the library file.
inline constexpr char kMasterTableFile[] = "master.cpt";

}  // namespace vok

#endif  // VOKC_TABLE_FILES_H_
