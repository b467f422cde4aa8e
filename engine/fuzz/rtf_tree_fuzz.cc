// Fuzz target: the RTF parse tree and the tree converter on arbitrary bytes.
// The first byte chooses the direction and the phrase pair. Beyond not
// crashing, the parse tree must write back bytes that read back the same,
// and the document read a node at a time must be the document parsed whole.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz_statement.h"
#include "rtf_converter.h"
#include "rtf_tree.h"

namespace {

// Writing a parsed tree and parsing that again changes nothing. (Binary
// data cut short by the end of the file is the one exception: the closing
// braces written after it would be taken as more of the data.)
void CheckStable(std::string_view rtf) {
  if (rtf.find("\\bin") != std::string_view::npos) return;
  std::optional<vok::RtfNode> tree = vok::ParseRtf(rtf);
  if (!tree) return;
  std::string once = vok::WriteRtf(*tree);
  std::optional<vok::RtfNode> again = vok::ParseRtf(once);
  if (!again || vok::WriteRtf(*again) != once) std::abort();
}

// The first document's nodes one by one are the parsed document's children,
// when it is the only document.
void CheckNodeByNode(std::string_view rtf) {
  vok::RtfDocumentReader reader(rtf);
  if (!reader.Start()) return;
  std::string nodes = "{";
  while (std::optional<vok::RtfNode> node = reader.Next()) vok::WriteRtf(*node, &nodes);
  nodes += '}';
  if (reader.MoreDocuments()) return;
  std::optional<vok::RtfNode> whole = vok::ParseRtf(rtf);
  if (!whole || vok::WriteRtf(*whole) != nodes) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const int direction = data[0] & 3;
  const uint16_t pairs[] = {0x0000, 0x0001, 0x0100, 0x0101};
  const uint16_t pair = pairs[(data[0] >> 2) & 3];
  std::string_view rtf(reinterpret_cast<const char*>(data + 1), size - 1);

  CheckStable(rtf);
  CheckNodeByNode(rtf);
  std::optional<std::string> out =
      vok::ConvertRtfText(vok::fuzz::FuzzConverter(), rtf, direction, pair);
  if (out) CheckStable(*out);
  return 0;
}
