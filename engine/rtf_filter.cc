#include "rtf_filter.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <set>

#include "file_bytes.h"
#include "rtf_escape.h"
#include "text_converter.h"

namespace vok {
namespace {

using rtf::AppendEscape;
using rtf::HexValue;
using rtf::IsDigit;
using rtf::IsLetter;

// Control words are matched by their first characters only up to this length.
constexpr std::size_t kMaxWordLength = 19;
// Font numbers saturate here; a \u number of more characters is no unit.
constexpr uint64_t kFontNumberCap = 1000000000000ull;
constexpr std::size_t kMaxUnicodeNumberLength = 6;
// Output goes to the file in blocks of about this size.
constexpr std::size_t kWriteBlockSize = std::size_t{1} << 20;

enum class RunKind { kDoubleByte, kInformation, kHeader };

class Filter {
 public:
  Filter(std::string_view in, const TextConverter& tables, bool to_simplified)
      : in_(in), tables_(tables), to_simplified_(to_simplified) {
    out_.reserve(std::min(in.size() + in.size() / 8, 2 * kWriteBlockSize));
  }

  // Filters the whole input into `out_`; with a file to write to, the
  // output goes there whenever a block of it is ready. False on a write error.
  bool Run(int fd = -1) {
    while (!AtEnd()) {
      if (fd >= 0 && out_.size() >= kWriteBlockSize) {
        if (!WriteAll(fd, out_)) return false;
        out_.clear();
      }
      if (Peek() != '\\') {
        Copy();
        continue;
      }
      Copy();
      if (AtEnd()) break;
      if (!IsLetter(Peek())) {
        Copy();  // control symbols and escapes pass as they are
      } else if (Peek() == 'u') {
        Copy();
        Unicode();
      } else {
        ControlWord(ReadWord());
      }
    }
    return fd < 0 || WriteAll(fd, out_);
  }

  std::string TakeOutput() { return std::move(out_); }

 private:
  bool AtEnd() const { return pos_ >= in_.size(); }
  int Peek(std::size_t ahead = 0) const {
    return pos_ + ahead < in_.size() ? static_cast<uint8_t>(in_[pos_ + ahead]) : -1;
  }
  void Copy() { out_.push_back(in_[pos_++]); }
  void CopyUntilBackslash() {
    while (!AtEnd() && Peek() != '\\') Copy();
  }
  // Copies a run of digits (and spaces when asked) and returns its number.
  uint64_t CopyNumber(bool spaces_too) {
    uint64_t n = 0;
    while (!AtEnd() && (IsDigit(Peek()) || (spaces_too && Peek() == ' '))) {
      if (IsDigit(Peek()) && n < kFontNumberCap) n = n * 10 + (Peek() - '0');
      Copy();
    }
    return n;
  }

  // Letters and spaces, copied as read. A word longer than the longest one
  // the filter knows is copied whole and matches nothing.
  std::string ReadWord() {
    std::string word;
    while (!AtEnd() && (IsLetter(Peek()) || Peek() == ' ')) {
      if (word.size() <= kMaxWordLength) word.push_back(static_cast<char>(Peek()));
      Copy();
    }
    if (word.size() > kMaxWordLength) word.clear();
    return word;
  }

  void ControlWord(const std::string& word) {
    if (word == "f") {
      current_font_ = CopyNumber(false);
    } else if (word == "fcharset") {
      if (current_font_ == 0) return;  // font 0 is never recorded
      uint64_t charset = CopyNumber(false);
      if (charset == 134 || charset == 136) {
        (charset == 134 ? gb_fonts_ : big5_fonts_).insert(current_font_);
        current_font_ = 0;
      }
    } else if (word == "title " || word == "subject " || word == "author " || word == "keywords " ||
               word == "doccomm " || word == "operator ") {
      CopyUntilBackslash();
      ConvertRun(RunKind::kInformation, false, false);
    } else if (word == "header " || word == "footer ") {
      header_footer_ = true;
      CopyUntilBackslash();
      ConvertRun(RunKind::kDoubleByte, false, false);
    } else if (word == "sn gtextUNICODE") {
      wordart_ = true;
    } else if (word == "sv " && wordart_) {
      CopyUntilBackslash();
      ConvertRun(RunKind::kDoubleByte, true, false);
      wordart_ = false;
    } else if (word == "txe" || word == "txe " || word == "leveltext" || word == "leveltext ") {
      CopyRestOfGroup();
    } else if (word == "dbch") {
      DoubleByteFontRun();
    }
    // Any other word: the byte after it is read by the main loop, so that a
    // backslash there starts the next control word.
  }

  void DoubleByteFontRun() {
    while (!AtEnd() && Peek() != 'f' && Peek() != '}') Copy();
    if (AtEnd() || Peek() == '}') {
      if (!AtEnd()) Copy();
      return;
    }
    Copy();  // the "f"
    uint64_t font = CopyNumber(true);
    current_font_ = font;
    CopyUntilBackslash();
    if (font != 0) {
      const std::set<uint64_t>& target = to_simplified_ ? gb_fonts_ : big5_fonts_;
      bool unconverted = target.count(font) != 0;
      ConvertRun(header_footer_ ? RunKind::kHeader : RunKind::kDoubleByte, false, unconverted);
    }
    header_footer_ = false;
  }

  // Copies up to and including the brace that closes the current group.
  void CopyRestOfGroup() {
    int depth = 1;
    while (!AtEnd()) {
      int c = Peek();
      Copy();
      if (c == '\\') {
        if (!AtEnd()) Copy();
      } else if (c == '{') {
        ++depth;
      } else if (c == '}' && --depth == 0) {
        return;
      }
    }
  }

  // A run of escapes, starting at a backslash.
  void ConvertRun(RunKind kind, bool wordart, bool unconverted) {
    while (!AtEnd()) {
      int c = Peek();
      if (c == '\r' || c == '\n' || c == '{') {
        Copy();
        continue;
      }
      if (c != '\\') {
        Copy();
        return;
      }
      if (Peek(1) == '\'') {
        Escape(kind, wordart, unconverted);
      } else if (Peek(1) == 'u') {
        Copy();
        Copy();
        Unicode();
        if (kind != RunKind::kInformation) return;
      } else {
        return;  // another control word: the main loop reads it
      }
    }
  }

  // At "\'": a byte pair of a lead byte (0xA0 or more) and a second escape is
  // converted; anything else is copied as it stands.
  void Escape(RunKind kind, bool wordart, bool unconverted) {
    int hi = HexValue(Peek(2)), lo = HexValue(Peek(3));
    if (hi >= 10 && lo >= 0 && Peek(4) == '\\' && Peek(5) == '\'' && HexValue(Peek(6)) >= 0 &&
        HexValue(Peek(7)) >= 0) {
      uint8_t lead = static_cast<uint8_t>(hi << 4 | lo);
      uint8_t trail = static_cast<uint8_t>(HexValue(Peek(6)) << 4 | HexValue(Peek(7)));
      std::string_view raw = in_.substr(pos_, 8);
      pos_ += 8;
      if (unconverted || !ConvertPair(kind, wordart, lead, trail)) out_.append(raw);
      return;
    }
    CopyEscapeAsIs();
  }

  // At "\'": copies it and the hexadecimal digits of the escape.
  void CopyEscapeAsIs() {
    Copy();
    Copy();
    for (int i = 0; i < 2 && HexValue(Peek()) >= 0; ++i) Copy();
  }

  // Writes the converted pair; false when the tables hold no character for it.
  bool ConvertPair(RunKind kind, bool wordart, uint8_t lead, uint8_t trail) {
    uint32_t code = static_cast<uint32_t>(lead) << 8 | trail;
    const CharTableSlot& bytes_slot = tables_.slot(to_simplified_ ? kSlotBig5ToGb : kSlotGbToBig5);
    if (kind == RunKind::kHeader) {
      uint16_t cell = bytes_slot.DoubleByteCell(code);
      if (rtf::IsNoBytePair(cell)) return false;
      AppendEscape(static_cast<uint8_t>(cell >> 8), &out_);
      AppendEscape(static_cast<uint8_t>(cell & 0xFF), &out_);
      return true;
    }
    int unit_slot =
        to_simplified_ ? kSlotBig5ToSimpUni : (wordart ? kSlotBig5ToTradUni : kSlotGbToTradUni);
    uint16_t unit = tables_.slot(unit_slot).DoubleByteCell(code);
    if (rtf::IsNoUnit(unit)) return false;
    out_ += "\\u" + std::to_string(unit);
    uint16_t replacement = (!to_simplified_ && wordart) ? static_cast<uint16_t>(code)
                                                        : bytes_slot.DoubleByteCell(code);
    AppendEscape(static_cast<uint8_t>(replacement >> 8), &out_);
    AppendEscape(static_cast<uint8_t>(replacement & 0xFF), &out_);
    return true;
  }

  // After "\u" has been copied: \ucN, then the \uN it announces; or \uN
  // directly; or a word such as \ul that merely begins with "u".
  void Unicode() {
    int replacements = 0;
    if (Peek() == 'c') {
      Copy();
      if (AtEnd()) return;
      if (Peek() == '1' || Peek() == '2') replacements = Peek() - '0';
      Copy();
      while (!AtEnd() && (Peek() == '\r' || Peek() == '\n')) Copy();
      if (AtEnd()) return;
      if (Peek() != '\\') {
        Copy();
        return;
      }
      Copy();
      if (AtEnd()) return;
      if (Peek() != 'u' || Peek(1) == 'c') {
        // Another control word (or symbol) passes unread.
        if (!IsLetter(Peek())) {
          Copy();
          return;
        }
        while (!AtEnd() && IsLetter(Peek())) Copy();
        return;
      }
      Copy();
    }
    UnicodeNumber(replacements);
  }

  // At the number of a \u word (its "\u" copied).
  void UnicodeNumber(int replacements) {
    std::size_t start = pos_;
    bool negative = Peek() == '-';
    std::size_t at = pos_ + (negative ? 1 : 0);
    while (at < in_.size() && IsDigit(static_cast<uint8_t>(in_[at]))) ++at;
    std::size_t digits = at - start - (negative ? 1 : 0);
    if (digits == 0) {
      if (negative) Copy();
      return;  // \ul, \up3 and the like: the main loop copies the rest
    }
    std::string_view number = in_.substr(start, at - start);
    pos_ = at;
    // A number longer than a unit can be, or beyond its range, is no unit.
    if (number.size() > kMaxUnicodeNumberLength) {
      out_.append(number);
      return;
    }
    long value = std::stol(std::string(number));
    if (value < -32768 || value > 65535) {
      out_.append(number);
      return;
    }
    uint16_t unit = static_cast<uint16_t>(value < 0 ? value + 65536 : value);
    uint16_t cell =
        tables_.slot(to_simplified_ ? kSlotTradUniToSimpUni : kSlotSimpUniToTradUni).UnitCell(unit);
    if (cell == 0 || cell == unit) {
      out_ += std::to_string(unit);
      return;  // the replacement characters are copied by the main loop
    }
    out_ += std::to_string(cell);
    ReplaceFallback(replacements == 0 ? 2 : replacements);
  }

  // The characters that stand in for a converted \uN: each \'hh becomes
  // \'3f. The space that ends the number, CR and LF are no characters; any
  // other plain byte is one and is copied. A control word or a brace ends
  // the replacement.
  void ReplaceFallback(int count) {
    if (Peek() == ' ') Copy();
    while (count > 0 && !AtEnd()) {
      int c = Peek();
      if (c == '\r' || c == '\n') {
        Copy();
      } else if (c == '{' || c == '}') {
        return;
      } else if (c == '\\') {
        if (Peek(1) != '\'') return;
        if (HexValue(Peek(2)) < 0 || HexValue(Peek(3)) < 0) {
          CopyEscapeAsIs();
          return;
        }
        pos_ += 4;
        out_ += "\\'3f";
        --count;
      } else {
        Copy();
        --count;
      }
    }
  }

  std::string_view in_;
  const TextConverter& tables_;
  bool to_simplified_;
  std::size_t pos_ = 0;
  std::string out_;

  std::set<uint64_t> gb_fonts_;
  std::set<uint64_t> big5_fonts_;
  uint64_t current_font_ = 0;
  bool header_footer_ = false;
  bool wordart_ = false;
};

}  // namespace

std::vector<int> RtfFilterSlots(bool to_simplified) {
  if (to_simplified) return {kSlotTradUniToSimpUni, kSlotBig5ToSimpUni, kSlotBig5ToGb};
  return {kSlotSimpUniToTradUni, kSlotGbToTradUni, kSlotBig5ToTradUni, kSlotGbToBig5};
}

std::string FilterRtf(std::string_view input, const TextConverter& tables, bool to_simplified) {
  Filter filter(input, tables, to_simplified);
  filter.Run();
  return filter.TakeOutput();
}

Status FilterRtfFile(const TextConverter& tables, const std::string& input_path,
                     const std::string& output_path, bool to_simplified) {
  for (int slot : RtfFilterSlots(to_simplified)) {
    if (!tables.slot_loaded(slot)) return Status::kSlotEmpty;
  }
  if (input_path.empty() || output_path.empty() || SameFile(input_path, output_path)) {
    return Status::kBadArgument;
  }
  try {
    std::string input;
    Status status = ReadWholeFile(input_path, &input);
    if (status != Status::kOk) return status;
    FileHandle output = CreateOutputFile(output_path);
    if (!output.valid()) return Status::kOpenFailed;
    if (!Filter(input, tables, to_simplified).Run(output.get())) return Status::kOpenFailed;
    return output.Close() ? Status::kOk : Status::kOpenFailed;
  } catch (const std::bad_alloc&) {
    return Status::kOutOfMemory;
  }
}

}  // namespace vok
