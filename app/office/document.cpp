#include "office/document.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>

namespace vok::office {

int FileFailureNumber(int err) {
  return err == ENOSPC || err == EDQUOT ? kDiskFullNumber : kRefusedCallNumber;
}

std::string ToUtf8(const Text& text) {
  std::string out;
  out.reserve(text.size() * 3);
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    } else if (c >= 0xD800 && c < 0xE000) {
      c = 0xFFFD;  // a lone surrogate
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

Text FromUtf8(const std::string& utf8) {
  Text out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    const unsigned char b = utf8[i];
    const int extra = b < 0x80 ? 0 : b < 0xE0 ? 1 : b < 0xF0 ? 2 : 3;
    char32_t c = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
    if ((b >= 0x80 && b < 0xC0) || i + extra >= utf8.size()) {
      out += u'\uFFFD';
      ++i;
      continue;
    }
    for (int k = 1; k <= extra; ++k)
      c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    i += extra + 1;
    if (c >= 0x10000) {
      c -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (c >> 10));
      out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
  }
  return out;
}

std::string FilterForPath(const std::string& path) {
  std::string ext = std::filesystem::path(path).extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  static const struct {
    const char* ext;
    const char* filter;
  } kFilters[] = {
      {".doc", "MS Word 97"},
      {".docx", "MS Word 2007 XML"},
      {".docm", "MS Word 2007 XML VBA"},
      {".rtf", "Rich Text Format"},
      {".odt", "writer8"},
      {".xls", "MS Excel 97"},
      {".xlsx", "Calc MS Excel 2007 XML"},
      {".xlsm", "Calc MS Excel 2007 VBA XML"},
      {".ods", "calc8"},
      {".ppt", "MS PowerPoint 97"},
      {".pptx", "Impress MS PowerPoint 2007 XML"},
      {".pptm", "Impress MS PowerPoint 2007 XML VBA"},
      {".odp", "impress8"},
  };
  for (const auto& f : kFilters) {
    if (ext == f.ext) return f.filter;
  }
  return {};
}

std::string StoreTemporaryName(const std::string& fileName, const std::string& unique) {
  return "." + fileName + "." + unique + ".vok";
}

void StoreInto(Document& document, const std::string& path, const std::string& filter) {
  namespace fs = std::filesystem;
  const fs::path target(path);
  // Same folder, so that the rename stays on one file system; a leading dot
  // keeps it out of folder listings while it is written.
  std::random_device random;
  const fs::path temporary =
      target.parent_path() /
      StoreTemporaryName(target.filename().string(), std::to_string(random() % 1000000));
  // The office is asked to store only into a folder that takes a file: some
  // of its export filters never return from a folder that refuses one.
  const int probe = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (probe < 0) {
    const int err = errno;
    const std::string folder = target.parent_path().empty() ? "." : target.parent_path().string();
    throw OfficeError("cannot write into " + folder + ": " + std::strerror(err),
                      FileFailureNumber(err));
  }
  ::close(probe);
  // The store makes the file anew: on ext4 an existing file truncated by a
  // writer is flushed to disk at its close, a disk write per document.
  ::unlink(temporary.c_str());
  try {
    document.StoreTo(temporary.string(), filter.empty() ? FilterForPath(path) : filter);
  } catch (...) {
    std::error_code ignored;
    fs::remove(temporary, ignored);
    throw;
  }
  // A replaced document keeps its mode (a file the user keeps private stays so).
  struct stat replaced {};
  if (::lstat(target.c_str(), &replaced) == 0 && S_ISREG(replaced.st_mode))
    ::chmod(temporary.c_str(), replaced.st_mode & 0777);
  if (std::rename(temporary.c_str(), target.c_str()) != 0) {
    const int err = errno;
    std::error_code ignored;
    fs::remove(temporary, ignored);
    throw OfficeError("cannot rename the stored file to " + path + ": " + std::strerror(err),
                      FileFailureNumber(err));
  }
}

}  // namespace vok::office
