// The RTF parse tree: groups of control-word lists, text runs and nested
// groups, read from and written back to bytes.
//
// Writing a parsed tree back gives the bytes that were read, except that
// groups left open at the end of the file are closed and bytes outside the
// document's group are dropped. Control symbols (\' \{ \~ ...) and \uN words
// stay inside the text they appear in, as written.
//
// Input is outside data. The parser never recurses: groups nested deeper than
// kMaxRtfDepth are kept whole as verbatim bytes (so every later walk of the
// tree stays shallow), and the data of a \binN word is kept as verbatim bytes
// so that braces and backslashes in it cannot disturb the structure.
#ifndef VOKC_RTF_TREE_H_
#define VOKC_RTF_TREE_H_

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vok {

inline constexpr std::size_t kMaxRtfDepth = 256;
// Longer control words are kept and written back, but never acted on.
inline constexpr std::size_t kMaxControlWordLength = 255;

struct RtfNode {
  enum class Kind { kGroup, kWords, kText, kVerbatim };

  static RtfNode Group() { return RtfNode{Kind::kGroup, {}, {}, {}}; }
  static RtfNode Words() { return RtfNode{Kind::kWords, {}, {}, {}}; }
  static RtfNode Text(std::string text) { return RtfNode{Kind::kText, {}, {}, std::move(text)}; }
  static RtfNode Verbatim(std::string bytes) {
    return RtfNode{Kind::kVerbatim, {}, {}, std::move(bytes)};
  }

  bool is_group() const { return kind == Kind::kGroup; }
  bool is_words() const { return kind == Kind::kWords; }
  bool is_text() const { return kind == Kind::kText; }

  Kind kind;
  std::vector<RtfNode> children;   // a group's nodes, in order
  std::vector<std::string> words;  // control words without their backslash ("f12", "*")
  std::string text;                // raw text, or verbatim bytes
};

// Parses RTF bytes. Every "{" outside a group starts a new document group;
// the last one is returned. Empty when the bytes hold no "{".
std::optional<RtfNode> ParseRtf(std::string_view bytes);

// Writes a group (or any node) back as RTF.
std::string WriteRtf(const RtfNode& node);
void WriteRtf(const RtfNode& node, std::string* out);

class RtfGroupReader;

// Reads the first document group of RTF bytes a node at a time: the nodes
// ParseRtf places under the document, in order, each complete when given.
// Only the node being read is held, so a converter can write each one as it
// goes. ParseRtf returns the last document group of the bytes: MoreDocuments
// tells, after the first has ended, whether there is another.
class RtfDocumentReader {
 public:
  explicit RtfDocumentReader(std::string_view bytes);
  ~RtfDocumentReader();
  RtfDocumentReader(const RtfDocumentReader&) = delete;
  RtfDocumentReader& operator=(const RtfDocumentReader&) = delete;

  // Moves into the first document group; false when the bytes hold no "{".
  bool Start();
  // The document's next node; nullopt at its end.
  std::optional<RtfNode> Next();
  // After the end of the first document: true when another group follows it.
  bool MoreDocuments() const;

 private:
  std::string_view in_;
  std::size_t pos_ = 0;
  std::unique_ptr<RtfGroupReader> document_;
};

// The name of a group: the first word of its leading control-word list, or
// the second when the first is "*". Empty when the group starts otherwise.
std::string_view GroupName(const RtfNode& group);

}  // namespace vok

#endif  // VOKC_RTF_TREE_H_
