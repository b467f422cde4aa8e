// HTML charset marking of a converted file: a charset declaration and a
// marker line at the top, ended like the page's own lines, and every charset
// name of the source script rewritten to the target's: "BIG5" or "GB2312", in
// any case, right after "=" or after "=" and a quote (charset=gb2312,
// <meta charset="gb2312">).
//
// The rewrite streams through the text in bounded chunks and carries the
// tail of each chunk that could begin an occurrence into the next one, so an
// occurrence across a chunk boundary is found like any other.
#ifndef VOKC_HTML_MARKING_H_
#define VOKC_HTML_MARKING_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "status.h"

namespace vok {

// The web address named in the marker line (a setting of this build).
inline constexpr std::string_view kMarkerAddress = "https://vokline.example/";

// The size of one rewrite chunk, carried bytes included.
inline constexpr std::size_t kRewriteChunkSize = 102399;

// Whether `direction` (0 to 3) writes Simplified script.
constexpr bool TargetsSimplified(int direction) { return direction == 1 || direction == 3; }

// The charset line and the marker line, each followed by `line_end`.
std::string MarkingHeader(int direction, std::string_view line_end = "\r\n");

// How the text ends its lines: as its first line ends ("\r\n", "\n" or
// "\r"); "\r\n" for a text of one line.
std::string_view LineEndOf(std::string_view text);

// Rewrites the charset names of one direction in a stream of chunks.
class CharsetRewriter {
 public:
  explicit CharsetRewriter(int direction);

  // Appends the rewritten part of `chunk` that can no longer change to
  // `out`; with `last` set, flushes everything held back.
  void Feed(std::string_view chunk, bool last, std::string* out);

  std::string_view search() const { return search_; }
  std::string_view replacement() const { return replacement_; }

 private:
  // The length of an occurrence whose "=" is at `at`; 0 when none is there.
  std::size_t MatchAt(std::string_view text, std::size_t at) const;

  std::string_view search_;
  std::string_view replacement_;
  std::string carry_;
};

// The marked form of a text that comes in pieces: the marking header, ended
// like the text's first line, then the text with its charset names rewritten.
// Until that first line's end has come, the text waits.
class PageMarker {
 public:
  explicit PageMarker(int direction) : direction_(direction), rewriter_(direction) {}

  // Appends to `out` the marked form of what has come so far that later
  // pieces cannot change; with `last`, all of it.
  void Feed(std::string_view piece, bool last, std::string* out);

 private:
  int direction_;
  bool headed_ = false;
  std::string first_line_;  // the text so far, while its line end is unknown
  CharsetRewriter rewriter_;
};

// Writes `path` as the marking header followed by `text` rewritten for
// `direction`, chunk by chunk of `chunk_size`. Errors: kOpenFailed.
Status WriteMarkedFile(const std::string& path, std::string_view text, int direction,
                       std::size_t chunk_size = kRewriteChunkSize);

}  // namespace vok

#endif  // VOKC_HTML_MARKING_H_
