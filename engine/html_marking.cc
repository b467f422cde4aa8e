#include "html_marking.h"

#include <algorithm>

#include "file_bytes.h"

namespace vok {
namespace {

constexpr std::string_view kBig5Name = "BIG5";
constexpr std::string_view kGbName = "GB2312";

constexpr std::string_view kGbCharsetLine =
    "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html;CHARSET=GB2312\">";
constexpr std::string_view kBig5CharsetLine =
    "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html;CHARSET=BIG5\">";
constexpr std::string_view kMarkerLineStart =
    "<META NAME=\"Zentrova\" CONTENT=\"Produced by Vokline product, ";

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// True when `upper_word` stands in `text` at `at`, letters compared without regard to case.
bool WordAt(std::string_view text, std::size_t at, std::string_view upper_word) {
  if (at + upper_word.size() > text.size()) return false;
  for (std::size_t i = 0; i < upper_word.size(); ++i) {
    if (AsciiUpper(text[at + i]) != upper_word[i]) return false;
  }
  return true;
}

bool IsQuote(char c) { return c == '"' || c == '\''; }

}  // namespace

std::string MarkingHeader(int direction, std::string_view line_end) {
  std::string header(TargetsSimplified(direction) ? kGbCharsetLine : kBig5CharsetLine);
  header += line_end;
  header += kMarkerLineStart;
  header += kMarkerAddress;
  header += "\">";
  header += line_end;
  return header;
}

std::string_view LineEndOf(std::string_view text) {
  const std::size_t end = text.find_first_of("\r\n");
  if (end == std::string_view::npos) return "\r\n";
  if (text[end] == '\n') return "\n";
  return end + 1 < text.size() && text[end + 1] == '\n' ? "\r\n" : "\r";
}

CharsetRewriter::CharsetRewriter(int direction)
    : search_(TargetsSimplified(direction) ? kBig5Name : kGbName),
      replacement_(TargetsSimplified(direction) ? kGbName : kBig5Name) {}

std::size_t CharsetRewriter::MatchAt(std::string_view text, std::size_t at) const {
  std::size_t name = at + 1;
  if (name < text.size() && IsQuote(text[name])) ++name;
  return WordAt(text, name, search_) ? name + search_.size() - at : 0;
}

void CharsetRewriter::Feed(std::string_view chunk, bool last, std::string* out) {
  std::string text = std::move(carry_);
  carry_.clear();
  text.append(chunk);
  std::size_t pos = 0;
  for (std::size_t at = text.find('=', pos); at != std::string::npos; at = text.find('=', at)) {
    const std::size_t length = MatchAt(text, at);
    if (length == 0) {
      ++at;
      continue;
    }
    // The "=" and a quote stay; the name is replaced.
    const std::size_t name = at + length - search_.size();
    out->append(text, pos, name - pos);
    out->append(replacement_);
    pos = at = at + length;
  }
  // The last bytes could be the start of an occurrence that the next chunk
  // completes: hold them back ("=", a quote, the name less its last byte).
  std::size_t keep = last ? 0 : std::min(search_.size() + 1, text.size() - pos);
  out->append(text, pos, text.size() - pos - keep);
  carry_.assign(text, text.size() - keep, keep);
}

void PageMarker::Feed(std::string_view piece, bool last, std::string* out) {
  if (headed_) return rewriter_.Feed(piece, last, out);
  first_line_.append(piece);
  // The line end is known at the first CR or LF, unless a CR ends the text
  // so far: an LF may follow it.
  const std::size_t end = first_line_.find_first_of("\r\n");
  if (!last &&
      (end == std::string::npos || (first_line_[end] == '\r' && end + 1 == first_line_.size()))) {
    return;
  }
  out->append(MarkingHeader(direction_, LineEndOf(first_line_)));
  headed_ = true;
  rewriter_.Feed(first_line_, last, out);
  std::string().swap(first_line_);
}

Status WriteMarkedFile(const std::string& path, std::string_view text, int direction,
                       std::size_t chunk_size) {
  FileHandle output = CreateOutputFile(path);
  if (!output.valid()) return Status::kOpenFailed;
  // The text is in memory already: the rewrite reads it chunk by chunk from
  // there, and the whole file goes out in one write.
  std::string marked;
  marked.reserve(text.size() + text.size() / 64 + 256);
  PageMarker marker(direction);
  for (std::size_t at = 0;; at += chunk_size) {
    const std::string_view chunk = text.substr(std::min(at, text.size()), chunk_size);
    const bool last = at + chunk.size() >= text.size();
    marker.Feed(chunk, last, &marked);
    if (last) break;
  }
  if (!WriteAll(output.get(), marked)) return Status::kOpenFailed;
  return output.Close() ? Status::kOk : Status::kOpenFailed;
}

}  // namespace vok
