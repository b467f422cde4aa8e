/*
 * Converts the Chinese text of an RTF document to the other script or within one, and rewrites the
 * code page, character set and Far East language words to match. ConvertChild handles one node and
 * returns a step; ConvertGroup acts on that step for a whole group, while ConvertNext does the
 * same for nodes at the document's top level and reports when a node is not enough. The font table
 * and the ansicpg word fill fonts_ and code_page_, which later text relies on, so nodes must come
 * in document order after Begin. ConvertRtfFile streams nodes this way and starts over with the
 * full tree when streaming cannot serve.
 */
#include "rtf_converter.h"

#include <unistd.h>

#include <algorithm>
#include <new>

#include "file_bytes.h"
#include "rtf_escape.h"
#include "rtf_run.h"
#include "text_converter.h"

namespace vok {
namespace {

using rtf::IsDigit;

// Output is written in blocks of about this size.
constexpr std::size_t kWriteBlockSize = std::size_t{1} << 20;

// A string shorter than the prefix compares unequal, because substr stops at its end.
bool StartsWith(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

// The number at the start of `digits` (0 when there is none), saturating.
int LeadingNumber(std::string_view digits) {
  int n = 0;
  for (char c : digits) {
    if (!IsDigit(c)) break;
    // Digits stop counting once n passes 100000000, so the largest result is 1000000009, which
    // fits a 32-bit int.
    n = n > 100000000 ? n : n * 10 + (c - '0');
  }
  return n;
}

// "f" and digits: a font reference.
bool IsFontWord(std::string_view word) {
  return word.size() > 1 && word[0] == 'f' &&
         std::all_of(word.begin() + 1, word.end(), [](char c) { return IsDigit(c); });
}

// A group that only sets the count of stand-in characters: {\uc1 ...}.
bool IsUnicodeCountGroup(const RtfNode& group) {
  std::string_view name = GroupName(group);
  return name.size() > 2 && StartsWith(name, "uc") &&
         std::all_of(name.begin() + 2, name.end(), [](char c) { return IsDigit(c); });
}

bool IsBlank(std::string_view text) {
  return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

std::string_view Trimmed(std::string_view text) {
  std::size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Joins only the group's direct text children; text inside nested groups is left out.
std::string JoinedText(const RtfNode& group) {
  std::string text;
  for (const RtfNode& child : group.children) {
    if (child.is_text()) text += child.text;
  }
  return text;
}

bool IsInformationField(std::string_view name) {
  static constexpr std::string_view kFields[] = {"title",    "subject",  "author",  "keywords",
                                                 "doccomm",  "operator", "manager", "company",
                                                 "category", "hlinkbase"};
  return std::find(std::begin(kFields), std::end(kFields), name) != std::end(kFields);
}

}  // namespace

RtfTreeConverter::RtfTreeConverter(TextConverter& converter, int direction, uint16_t pair)
    : converter_(converter),
      direction_(direction),
      to_traditional_(direction == 0 || direction == 2),
      pair_(pair) {}

void RtfTreeConverter::Convert(RtfNode& document) {
  Begin();
  ConvertGroup(document);
}

// Gives the replacement for a Far East language word, or an empty view for other words. The
// results are literals, so they stay valid when the caller overwrites the word it passed in.
std::string_view RtfTreeConverter::LanguageWord(std::string_view word) const {
  if (StartsWith(word, "deflangfe")) return to_traditional_ ? "deflangfe1028" : "deflangfe2052";
  // This test must come before the one for "langfe", which is a prefix of "langfenp" and would
  // turn it into the wrong word.
  if (StartsWith(word, "langfenp")) return to_traditional_ ? "langfenp1028" : "langfenp2052";
  if (StartsWith(word, "langfe")) return to_traditional_ ? "langfe1028" : "langfe2052";
  return {};
}

// Forgets the fonts, code page and top-level state of an earlier document, so that one converter
// can be used again.
void RtfTreeConverter::Begin() {
  fonts_.clear();
  code_page_ = 0;
  document_ = GroupState();
}

// Returns false when the node asks for work on its whole enclosing group, which is not at hand
// here. The node may be partly changed by then, so the caller must drop it and start again from
// the input. After a stop at the top level, later nodes pass through unchanged, just as
// ConvertGroup leaves the rest of a stopped group.
bool RtfTreeConverter::ConvertNext(RtfNode& node) {
  if (document_.stopped) return true;
  switch (ConvertChild(node, document_)) {
    case GroupStep::kNext:
      return true;
    case GroupStep::kStop:
      document_.stopped = true;
      return true;
    default:
      return false;
  }
}

RtfTreeConverter::GroupStep RtfTreeConverter::ConvertChild(RtfNode& child, GroupState& state) {
  if (child.is_group()) {
    ConvertGroup(child);
  } else if (child.is_text()) {
    // Text is converted only after both a dbch word and a font word in the same group. A single
    // byte is too short to hold a double-byte character.
    if (!state.double_byte || state.font.empty() || child.text.size() <= 1) return GroupStep::kNext;
    auto charset = fonts_.find(state.font);
    if (charset == fonts_.end() || (charset->second != 136 && charset->second != 134)) {
      return GroupStep::kNext;
    }
    // The character set is the one the font had in the input, so it tells how the bytes are
    // encoded: 136 is read as code page 950, 134 as 936.
    int code_page = charset->second == 136 ? 950 : 936;
    if (auto text = ConvertRunText(converter_, child.text, code_page, to_traditional_, pair_)) {
      child.text = std::move(*text);
    }
  } else if (child.is_words()) {
    for (std::string& word : child.words) {
      if (word.size() > kMaxControlWordLength) continue;
      if (word == "dbch") {
        state.double_byte = true;
      } else if (IsFontWord(word)) {
        state.font = word;
      } else if (StartsWith(word, "ansicpg")) {
        // The number is taken before the word is replaced. With ansicpg936 and Traditional output,
        // code_page_ becomes 936 while the word becomes ansicpg950; the code page tests below
        // depend on the input's value.
        code_page_ = LeadingNumber(std::string_view(word).substr(7));
        word = to_traditional_ ? "ansicpg950" : "ansicpg936";
      } else if (std::string_view language = LanguageWord(word); !language.empty()) {
        word = language;
      } else if (word == "listtable") {
        // The list texts stay in the code page they were written in.
        if (code_page_ == 950 && !to_traditional_) word += "\\ansicpg950";
        if (code_page_ == 936 && to_traditional_) word += "\\ansicpg936";
        return GroupStep::kStop;
      } else if (word == "info") {
        // The information fields are converted, unlike the list texts, so the appended code page
        // is that of the output: 950 in the input with Simplified output adds ansicpg936. The
        // suffix brings its own backslash and so forms a second control word.
        if (code_page_ == 950 && !to_traditional_) word += "\\ansicpg936";
        if (code_page_ == 936 && to_traditional_) word += "\\ansicpg950";
        return GroupStep::kInformation;
      } else if (word == "sp") {
        return GroupStep::kShape;
      } else if (word == "field") {
        return GroupStep::kField;
      } else if (word == "userprops") {
        return GroupStep::kUserProperties;
      } else if (word == "fonttbl") {
        return GroupStep::kFontTable;
      } else if (word == "colortbl") {
        return GroupStep::kStop;
      }
    }
  }
  return GroupStep::kNext;
}

// Each group starts with an empty state, so font and dbch words act only on later text of the same
// group. fonts_ and code_page_ are shared by all groups. A special step hands the whole group to
// its own method, which goes through the children again from the first.
void RtfTreeConverter::ConvertGroup(RtfNode& group) {
  GroupState state;
  for (RtfNode& child : group.children) {
    switch (ConvertChild(child, state)) {
      case GroupStep::kNext:
        continue;
      case GroupStep::kStop:
        return;
      case GroupStep::kInformation:
        ConvertInformation(group);
        return;
      case GroupStep::kShape:
        ConvertShape(group);
        return;
      case GroupStep::kField:
        ConvertField(group);
        return;
      case GroupStep::kUserProperties:
        ConvertUserProperties(group);
        return;
      case GroupStep::kFontTable:
        for (RtfNode& entry : group.children) {
          if (entry.is_group()) ConvertFontEntry(entry);
        }
        return;
    }
  }
}

// The entry's leading control words (one list, or several separated only by
// blanks, as in "{\f13\fbidi \fnil\fcharset136 ...") hold its "f" word and
// its character set.
void RtfTreeConverter::ConvertFontEntry(RtfNode& entry) {
  if (entry.children.empty() || !entry.children.front().is_words()) return;
  std::string font;
  bool changed = false;
  // Index of the last control-word child before the first group or non-blank text; whatever
  // follows it counts as the font's name part.
  std::size_t last_words = 0;
  for (std::size_t i = 0; i < entry.children.size(); ++i) {
    RtfNode& child = entry.children[i];
    if (child.is_text() && IsBlank(child.text)) continue;
    if (!child.is_words()) break;
    last_words = i;
    for (std::string& word : child.words) {
      if (word.size() > kMaxControlWordLength) continue;
      // The character set is filed under the font word, so that word has to be found first. In
      // "\f13\fbidi\fcharset136", f13 is taken and fbidi is passed over.
      if (font.empty()) {
        if (IsFontWord(word)) font = word;
        continue;
      }
      if (!StartsWith(word, "fcharset")) continue;
      int charset = LeadingNumber(std::string_view(word).substr(8));
      // The input's character set is recorded before the word is rewritten. For f13 with 136 and
      // Simplified output, fonts_ keeps 136, so ConvertChild still reads that font's text as code
      // page 950, while the entry itself says fcharset134.
      fonts_[font] = charset;
      if (charset == 136 && !to_traditional_) {
        word = "fcharset134";
        changed = true;
      } else if (charset == 134 && to_traditional_) {
        word = "fcharset136";
        changed = true;
      }
    }
  }
  if (!changed) return;
  // The old names would name a font of the other character set.
  entry.children.erase(entry.children.begin() + static_cast<std::ptrdiff_t>(last_words) + 1,
                       entry.children.end());
  // The leading space ends the control word before it, and the semicolon closes the font entry.
  entry.children.push_back(RtfNode::Text(to_traditional_ ? " MingLiu;" : " SimSun;"));
}

void RtfTreeConverter::ConvertInformation(RtfNode& info) {
  // Stays -1 when the input's code page is not that of the opposite script; plain fields are then
  // left as they are. Code page 950 with Simplified output gives 1, and 936 with Traditional
  // output gives 0.
  int dd_direction = -1;
  if (code_page_ == 950 && !to_traditional_) dd_direction = 1;
  if (code_page_ == 936 && to_traditional_) dd_direction = 0;
  for (RtfNode& field : info.children) {
    if (!field.is_group()) continue;
    std::string_view name = GroupName(field);
    if (IsInformationField(name)) {
      if (dd_direction >= 0) ConvertTextNodes(field, dd_direction);
    } else if (name == "upr") {
      ConvertUnicodeVersion(field, dd_direction);
    }
  }
}

// {\upr {\title ...}{\*\ud {\title ...}}}: the first version is read in the
// information group's code page like any other field, the second holds the
// field as Unicode.
void RtfTreeConverter::ConvertUnicodeVersion(RtfNode& upr, int dd_direction) {
  for (RtfNode& version : upr.children) {
    if (!version.is_group()) continue;
    std::string_view name = GroupName(version);
    if (IsInformationField(name) && dd_direction >= 0) {
      ConvertTextNodes(version, dd_direction);
    } else if (name == "ud") {
      for (RtfNode& field : version.children) {
        if (field.is_group()) ReplaceJoinedText(field, "\\uc1");
      }
    }
  }
}

// {\sp {\sn gtextUNICODE}{\sv ...}}: the text of a WordArt shape.
void RtfTreeConverter::ConvertShape(RtfNode& shape) {
  bool wordart = false;
  for (RtfNode& property : shape.children) {
    if (!property.is_group()) continue;
    std::string_view name = GroupName(property);
    if (name == "sn") {
      // The flag lasts until the next sn group, so a property's name must come before its value
      // for the value to be converted.
      wordart = Trimmed(JoinedText(property)) == "gtextUNICODE";
    } else if (name == "sv" && wordart) {
      ReplaceJoinedText(property, "");
    }
  }
}

// {\field {\*\fldinst ...}{\fldrslt ...}}: only the result is text.
void RtfTreeConverter::ConvertField(RtfNode& field) {
  for (RtfNode& part : field.children) {
    // The result is handled like body text, including fields nested in it.
    if (part.is_group() && GroupName(part) == "fldrslt") ConvertGroup(part);
  }
}

// {\*\userprops {\propname ...}\proptype30{\staticval ...} ...}
void RtfTreeConverter::ConvertUserProperties(RtfNode& props) {
  // The latest proptype word governs the staticval groups after it. Only type 30 values are
  // converted, whereas property names are converted whatever the type.
  int type = 0;
  for (RtfNode& child : props.children) {
    if (child.is_words()) {
      for (const std::string& word : child.words) {
        if (StartsWith(word, "proptype")) type = LeadingNumber(std::string_view(word).substr(8));
      }
    } else if (child.is_group()) {
      std::string_view name = GroupName(child);
      if (name == "propname" || (name == "staticval" && type == 30)) {
        ConvertTextNodes(child, direction_);
      }
    }
  }
}

// Converts each direct text child on its own; a child for which ConvertEscapedText gives nothing
// keeps its text.
void RtfTreeConverter::ConvertTextNodes(RtfNode& group, int dd_direction) {
  for (RtfNode& child : group.children) {
    if (!child.is_text()) continue;
    if (auto text = ConvertEscapedText(converter_, child.text, dd_direction, pair_)) {
      child.text = std::move(*text);
    }
  }
}

void RtfTreeConverter::ReplaceJoinedText(RtfNode& group, std::string_view prefix) {
  std::string joined(prefix);
  bool any = false;
  for (const RtfNode& child : group.children) {
    if (child.is_text()) {
      joined += child.text;
      any = true;
    } else if (child.is_group() && IsUnicodeCountGroup(child)) {
      joined += JoinedText(child);
      any = true;
    }
  }
  // Without this test a group with no text would gain the bare prefix.
  if (!any) return;
  std::optional<std::string> text =
      ConvertRunText(converter_, joined, code_page_, to_traditional_, pair_);
  // Nothing has been moved out of the group yet, so it stays whole when the conversion gives no
  // result.
  if (!text) return;
  std::vector<RtfNode> kept;
  bool placed = false;
  for (RtfNode& child : group.children) {
    if (child.is_text() || (child.is_group() && IsUnicodeCountGroup(child))) {
      // The result is moved out once; placed keeps later pieces from adding it again, and they are
      // dropped.
      if (!placed) kept.push_back(RtfNode::Text(std::move(*text)));
      placed = true;
    } else {
      kept.push_back(std::move(child));
    }
  }
  group.children = std::move(kept);
}

// Works on the whole tree in memory and gives nothing when the text cannot be parsed.
std::optional<std::string> ConvertRtfText(TextConverter& converter, std::string_view rtf,
                                          int direction, uint16_t pair) {
  std::optional<RtfNode> document = ParseRtf(rtf);
  if (!document) return std::nullopt;
  RtfTreeConverter(converter, direction, pair).Convert(*document);
  return WriteRtf(*document);
}

namespace {

// Converts the whole document tree and writes it, a child of the document at
// a time. Only for documents the node-by-node way cannot take.
bool WriteWholeTree(TextConverter& converter, std::string_view input, int direction, uint16_t pair,
                    int fd) {
  std::optional<RtfNode> document = ParseRtf(input);
  if (!document) return false;
  RtfTreeConverter(converter, direction, pair).Convert(*document);
  // The children are written one by one, so the document's own braces are added by hand here and
  // at the end.
  std::string bytes = "{";
  for (const RtfNode& child : document->children) {
    WriteRtf(child, &bytes);
    if (bytes.size() >= kWriteBlockSize) {
      if (!WriteAll(fd, bytes)) return false;
      bytes.clear();
    }
  }
  bytes += '}';
  return WriteAll(fd, bytes);
}

}  // namespace

// Argument, read and start failures return before the output file is created, so they leave the
// output path alone. Later failures can leave a partial output file.
Status ConvertRtfFile(TextConverter& converter, const std::string& input_path,
                      const std::string& output_path, int direction, uint16_t pair) {
  // Both bytes of the pair must be below 6: 0x0105 passes, 0x0601 does not.
  if (input_path.empty() || output_path.empty() || direction < 0 || direction > 3 ||
      (pair >> 8) >= 6 || (pair & 0xFF) >= 6 || SameFile(input_path, output_path)) {
    return Status::kBadArgument;
  }
  try {
    // The input stays in memory to the end, because the tree fallback parses it a second time.
    std::string input;
    Status status = ReadWholeFile(input_path, &input);
    if (status != Status::kOk) return status;
    RtfDocumentReader reader(input);
    if (!reader.Start()) return Status::kOpenFailed;
    FileHandle output = CreateOutputFile(output_path);
    if (!output.valid()) return Status::kOpenFailed;
    // The document is read, converted and written a node at a time, so
    // that beside the input only the node at hand is in memory.
    RtfTreeConverter tree(converter, direction, pair);
    tree.Begin();
    bool whole = false;
    std::string bytes = "{";
    while (std::optional<RtfNode> node = reader.Next()) {
      // A word of the document itself that asks for the whole document (an
      // information or font-table word outside its group) needs the tree.
      if (!tree.ConvertNext(*node)) {
        whole = true;
        break;
      }
      WriteRtf(*node, &bytes);
      if (bytes.size() >= kWriteBlockSize) {
        if (!WriteAll(output.get(), bytes)) return Status::kOpenFailed;
        bytes.clear();
      }
    }
    // The document converted is the last of the file's top-level groups.
    if (!whole && reader.MoreDocuments()) whole = true;
    if (whole) {
      bytes.clear();
      // Blocks may already have been written. Truncating does not move the file position, so
      // without the seek the new output would begin after a gap of zero bytes.
      if (::ftruncate(output.get(), 0) != 0 || ::lseek(output.get(), 0, SEEK_SET) != 0 ||
          !WriteWholeTree(converter, input, direction, pair, output.get())) {
        return Status::kOpenFailed;
      }
    } else {
      bytes += '}';
      if (!WriteAll(output.get(), bytes)) return Status::kOpenFailed;
    }
    // A write error can show up only at closing, so the result of Close decides success.
    return output.Close() ? Status::kOk : Status::kOpenFailed;
  } catch (const std::bad_alloc&) {
    return Status::kOutOfMemory;
  }
}

}  // namespace vok
