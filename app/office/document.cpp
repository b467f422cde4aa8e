/*
 * Turns system and office failures into the program's numbered errors, converts text between
 * UTF-16 and UTF-8, and puts a stored document in place of its output. A file system error goes
 * from its errno to a number, and its text is kept only where that number is the catch-all. An
 * office message is searched for its error class first, and the result decides both the number and
 * whether any text is shown. Storing probes the folder, writes under a temporary name and renames
 * last.
 */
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
  switch (err) {
    case ENOSPC:
    case EDQUOT:
      return kDiskFullNumber;
    case EACCES:
    case EPERM:
      return kNoPermissionNumber;
    case EROFS:
      return kReadOnlyNumber;
    case ENOENT:
      return kNotFoundNumber;
    case ENOTDIR:
      return kPathNotFoundNumber;
    case EIO:
      return kDeviceIONumber;
    default:
      return kFileAccessNumber;
  }
}

std::string FileFailureText(int err) {
  return FileFailureNumber(err) == kFileAccessNumber ? std::strerror(err) : "";
}

OfficeError FileFailure(int err, Side side) {
  return OfficeError(FileFailureText(err), FileFailureNumber(err), side);
}

namespace {

// The office's I/O error classes the program tells apart.
int NumberOfClass(const std::string& name) {
  static const struct {
    const char* name;
    int number;
  } kClasses[] = {
      {"Space", kDiskFullNumber},     {"Access", kNoPermissionNumber},
      {"NotExists", kNotFoundNumber}, {"Path", kPathNotFoundNumber},
      {"Locking", kLockedNumber},     {"Format", kDamagedNumber},
      {"Read", kDamagedNumber},       {"Version", kDamagedNumber},
      {"Write", kDeviceIONumber},
  };
  for (const auto& c : kClasses) {
    if (name == c.name) return c.number;
  }
  // Zero stands for no known class and both callers test for it, so no entry of the table may
  // carry it.
  return 0;
}

// Takes the letters right after the first "Class:" and stops at the first other character, so "Io
// Class:Space Code:9" gives "Space". Without the key the result is empty, which matches no class.
std::string ClassNamed(const std::string& message) {
  const std::string key = "Class:";
  const size_t at = message.find(key);
  if (at == std::string::npos) return {};
  size_t end = at + key.size();
  while (end < message.size() && std::isalpha(static_cast<unsigned char>(message[end]))) ++end;
  return message.substr(at + key.size(), end - at - key.size());
}

}  // namespace

int OfficeMessageNumber(const std::string& message, int otherwise) {
  const int number = NumberOfClass(ClassNamed(message));
  return number != 0 ? number : otherwise;
}

std::string OfficeMessageText(const std::string& message) {
  if (NumberOfClass(ClassNamed(message)) != 0) return {};
  std::string text;
  for (size_t i = 0; i < message.size();) {
    // "<file:///...>" and "<private:stream>": the office's names of the files.
    if (message[i] == '<') {
      const size_t close = message.find('>', i);
      if (close != std::string::npos) {
        i = close + 1;
        while (i < message.size() && message[i] == ' ' && !text.empty() && text.back() == ' ') ++i;
        continue;
      }
    }
    text += message[i++];
  }
  // "... at ./sfx2/source/doc/sfxbasemodel.cxx:3207": where in the office it failed.
  if (const size_t at = text.rfind(" at ./"); at != std::string::npos) text.erase(at);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  size_t first = 0;
  while (first < text.size() && text[first] == ' ') ++first;
  return text.substr(first);
}

std::string ToUtf8(const Text& text) {
  std::string out;
  // Three bytes per unit is the upper bound: a surrogate pair takes four bytes for two units.
  out.reserve(text.size() * 3);
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] < 0xE000) {
      // The increment consumes the low half, so the loop does not see it again. D83D DE00 gives
      // 0x10000 + 0xF400 + 0x200 = 0x1F600.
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
    // A stray continuation byte, or a lead byte whose sequence would run past the end, becomes one
    // U+FFFD. Only that byte is skipped, and decoding resumes at the next one. The length test
    // also keeps the loop below inside the string.
    if ((b >= 0x80 && b < 0xC0) || i + extra >= utf8.size()) {
      out += u'\uFFFD';
      ++i;
      continue;
    }
    for (int k = 1; k <= extra; ++k)
      c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    i += extra + 1;
    if (c >= 0x10000) {
      // The reverse of the pairing in ToUtf8: 0x1F600 leaves 0xF600, whose upper bits give D83D
      // and lower ten bits DE00.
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
  // Only the last extension counts, its dot included: "a.doc.XLSX" is looked up as ".xlsx".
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
  // "a.xls" with "123" gives ".a.xls.123.vok".
  return "." + fileName + "." + unique + ".vok";
}

void StoreInto(Document& document, const std::string& path, const std::string& filter) {
  namespace fs = std::filesystem;
  const fs::path target(path);
  // Same folder, so that the rename stays on one file system; a leading dot
  // keeps it out of folder listings while it is written.
  std::random_device random;
  // Should the random name be taken already, the exclusive open below fails and the store ends
  // there, leaving that file alone.
  const fs::path temporary =
      target.parent_path() /
      StoreTemporaryName(target.filename().string(), std::to_string(random() % 1000000));
  // The office is asked to store only into a folder that takes a file: some
  // of its export filters never return from a folder that refuses one.
  const int probe = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (probe < 0) throw FileFailure(errno, Side::kOutput);
  ::close(probe);
  // The store makes the file anew: on ext4 an existing file truncated by a
  // writer is flushed to disk at its close, a disk write per document.
  ::unlink(temporary.c_str());
  try {
    // The filter is looked up by the final path, because the temporary name ends in ".vok" and
    // would find none.
    document.StoreTo(temporary.string(), filter.empty() ? FilterForPath(path) : filter);
  } catch (...) {
    // The error_code form does not throw on a failed removal, so the store's own exception is the
    // one that reaches the caller.
    std::error_code ignored;
    fs::remove(temporary, ignored);
    throw;
  }
  // A replaced document keeps its mode (a file the user keeps private stays so).
  struct stat replaced {};
  // The mode is set before the rename, so the document does not appear under its final name with
  // wider access. lstat looks at a symbolic link itself, which is not a regular file, so no mode
  // is taken from it. With no file at the target, the new one keeps the mode it was created with.
  if (::lstat(target.c_str(), &replaced) == 0 && S_ISREG(replaced.st_mode))
    ::chmod(temporary.c_str(), replaced.st_mode & 0777);
  if (std::rename(temporary.c_str(), target.c_str()) != 0) {
    // Saved first, since the removal may change errno.
    const int err = errno;
    std::error_code ignored;
    fs::remove(temporary, ignored);
    throw FileFailure(err, Side::kOutput);
  }
}

}  // namespace vok::office
