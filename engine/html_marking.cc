#include "html_marking.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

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
  if (upper_needle.size() > text.size()) return std::string_view::npos;
  for (std::size_t at = from; at + upper_needle.size() <= text.size(); ++at) {
    std::size_t i = 0;
    while (i < upper_needle.size() && AsciiUpper(text[at + i]) == upper_needle[i]) ++i;
    if (i == upper_needle.size()) return at;
  }
  return std::string_view::npos;
}

// Reads up to `size` bytes, fewer only at the end of the file.
bool ReadUpTo(int fd, std::size_t size, std::string* out) {
  out->resize(size);
  std::size_t got = 0;
  while (got < size) {
    ssize_t n = ::read(fd, out->data() + got, size - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  out->resize(got);
  return true;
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
  TempFile temp(path);
  if (!temp.valid() || !WriteAll(temp.fd(), text) || ::lseek(temp.fd(), 0, SEEK_SET) != 0) {
    return Status::kOpenFailed;
  }
  FileHandle output = CreateOutputFile(path);
  if (!output.valid()) return Status::kOpenFailed;
  if (!WriteAll(output.get(), MarkingHeader(direction))) return Status::kOpenFailed;

  CharsetRewriter rewriter(direction);
  std::string chunk, rewritten;
  for (;;) {
    std::size_t want = rewriter.NextReadSize(chunk_size);
    if (!ReadUpTo(temp.fd(), want, &chunk)) return Status::kOpenFailed;
    bool last = chunk.size() < want;
    rewritten.clear();
    rewriter.Feed(chunk, last, &rewritten);
    if (!WriteAll(output.get(), rewritten)) return Status::kOpenFailed;
    if (last) break;
  }
  return output.Close() ? Status::kOk : Status::kOpenFailed;
}

}  // namespace vok
