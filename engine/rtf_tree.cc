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

// At a "{" too deep to parse: the group's bytes as they stand, closed when
// the bytes end inside it.
std::string ReadWholeGroup(std::string_view in, std::size_t& pos) {
  std::size_t start = pos;
  std::size_t depth = 0;
  while (pos < in.size()) {
    char c = in[pos++];
    if (c == '\\') {
      if (pos == in.size()) {
        return std::string(in.substr(start, pos - 1 - start)) + std::string(depth, '}');
      }
      ++pos;
    } else if (c == '{') {
      ++depth;
    } else if (c == '}' && --depth == 0) {
      return std::string(in.substr(start, pos - start));
    }
  }
  return std::string(in.substr(start)) + std::string(depth, '}');
}

}  // namespace

// A group read from after its "{": the nodes so far, the groups open inside
// it and the text not yet placed. Reading may stop between two of the
// group's own nodes and go on later.
class RtfGroupReader {
 public:
  RtfGroupReader(std::string_view in, std::size_t& pos) : in_(in), pos_(pos) {}
  RtfGroupReader(const RtfGroupReader&) = delete;
  RtfGroupReader& operator=(const RtfGroupReader&) = delete;

  // Reads on to the group's "}" (or the end of the bytes); with `pause`,
  // stops earlier once the group's first node is complete, that is once a
  // second one has begun at the group's own level.
  void Read(bool pause) {
    while (!ended_) {
      if (pause && open_.size() == 1 && top_.children.size() >= 2) return;
      if (pos_ == in_.size()) {
        FlushText();
        ended_ = true;
        return;
      }
      ReadOne();
    }
  }

  bool ended() const { return ended_; }
  RtfNode& top() { return top_; }

 private:
  void FlushText() {
    if (text_.empty()) return;
    open_.back()->children.push_back(RtfNode::Text(std::move(text_)));
    text_.clear();
  }

  void AddWord(std::string word) {
    FlushText();
    std::vector<RtfNode>& children = open_.back()->children;
    if (children.empty() || !children.back().is_words()) children.push_back(RtfNode::Words());
    children.back().words.push_back(std::move(word));
  }

  // One brace, control word or symbol, or one byte of text.
  void ReadOne() {
    char c = in_[pos_];
    if (c == '{') {
      FlushText();
      if (open_.size() >= kMaxRtfDepth) {
        open_.back()->children.push_back(RtfNode::Verbatim(ReadWholeGroup(in_, pos_)));
      } else {
        ++pos_;
        open_.back()->children.push_back(RtfNode::Group());
        open_.push_back(&open_.back()->children.back());
      }
    } else if (c == '}') {
      FlushText();
      ++pos_;
      open_.pop_back();
      if (open_.empty()) ended_ = true;
    } else if (c == '\\') {
      ++pos_;
      if (pos_ == in_.size()) {
        return;  // a backslash that ends the file escapes nothing
      } else if (IsLetter(in_[pos_]) || IsDigit(in_[pos_])) {
        std::size_t start = pos_;
        while (pos_ < in_.size() && IsWordByte(in_[pos_])) ++pos_;
        std::string_view word = in_.substr(start, pos_ - start);
        if (IsUnicodeWord(word)) {
          text_ += '\\';
          text_ += word;
          return;
        }
        AddWord(std::string(word));
        if (std::size_t n = BinaryLength(word, in_.size() - pos_); n > 0) {
          // The space that ends the word, then the raw data.
          if (in_[pos_] == ' ') n = std::min(n + 1, in_.size() - pos_);
          open_.back()->children.push_back(RtfNode::Verbatim(std::string(in_.substr(pos_, n))));
          pos_ += n;
        }
      } else if (in_[pos_] == '*') {
        ++pos_;
        AddWord("*");
      } else {
        text_ += '\\';
        text_ += in_[pos_++];
      }
    } else {
      text_ += c;
      ++pos_;
    }
  }

  std::string_view in_;
  std::size_t& pos_;
  RtfNode top_ = RtfNode::Group();
  std::vector<RtfNode*> open_{&top_};
  std::string text_;
  bool ended_ = false;
};

namespace {

class Parser {
 public:
  explicit Parser(std::string_view in) : in_(in) {}

  std::optional<RtfNode> Parse() {
    std::optional<RtfNode> document;
    while (pos_ < in_.size()) {
      if (in_[pos_++] == '{') {
        RtfGroupReader group(in_, pos_);
        group.Read(false);
        document = std::move(group.top());
      }
    }
    return document;
  }

 private:
  std::string_view in_;
  std::size_t pos_ = 0;
};

}  // namespace

std::optional<RtfNode> ParseRtf(std::string_view bytes) { return Parser(bytes).Parse(); }

RtfDocumentReader::RtfDocumentReader(std::string_view bytes) : in_(bytes) {}

RtfDocumentReader::~RtfDocumentReader() = default;

bool RtfDocumentReader::Start() {
  while (pos_ < in_.size()) {
    if (in_[pos_++] == '{') {
      document_ = std::make_unique<RtfGroupReader>(in_, pos_);
      return true;
    }
  }
  return false;
}

std::optional<RtfNode> RtfDocumentReader::Next() {
  if (!document_) return std::nullopt;
  std::vector<RtfNode>& nodes = document_->top().children;
  if (nodes.size() < 2 && !document_->ended()) document_->Read(true);
  if (nodes.empty()) return std::nullopt;
  RtfNode node = std::move(nodes.front());
  nodes.erase(nodes.begin());
  return node;
}

bool RtfDocumentReader::MoreDocuments() const {
  return in_.find('{', pos_) != std::string_view::npos;
}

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
