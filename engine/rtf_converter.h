// RtfTreeConverter: converts a parsed RTF document between Traditional and
// Simplified Chinese in place.
//
// It rewrites the document's code page (\ansicpg), its East Asian language
// words (\deflangfe, \langfe, \langfenp) and the Big5 or GB2312 fonts of the
// font table for the target script, and converts the Chinese text of
// double-byte font runs, field results, WordArt shape text, document
// information fields and user-defined properties. Everything else is left as
// it was read. Text whose conversion fails stays as it was.
//
// The font map and the code page belong to the whole document: a font entry
// records its character set under its "f" word, and the \ansicpg word of the
// document sets the code page that WordArt and \ud text are read in.
#ifndef VOKC_RTF_CONVERTER_H_
#define VOKC_RTF_CONVERTER_H_

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "rtf_tree.h"
#include "status.h"

namespace vok {

class TextConverter;

class RtfTreeConverter {
 public:
  // `direction` 0 to 3 (0 and 2 write Traditional script); `pair` is the
  // column pair of the user phrase pass (equal columns: none).
  RtfTreeConverter(TextConverter& converter, int direction, uint16_t pair);

  void Convert(RtfNode& document);

  // The same a node of the document at a time, in order, as RtfDocumentReader
  // gives them: Begin, then ConvertNext for each node. ConvertNext is false
  // when the node asks for the whole document at once (a word of the document
  // group itself that names it an information group, a font table, a shape,
  // a field or user properties); the document must then go through Convert.
  void Begin();
  bool ConvertNext(RtfNode& node);

  int code_page() const { return code_page_; }
  const std::map<std::string, int, std::less<>>& fonts() const { return fonts_; }

 private:
  // Where a group's walk stands: the double-byte switch and the font in
  // force, and whether a word has ended the walk.
  struct GroupState {
    bool double_byte = false;
    std::string font;
    bool stopped = false;
  };
  // What a node asks of its group: go on, stop converting it, or convert
  // the whole group as one kind.
  enum class GroupStep { kNext, kStop, kInformation, kShape, kField, kUserProperties, kFontTable };

  GroupStep ConvertChild(RtfNode& child, GroupState& state);
  void ConvertGroup(RtfNode& group);
  void ConvertFontEntry(RtfNode& entry);
  void ConvertInformation(RtfNode& info);
  void ConvertUnicodeVersion(RtfNode& upr, int dd_direction);
  void ConvertShape(RtfNode& shape);
  void ConvertField(RtfNode& field);
  void ConvertUserProperties(RtfNode& props);
  void ConvertTextNodes(RtfNode& group, int dd_direction);
  // Joins the group's text (and that of its \uc groups) after `prefix`,
  // converts it as a run and makes it the group's only text.
  void ReplaceJoinedText(RtfNode& group, std::string_view prefix);

  std::string_view LanguageWord(std::string_view word) const;

  TextConverter& converter_;
  int direction_;
  bool to_traditional_;
  uint16_t pair_;
  std::map<std::string, int, std::less<>> fonts_;
  int code_page_ = 0;
  GroupState document_;  // the document's walk, node by node
};

// Parses, converts and writes back a whole RTF text; empty when it holds no
// group.
std::optional<std::string> ConvertRtfText(TextConverter& converter, std::string_view rtf,
                                          int direction, uint16_t pair);

// Converts one RTF file into another. Errors: kBadArgument (empty path, a
// direction outside 0 to 3, a pair column of 6 or more, an output that names
// the input), kOpenFailed (the input cannot be read or holds no group, the
// output cannot be written), kOutOfMemory.
Status ConvertRtfFile(TextConverter& converter, const std::string& input_path,
                      const std::string& output_path, int direction, uint16_t pair);

}  // namespace vok

#endif  // VOKC_RTF_CONVERTER_H_
