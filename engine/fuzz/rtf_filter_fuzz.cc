// Fuzz target: the streaming RTF filter on arbitrary bytes, in both
// directions. It changes text only at escapes and \u words, so input
// without either must come out as it went in.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz_statement.h"
#include "rtf_filter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::string_view rtf(reinterpret_cast<const char*>(data), size);
  const bool plain =
      rtf.find('\'') == std::string_view::npos && rtf.find("\\u") == std::string_view::npos;
  for (bool to_simplified : {true, false}) {
    std::string out = vok::FilterRtf(rtf, vok::fuzz::FuzzConverter(), to_simplified);
    if (plain && out != rtf) std::abort();
  }
  return 0;
}
