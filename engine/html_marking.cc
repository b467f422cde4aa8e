#include "html_marking.h"

#include <algorithm>

#include "file_bytes.h"

namespace vok {
namespace {

constexpr std::string_view kBig5Name = "=BIG5";
constexpr std::string_view kGbName = "=GB2312";

constexpr std::string_view kGbCharsetLine =
    "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html;CHARSET=GB2312\">";
constexpr std::string_view kBig5CharsetLine =
    "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html;CHARSET=BIG5\">";
constexpr std::string_view kMarkerLineStart =
    "<META NAME=\"Zentrova\" CONTENT=\"Produced by Vokline product, ";

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Where `upper_needle` occurs in `text` from `from` on, letters compared
// without regard to case; npos when nowhere.
std::size_t FindIgnoringCase(std::string_view text, std::string_view upper_needle,
                             std::size_t from) {
  if (upper_needle.empty() || upper_needle.size() > text.size()) return std::string_view::npos;
  // A first byte that is no letter is found by a plain search.
  const char first = upper_needle[0];
  const bool first_is_letter = first >= 'A' && first <= 'Z';
  for (std::size_t at = from; at + upper_needle.size() <= text.size(); ++at) {
    if (!first_is_letter && (at = text.find(first, at)) == std::string_view::npos) break;
    if (at + upper_needle.size() > text.size()) break;
    std::size_t i = 0;
    while (i < upper_needle.size() && AsciiUpper(text[at + i]) == upper_needle[i]) ++i;
    if (i == upper_needle.size()) return at;
  }
  return std::string_view::npos;
}

}  // namespace

std::string MarkingHeader(int direction) {
  std::string header(TargetsSimplified(direction) ? kGbCharsetLine : kBig5CharsetLine);
  header += "\r\n";
  header += kMarkerLineStart;
  header += kMarkerAddress;
  header += "\">\r\n";
  return header;
}

CharsetRewriter::CharsetRewriter(int direction)
    : search_(TargetsSimplified(direction) ? kBig5Name : kGbName),
      replacement_(TargetsSimplified(direction) ? kGbName : kBig5Name) {}

std::size_t CharsetRewriter::NextReadSize(std::size_t chunk_size) const {
  return chunk_size > carry_.size() ? chunk_size - carry_.size() : 1;
}

void CharsetRewriter::Feed(std::string_view chunk, bool last, std::string* out) {
  std::string text = std::move(carry_);
  carry_.clear();
  text.append(chunk);
  std::size_t pos = 0;
  for (std::size_t at; (at = FindIgnoringCase(text, search_, pos)) != std::string_view::npos;) {
    out->append(text, pos, at - pos);
    out->append(replacement_);
    pos = at + search_.size();
  }
  // The last bytes could be the start of an occurrence that the next chunk
  // completes: hold them back.
  std::size_t keep = last ? 0 : std::min(search_.size() - 1, text.size() - pos);
  out->append(text, pos, text.size() - pos - keep);
  carry_.assign(text, text.size() - keep, keep);
}

Status WriteMarkedFile(const std::string& path, std::string_view text, int direction,
                       std::size_t chunk_size) {
  FileHandle output = CreateOutputFile(path);
  if (!output.valid()) return Status::kOpenFailed;
  // The text is in memory already: the rewrite reads it chunk by chunk from
  // there, and the whole file goes out in one write.
  std::string marked = MarkingHeader(direction);
  marked.reserve(marked.size() + text.size() + text.size() / 64);
  CharsetRewriter rewriter(direction);
  for (std::size_t at = 0;;) {
    const std::size_t want = rewriter.NextReadSize(chunk_size);
    const std::string_view chunk = text.substr(std::min(at, text.size()), want);
    at += chunk.size();
    const bool last = chunk.size() < want;
    rewriter.Feed(chunk, last, &marked);
    if (last) break;
  }
  if (!WriteAll(output.get(), marked)) return Status::kOpenFailed;
  return output.Close() ? Status::kOk : Status::kOpenFailed;
}

}  // namespace vok
