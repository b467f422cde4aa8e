#include "rtf_tree.h"

#include <algorithm>
#include <cstdint>

#include "rtf_escape.h"

namespace vok {
namespace {

using rtf::IsDigit;
using rtf::IsLetter;

bool IsWordByte(int c) { return IsLetter(c) || IsDigit(c) || c == '-'; }

// "u" followed by digits and "-" only: a \uN word, which stays in the text.
bool IsUnicodeWord(std::string_view word) {
  if (word.size() < 2 || word[0] != 'u') return false;
  bool digit = false;
  for (char c : word.substr(1)) {
    if (IsDigit(c)) {
      digit = true;
    } else if (c != '-') {
      return false;
    }
  }
  return digit;
}

// The N of a "binN" word, or 0.
std::size_t BinaryLength(std::string_view word, std::size_t available) {
  if (word.size() < 4 || word.substr(0, 3) != "bin") return 0;
  std::size_t n = 0;
  for (char c : word.substr(3)) {
    if (!IsDigit(c)) return 0;
    n = std::min(available, n * 10 + static_cast<std::size_t>(c - '0'));
  }
  return n;
}

class Parser {
 public:
  explicit Parser(std::string_view in) : in_(in) {}

  std::optional<RtfNode> Parse() {
    std::optional<RtfNode> document;
    while (pos_ < in_.size()) {
      if (in_[pos_++] == '{') document = ParseGroup();
    }
    return document;
  }

 private:
  // After a "{": the group up to its "}" (or the end of the bytes).
  RtfNode ParseGroup() {
    RtfNode top = RtfNode::Group();
    std::vector<RtfNode*> open{&top};
    std::string text;
    auto flush_text = [&] {
      if (text.empty()) return;
      open.back()->children.push_back(RtfNode::Text(std::move(text)));
      text.clear();
    };
    auto add_word = [&](std::string word) {
      flush_text();
      std::vector<RtfNode>& children = open.back()->children;
      if (children.empty() || !children.back().is_words()) children.push_back(RtfNode::Words());
      children.back().words.push_back(std::move(word));
    };

    while (pos_ < in_.size()) {
      char c = in_[pos_];
      if (c == '{') {
        flush_text();
        if (open.size() >= kMaxRtfDepth) {
          open.back()->children.push_back(RtfNode::Verbatim(ReadWholeGroup()));
        } else {
          ++pos_;
          open.back()->children.push_back(RtfNode::Group());
          open.push_back(&open.back()->children.back());
        }
      } else if (c == '}') {
        flush_text();
        ++pos_;
        open.pop_back();
        if (open.empty()) return top;
      } else if (c == '\\') {
        ++pos_;
        if (pos_ == in_.size()) {
          break;  // a backslash that ends the file escapes nothing
        } else if (IsLetter(in_[pos_]) || IsDigit(in_[pos_])) {
          std::size_t start = pos_;
          while (pos_ < in_.size() && IsWordByte(in_[pos_])) ++pos_;
          std::string_view word = in_.substr(start, pos_ - start);
          if (IsUnicodeWord(word)) {
            text += '\\';
            text += word;
            continue;
          }
          add_word(std::string(word));
          if (std::size_t n = BinaryLength(word, in_.size() - pos_); n > 0) {
            // The space that ends the word, then the raw data.
            if (in_[pos_] == ' ') n = std::min(n + 1, in_.size() - pos_);
            open.back()->children.push_back(RtfNode::Verbatim(std::string(in_.substr(pos_, n))));
            pos_ += n;
          }
        } else if (in_[pos_] == '*') {
          ++pos_;
          add_word("*");
        } else {
          text += '\\';
          text += in_[pos_++];
        }
      } else {
        text += c;
        ++pos_;
      }
    }
    flush_text();
    return top;
  }

  // At a "{" too deep to parse: the group's bytes as they stand, closed when
  // the bytes end inside it.
  std::string ReadWholeGroup() {
    std::size_t start = pos_;
    std::size_t depth = 0;
    while (pos_ < in_.size()) {
      char c = in_[pos_++];
      if (c == '\\') {
        if (pos_ == in_.size()) {
          return std::string(in_.substr(start, pos_ - 1 - start)) + std::string(depth, '}');
        }
        ++pos_;
      } else if (c == '{') {
        ++depth;
      } else if (c == '}' && --depth == 0) {
        return std::string(in_.substr(start, pos_ - start));
      }
    }
    return std::string(in_.substr(start)) + std::string(depth, '}');
  }

  std::string_view in_;
  std::size_t pos_ = 0;
};

}  // namespace

std::optional<RtfNode> ParseRtf(std::string_view bytes) { return Parser(bytes).Parse(); }

void WriteRtf(const RtfNode& node, std::string* out) {
  switch (node.kind) {
    case RtfNode::Kind::kGroup:
      out->push_back('{');
      for (const RtfNode& child : node.children) WriteRtf(child, out);
      out->push_back('}');
      break;
    case RtfNode::Kind::kWords:
      for (const std::string& word : node.words) {
        out->push_back('\\');
        out->append(word);
      }
      break;
    case RtfNode::Kind::kText:
    case RtfNode::Kind::kVerbatim:
      out->append(node.text);
      break;
  }
}

std::string WriteRtf(const RtfNode& node) {
  std::string out;
  WriteRtf(node, &out);
  return out;
}

std::string_view GroupName(const RtfNode& group) {
  if (group.children.empty() || !group.children.front().is_words()) return {};
  const std::vector<std::string>& words = group.children.front().words;
  if (words.front() != "*") return words.front();
  return words.size() > 1 ? std::string_view(words[1]) : std::string_view();
}

}  // namespace vok
