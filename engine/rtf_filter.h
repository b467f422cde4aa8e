// RtfFilter: converts RTF between Traditional and Simplified Chinese in one
// pass over its bytes, without building a tree.
//
// Everything is copied as read except the parts that carry Chinese text:
// \uN words (through slot 6 or 7), and the \'hh byte pairs of double-byte
// font runs, information fields, headers and footers and WordArt text. A pair
// becomes \uN followed by the target's bytes as replacement escapes (in a
// header or footer, just the target's bytes). Only character tables are used,
// never phrase tables.
//
// The filter is a heuristic over the byte stream: it recognises control words
// as letters and spaces ("title ", "sn gtextUNICODE"), remembers which fonts
// the font table declares as GB2312 (134) or Big5 (136), and leaves a run
// alone when its font is already of the target character set. Malformed
// input is copied through; a file that ends inside an escape ends the output
// at the same point.
#ifndef VOKC_RTF_FILTER_H_
#define VOKC_RTF_FILTER_H_

#include <string>
#include <string_view>
#include <vector>

#include "status.h"

namespace vok {

class TextConverter;

// The slots the filter reads in one direction: 6, 4, 0 to Simplified;
// 7, 5, 2, 1 to Traditional.
std::vector<int> RtfFilterSlots(bool to_simplified);

// Filters a whole RTF text. The slots of RtfFilterSlots must be loaded.
std::string FilterRtf(std::string_view input, const TextConverter& tables, bool to_simplified);

// Filters one file into another. Checks the slots (kSlotEmpty) and refuses an
// output that names the input (kBadArgument); the output is created only
// after the input has been read. Errors: kOpenFailed, kOutOfMemory.
Status FilterRtfFile(const TextConverter& tables, const std::string& input_path,
                     const std::string& output_path, bool to_simplified);

}  // namespace vok

#endif  // VOKC_RTF_FILTER_H_
