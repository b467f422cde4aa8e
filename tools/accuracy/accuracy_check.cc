// vok_accuracy: how well Simplified-to-Traditional conversion gives back
// Taiwan-written text, measured by hand (not a test: it needs corpora from
// packages the build does not).
//
//   vok_accuracy [--show N] [--dump DIR]
//
// The corpora are Taiwan-written interface texts, one message a line:
//   libreoffice  the zh-TW strings of LibreOffice, from the .mo files of
//                libreoffice-l10n-zh-tw;
//   system       the zh_TW translations of the installed programs
//                (/usr/share/locale/zh_TW/LC_MESSAGES/*.mo).
// The .mo files are read with msgunfmt. Each message holding an ideograph is
// made Simplified by OpenCC's tw2s, converted back by the engine (UCS-2,
// Simplified to Traditional, no user tables: character tables and master
// table only) and by OpenCC's s2tw, and each result is compared with the
// original character by character. An error is a character that differs.
//
// The tables are the program folder's: the folder this program lives in, as
// for the library, which takes master.cpt from beside itself.
//
// Packages: apt-get install libreoffice-l10n-zh-tw gettext opencc libopencc-dev
// (the system corpus is whatever zh_TW translations the machine holds).
//
// --show N prints N differing messages per corpus (ours, then the original);
// --dump DIR writes each corpus's messages to DIR/<name>.txt.
#include <limits.h>
#include <opencc/opencc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "vokc.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kCharTables[10] = {"big5-gb.cct", "gb-big5.cct", "TD-TU.CCT", "SD-SU.CCT",
                                         "TD-SU.CCT",   "SD-TU.CCT",   "TU-SU.CCT", "SU-TU.CCT",
                                         "TU-TD.CCT",   "SU-SD.CCT"};

struct Corpus {
  const char* name;
  const char* folder;
};
constexpr Corpus kCorpora[] = {
    {"libreoffice", "/usr/lib/libreoffice/program/resource/zh_TW/LC_MESSAGES"},
    {"system", "/usr/share/locale/zh_TW/LC_MESSAGES"},
};

std::string ProgramFolder() {
  char self[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  std::string path(self, n > 0 ? static_cast<std::size_t>(n) : 0);
  return path.substr(0, path.rfind('/') + 1);
}

// The text of a PO string literal line's quoted part, unescaped.
std::string Unquote(const std::string& line) {
  std::size_t open = line.find('"');
  std::size_t close = line.rfind('"');
  std::string out;
  if (open == std::string::npos || close <= open) return out;
  for (std::size_t i = open + 1; i < close; ++i) {
    if (line[i] != '\\' || i + 1 >= close) {
      out += line[i];
      continue;
    }
    char c = line[++i];
    out += c == 'n' ? '\n' : c == 't' ? '\t' : c;
  }
  return out;
}

// The translations of one .mo file, each split at line ends.
std::vector<std::string> Translations(const fs::path& mo) {
  std::vector<std::string> lines;
  std::string command = "msgunfmt --no-wrap '" + mo.string() + "' 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return lines;
  std::string text, line;
  bool in_msgstr = false;
  auto flush = [&] {
    std::size_t start = 0;
    while (start <= text.size()) {
      std::size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      if (end > start) lines.push_back(text.substr(start, end - start));
      start = end + 1;
    }
    text.clear();
  };
  char buffer[65536];
  while (fgets(buffer, sizeof buffer, pipe)) {
    line = buffer;
    if (line.starts_with("msgstr")) {
      flush();
      in_msgstr = true;
      text = Unquote(line);
    } else if (in_msgstr && line.starts_with("\"")) {
      text += Unquote(line);
    } else {
      if (in_msgstr) flush();
      in_msgstr = false;
    }
  }
  if (in_msgstr) flush();
  pclose(pipe);
  return lines;
}

bool HasIdeograph(const std::u32string& text) {
  return std::any_of(text.begin(), text.end(), [](char32_t c) {
    return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF);
  });
}

std::u32string Utf32(const std::string& utf8) {
  std::u32string out;
  for (std::size_t i = 0; i < utf8.size();) {
    auto b = static_cast<uint8_t>(utf8[i]);
    int extra = b < 0x80 ? 0 : b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
    char32_t c = extra == 0 ? b : b & (0x3F >> extra);
    for (int k = 1; k <= extra && i + k < utf8.size(); ++k) {
      c = c << 6 | (static_cast<uint8_t>(utf8[i + k]) & 0x3F);
    }
    out += c;
    i += 1 + extra;
  }
  return out;
}

std::string Utf8(const std::u32string& text) {
  std::string out;
  for (char32_t c : text) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | c >> 6);
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | c >> 12);
      out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | c >> 18);
      out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
      out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// Characters that differ, position by position; a length difference counts too.
std::size_t Errors(const std::u32string& got, const std::u32string& want) {
  std::size_t n = std::max(got.size(), want.size()) - std::min(got.size(), want.size());
  for (std::size_t i = 0; i < std::min(got.size(), want.size()); ++i) n += got[i] != want[i];
  return n;
}

class Converters {
 public:
  bool Open() {
    tw2s_ = opencc_open("tw2s.json");
    s2tw_ = opencc_open("s2tw.json");
    if (tw2s_ == reinterpret_cast<opencc_t>(-1) || s2tw_ == reinterpret_cast<opencc_t>(-1)) {
      std::fprintf(stderr, "vok_accuracy: OpenCC cannot open tw2s or s2tw\n");
      return false;
    }
    std::string folder = ProgramFolder();
    if (_VokCreateEnv(&env_) != VOK_OK) return false;
    for (int slot = 0; slot < 10; ++slot) {
      if (_VokLoadCCT(env_, slot, (folder + kCharTables[slot]).c_str(), 0, 0) != VOK_OK) {
        std::fprintf(stderr, "vok_accuracy: cannot load %s%s\n", folder.c_str(), kCharTables[slot]);
        return false;
      }
    }
    VokHandle master = nullptr;
    if (_VokCreateStmt(env_, &stmt_, 1000) != VOK_OK || _VokGetPCT(stmt_, -1, &master) != VOK_OK ||
        !master) {
      std::fprintf(stderr, "vok_accuracy: no master.cpt in %s\n", folder.c_str());
      return false;
    }
    return true;
  }
  std::string OpenCC(bool to_simplified, const std::string& text) const {
    char* out = opencc_convert_utf8(to_simplified ? tw2s_ : s2tw_, text.data(), text.size());
    std::string result = out ? out : "";
    opencc_convert_utf8_free(out);
    return result;
  }
  std::u32string Engine(const std::u32string& simplified) const {
    std::vector<VokWChar> units;
    for (char32_t c : simplified) {
      if (c > 0xFFFF) {
        units.push_back(static_cast<VokWChar>(0xD800 + ((c - 0x10000) >> 10)));
        units.push_back(static_cast<VokWChar>(0xDC00 + ((c - 0x10000) & 0x3FF)));
      } else {
        units.push_back(static_cast<VokWChar>(c));
      }
    }
    VokHandle result = nullptr;
    if (_VokConvertStringUU(stmt_, units.data(), static_cast<int>(units.size()), 0, 0, &result) !=
        VOK_OK) {
      return U"<error>";
    }
    const VokWChar* text = _VokGetInnerUniStr(result);
    std::u32string out;
    for (int i = 0, n = _VokGetUniLen(result); i < n; ++i) {
      char32_t c = text[i];
      if (c >= 0xD800 && c < 0xDC00 && i + 1 < n)
        c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
      out += c;
    }
    _VokCloseHandle(result);
    return out;
  }

 private:
  opencc_t tw2s_ = nullptr, s2tw_ = nullptr;
  VokHandle env_ = nullptr, stmt_ = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
  int show = 0;
  fs::path dump;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string flag = argv[i];
    if (flag == "--show") {
      show = std::atoi(argv[i + 1]);
    } else if (flag == "--dump") {
      dump = argv[i + 1];
    } else {
      std::fprintf(stderr, "usage: vok_accuracy [--show N] [--dump DIR]\n");
      return 2;
    }
  }
  Converters converters;
  if (!converters.Open()) return 1;
  bool all_found = true;
  std::printf("%-12s %8s %10s %8s %8s\n", "corpus", "messages", "characters", "engine", "s2tw");
  for (const Corpus& corpus : kCorpora) {
    std::set<std::string> messages;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(corpus.folder, ec)) {
      if (entry.path().extension() != ".mo") continue;
      for (std::string& line : Translations(entry.path())) {
        if (HasIdeograph(Utf32(line))) messages.insert(std::move(line));
      }
    }
    if (messages.empty()) {
      std::printf("%-12s no messages in %s\n", corpus.name, corpus.folder);
      all_found = false;
      continue;
    }
    if (!dump.empty()) {
      fs::create_directories(dump);
      std::ofstream out(dump / (std::string(corpus.name) + ".txt"));
      for (const std::string& message : messages) out << message << '\n';
    }
    std::size_t characters = 0, ours = 0, theirs = 0;
    int shown = 0;
    for (const std::string& message : messages) {
      std::u32string original = Utf32(message);
      std::string simplified = converters.OpenCC(true, message);
      std::u32string engine = converters.Engine(Utf32(simplified));
      std::size_t errors = Errors(engine, original);
      characters += original.size();
      ours += errors;
      theirs += Errors(Utf32(converters.OpenCC(false, simplified)), original);
      if (errors && shown < show) {
        ++shown;
        std::printf("  - %s\n  + %s\n", Utf8(engine).c_str(), message.c_str());
      }
    }
    std::printf("%-12s %8zu %10zu %8zu %8zu\n", corpus.name, messages.size(), characters, ours,
                theirs);
  }
  return all_found ? 0 : 1;
}
