#include "rtf_run.h"

#include <vector>

#include "rtf_escape.h"
#include "text_converter.h"

namespace vok {
namespace {

using rtf::HexValue;
using rtf::IsDigit;
using rtf::IsLetter;

constexpr std::size_t kMaxUnicodeNumberLength = 6;

struct Token {
  enum Kind {
    kEscapedByte,  // \'hh
    kPlainByte,    // a plain byte, or the byte of \\ \{ \}
    kUnicode,      // \uN with its stand-in "?" or \'3f, which it replaces
    kMarkup,       // anything written back as it was
  };
  Kind kind;
  uint8_t byte = 0;
  uint16_t unit = 0;
  std::string_view raw;
};

// The value of a \uN number as a UCS-2 unit; empty when it is none.
std::optional<uint16_t> UnitOf(std::string_view number) {
  if (number.size() > kMaxUnicodeNumberLength) return std::nullopt;
  bool negative = number.front() == '-';
  long value = 0;
  for (char c : number.substr(negative ? 1 : 0)) value = value * 10 + (c - '0');
  if (negative) value = -value;
  if (value < -32768 || value > 65535) return std::nullopt;
  return static_cast<uint16_t>(value < 0 ? value + 65536 : value);
}

bool EscapeAt(std::string_view text, std::size_t at) {
  return at + 3 < text.size() && text[at] == '\\' && text[at + 1] == '\'' &&
         HexValue(text[at + 2]) >= 0 && HexValue(text[at + 3]) >= 0;
}

class Tokenizer {
 public:
  Tokenizer(std::string_view text, bool decode_unicode)
      : text_(text), decode_unicode_(decode_unicode) {}

  std::vector<Token> Run() {
    while (at_ < text_.size()) {
      char c = text_[at_];
      if (c == '\r' || c == '\n') {
        ++at_;
      } else if (c != '\\') {
        Push(Token::kPlainByte, static_cast<uint8_t>(c), 1);
      } else if (at_ + 1 == text_.size()) {
        Push(Token::kMarkup, 0, 1);
      } else {
        Backslash(text_[at_ + 1]);
      }
    }
    return std::move(tokens_);
  }

 private:
  void Push(Token::Kind kind, uint8_t byte, std::size_t length, uint16_t unit = 0) {
    tokens_.push_back(Token{kind, byte, unit, text_.substr(at_, length)});
    at_ += length;
  }

  void Backslash(char next) {
    if (next == '\'') {
      if (EscapeAt(text_, at_)) {
        Push(Token::kEscapedByte,
             static_cast<uint8_t>(HexValue(text_[at_ + 2]) << 4 | HexValue(text_[at_ + 3])), 4);
      } else {
        bool one_digit = at_ + 2 < text_.size() && HexValue(text_[at_ + 2]) >= 0;
        Push(Token::kMarkup, 0, one_digit ? 3 : 2);
      }
    } else if (next == '\\' || next == '{' || next == '}') {
      Push(Token::kPlainByte, static_cast<uint8_t>(next), 2);
    } else if (next == 'u' && at_ + 2 < text_.size() &&
               (text_[at_ + 2] == '-' || IsDigit(text_[at_ + 2]))) {
      UnicodeWord();
    } else if (IsLetter(next)) {
      std::size_t end = at_ + 1;
      while (end < text_.size() &&
             (IsLetter(text_[end]) || IsDigit(text_[end]) || text_[end] == '-')) {
        ++end;
      }
      Push(Token::kMarkup, 0, end - at_);
    } else {
      Push(Token::kMarkup, 0, 2);
    }
  }

  // At "\u" and its number. The stand-in after it (an optional space, then
  // "?" or \'3f) goes with it; a \uN followed by other escapes is dropped,
  // since those escapes carry the same character; anything else leaves the
  // word as it was written.
  void UnicodeWord() {
    std::size_t end = at_ + 2;
    if (text_[end] == '-') ++end;
    std::size_t digits = end;
    while (end < text_.size() && IsDigit(text_[end])) ++end;
    std::optional<uint16_t> unit;
    if (end > digits && decode_unicode_) unit = UnitOf(text_.substr(at_ + 2, end - at_ - 2));
    if (!unit) {
      Push(Token::kMarkup, 0, end - at_);
      return;
    }
    std::size_t next = end;
    if (next < text_.size() && text_[next] == ' ') ++next;
    if (next < text_.size() && text_[next] == '?') {
      Push(Token::kUnicode, 0, next + 1 - at_, *unit);
    } else if (EscapeAt(text_, next)) {
      if (HexValue(text_[next + 2]) == 3 && HexValue(text_[next + 3]) == 15) {
        Push(Token::kUnicode, 0, next + 4 - at_, *unit);
      } else {
        at_ = next;
      }
    } else {
      Push(Token::kMarkup, 0, end - at_);
    }
  }

  std::string_view text_;
  bool decode_unicode_;
  std::size_t at_ = 0;
  std::vector<Token> tokens_;
};

bool IsByte(const Token& t) { return t.kind == Token::kEscapedByte || t.kind == Token::kPlainByte; }

// Double-byte text back into RTF text: bytes of 0x80 or more start a pair
// written as two escapes; the RTF specials are escaped; the rest stays.
void AppendEncoded(std::string_view bytes, std::string* out) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    uint8_t b = static_cast<uint8_t>(bytes[i]);
    if (b >= 0x80) {
      rtf::AppendEscape(b, out);
      if (i + 1 < bytes.size()) rtf::AppendEscape(static_cast<uint8_t>(bytes[++i]), out);
    } else {
      if (b == '\\' || b == '{' || b == '}') out->push_back('\\');
      out->push_back(static_cast<char>(b));
    }
  }
}

// One item of a decoded run: a character (unit) or raw text kept as it was.
struct RunItem {
  bool kept;
  uint16_t unit;
  std::string_view raw;
};

class RunConversion {
 public:
  RunConversion(TextConverter& converter, int code_page, bool to_traditional, uint16_t pair)
      : converter_(converter),
        double_byte_(code_page == 950 || code_page == 936),
        unit_slot_(code_page == 950 ? kSlotBig5ToTradUni : kSlotGbToTradUni),
        to_traditional_(to_traditional),
        pair_(pair) {}

  std::optional<std::string> Convert(std::string_view text) {
    if ((double_byte_ && !converter_.slot_loaded(unit_slot_)) ||
        !converter_.slot_loaded(kSlotTradUniToBig5) || !converter_.slot_loaded(kSlotBig5ToGb) ||
        !converter_.slot_loaded(kSlotGbToBig5)) {
      return std::nullopt;
    }
    std::vector<RunItem> items = Decode(Tokenizer(text, true).Run(), text);
    bool any_character = false;
    for (const RunItem& item : items) any_character |= !item.kept;
    if (!any_character) return std::nullopt;

    std::string out, big5;
    for (const RunItem& item : items) {
      if (!item.kept && AppendBig5(item.unit, &big5)) continue;
      if (!FlushSegment(&big5, &out)) return std::nullopt;
      out.append(item.raw);
    }
    if (!FlushSegment(&big5, &out)) return std::nullopt;
    return out;
  }

 private:
  // Step one: characters as Traditional UCS-2 units.
  std::vector<RunItem> Decode(const std::vector<Token>& tokens, std::string_view text) {
    std::vector<RunItem> items;
    const CharTableSlot& units = converter_.slot(unit_slot_);
    for (std::size_t i = 0; i < tokens.size(); ++i) {
      const Token& t = tokens[i];
      if (t.kind == Token::kUnicode) {
        items.push_back(UnicodeItem(t));
      } else if (!IsByte(t) || (t.byte >= 0x80 && !double_byte_)) {
        items.push_back(RunItem{true, 0, t.raw});
      } else if (t.byte < 0x80) {
        items.push_back(RunItem{false, t.byte, t.raw});
      } else if (i + 1 < tokens.size() && IsByte(tokens[i + 1])) {
        const Token& trail = tokens[++i];
        std::size_t start = static_cast<std::size_t>(t.raw.data() - text.data());
        std::size_t end =
            static_cast<std::size_t>(trail.raw.data() - text.data()) + trail.raw.size();
        uint16_t unit = units.DoubleByteCell(static_cast<uint32_t>(t.byte) << 8 | trail.byte);
        items.push_back(RunItem{rtf::IsNoUnit(unit), unit, text.substr(start, end - start)});
      } else {
        items.push_back(RunItem{true, 0, t.raw});  // a lead byte with no trail byte
      }
    }
    return items;
  }

  // A \uN: kept when it is a Traditional character (slot 6 has it), made
  // Traditional when only slot 7 has it; left as written when the two slots
  // disagree.
  RunItem UnicodeItem(const Token& t) const {
    uint16_t to_simp = converter_.slot(kSlotTradUniToSimpUni).UnitCell(t.unit);
    uint16_t to_trad = converter_.slot(kSlotSimpUniToTradUni).UnitCell(t.unit);
    if (to_simp == to_trad || to_trad == 0) return RunItem{false, t.unit, t.raw};
    if (to_simp == 0) return RunItem{false, to_trad, t.raw};
    return RunItem{true, 0, t.raw};
  }

  // Step two for one character: its Big5 bytes, normalised through GB2312
  // and back where both tables hold it. False when Big5 cannot carry it.
  bool AppendBig5(uint16_t unit, std::string* big5) const {
    if (unit < 0x80) {
      big5->push_back(static_cast<char>(unit));
      return true;
    }
    if (unit < 0x100) return false;
    uint16_t code = converter_.slot(kSlotTradUniToBig5).UnitCell(unit);
    if (rtf::IsNoBytePair(code)) return false;
    uint16_t gb = converter_.slot(kSlotBig5ToGb).DoubleByteCell(code);
    if (!rtf::IsNoBytePair(gb)) {
      uint16_t back = converter_.slot(kSlotGbToBig5).DoubleByteCell(gb);
      if (!rtf::IsNoBytePair(back)) code = back;
    }
    big5->push_back(static_cast<char>(code >> 8));
    big5->push_back(static_cast<char>(code & 0xFF));
    return true;
  }

  // Steps two to four for a stretch of characters: the master phrase pass,
  // the double-byte pipeline (its failure keeps the Big5 text), escapes.
  bool FlushSegment(std::string* big5, std::string* out) {
    if (big5->empty()) return true;
    std::string mastered;
    if (converter_.MasterPassBig5(*big5, &mastered) != Status::kOk) return false;
    std::string converted;
    if (converter_.ConvertDD(mastered, to_traditional_ ? 2 : 1, pair_, &converted) != Status::kOk) {
      converted = std::move(mastered);
    }
    AppendEncoded(converted, out);
    big5->clear();
    return true;
  }

  TextConverter& converter_;
  bool double_byte_;
  int unit_slot_;
  bool to_traditional_;
  uint16_t pair_;
};

}  // namespace

std::optional<std::string> ConvertRunText(TextConverter& converter, std::string_view text,
                                          int code_page, bool to_traditional, uint16_t pair) {
  return RunConversion(converter, code_page, to_traditional, pair).Convert(text);
}

std::optional<std::string> ConvertEscapedText(TextConverter& converter, std::string_view text,
                                              int direction, uint16_t pair) {
  std::string out, bytes;
  bool any = false;
  auto flush = [&]() -> bool {
    if (bytes.empty()) return true;
    std::string converted;
    if (converter.ConvertDD(bytes, direction, pair, &converted) != Status::kOk) return false;
    AppendEncoded(converted, &out);
    bytes.clear();
    any = true;
    return true;
  };
  for (const Token& t : Tokenizer(text, false).Run()) {
    if (IsByte(t)) {
      bytes.push_back(static_cast<char>(t.byte));
      continue;
    }
    if (!flush()) return std::nullopt;
    out.append(t.raw);
  }
  if (!flush() || !any) return std::nullopt;
  return out;
}

}  // namespace vok
