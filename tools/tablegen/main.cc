// vok_tablegen: writes the character tables, the master phrase table, the
// regional phrase table and the default phrase-table list into the program
// folder.
//
//   vok_tablegen --dicts DIR --unihan FILE --chewing DIR --out DIR [--report DIR]
//
// DIR of --dicts holds OpenCC's dictionaries in text form: STCharacters,
// STPhrases, TSCharacters, TSPhrases, TWVariants, TWVariantsRevPhrases,
// TWPhrases and TWPhrasesRev, each with the extension ".txt". FILE is
// Unihan_Variants.txt.
// DIR of --chewing holds libchewing's word list ("index_tree.dat" and
// "dictionary.dat"): how often Taiwan writes each word. DIR of --dicts also
// holds "mainland-words.txt", Simplified words with their frequencies, one
// "word frequency" a line (ibus-table's phrase list).
//
// The build fails when the tables would not keep Taiwan usage: a master item
// that gives another form than a kept one (范先生, 沖咖啡, 帳戶) or writes 賬,
// or a regional item that changes such a form; and when a phrase straddles a
// word again that an item keeps whole (胎发 in 胚胎发育).
//
// The character tables and the master table are read-only data and are always
// rewritten. The regional table and "PCTS.LST" are the defaults each user's
// own list starts from; a program folder of an earlier version may hold a
// user's edits of them, so they are written only when missing.
//
// With --report, DIR also gets notes for people and tests: the Big5
// characters that come back from GB2312 as a variant, the master phrases that
// another phrase displaces, every master phrase with its expected conversion,
// and in DIR/defaults the regional table and list as generated, whatever the
// program folder holds.
//
// Timestamps come from SOURCE_DATE_EPOCH, else from the newest input, so the
// same inputs always give the same bytes.
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "chewing_dict.h"
#include "code_page.h"
#include "script_map.h"
#include "table_file.h"
#include "tables.h"
#include "text_dict.h"

namespace vok::tablegen {
namespace {

namespace fs = std::filesystem;

constexpr char kRegionalTable[] = "regional.pct";
constexpr char kListFile[] = "PCTS.LST";
constexpr int16_t kKindCharTable = 1, kKindPhraseTable = 0, kKindMaster = 2, kKindList = 3;
constexpr int16_t kProtected = 0, kOrdinary = 1;

struct Options {
  fs::path dicts, unihan, chewing, out, report;
};

bool ParseOptions(int argc, char** argv, Options* options) {
  std::map<std::string, fs::path*> flags = {{"--dicts", &options->dicts},
                                            {"--unihan", &options->unihan},
                                            {"--chewing", &options->chewing},
                                            {"--out", &options->out},
                                            {"--report", &options->report}};
  for (int i = 1; i + 1 < argc; i += 2) {
    auto flag = flags.find(argv[i]);
    if (flag == flags.end()) return false;
    *flag->second = argv[i + 1];
  }
  return argc % 2 == 1 && !options->dicts.empty() && !options->unihan.empty() &&
         !options->chewing.empty() && !options->out.empty();
}

class Generator {
 public:
  explicit Generator(Options options) : options_(std::move(options)) {}
  int Run();

 private:
  std::vector<DictEntry> ReadDict(const char* name) {
    fs::path path = options_.dicts / (std::string(name) + ".txt");
    NoteInput(path);
    std::ifstream in(path);
    if (!in) Fail("cannot read " + path.string());
    std::vector<DictEntry> entries = ReadPhraseDict(in);
    if (entries.empty()) Fail(path.string() + " holds no entries");
    return entries;
  }
  std::string ReadBinary(const fs::path& path) {
    NoteInput(path);
    std::ifstream in(path, std::ios::binary);
    if (!in) Fail("cannot read " + path.string());
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  WordFrequencies ReadTaiwanUsage() {
    ChewingWords chewing = ReadChewingDict(ReadBinary(options_.chewing / "index_tree.dat"),
                                           ReadBinary(options_.chewing / "dictionary.dat"));
    if (!chewing.error.empty()) {
      Fail(options_.chewing.string() + ": " + chewing.error +
           "; the generator reads that layout only");
    }
    return std::move(chewing.words);
  }
  WordFrequencies ReadMainlandWords() {
    fs::path path = options_.dicts / "mainland-words.txt";
    NoteInput(path);
    std::ifstream in(path);
    if (!in) Fail("cannot read " + path.string());
    WordFrequencies words = ReadWordList(in);
    if (words.empty()) Fail(path.string() + " holds no words");
    return words;
  }
  void NoteInput(const fs::path& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) == 0 && st.st_mtime > newest_input_) newest_input_ = st.st_mtime;
  }
  void Write(const fs::path& folder, const char* name, int16_t protection, int16_t kind,
             const std::string& body) {
    std::string path = (folder / name).string();
    if (!WriteFileAtomically(
            path, EncodeTableFile(FreshTableHeader(protection, kind, now_), body, now_))) {
      Fail("cannot write " + path);
    }
  }
  void Write(const char* name, int16_t protection, int16_t kind, const std::string& body) {
    Write(options_.out, name, protection, kind, body);
  }
  // A file that becomes the user's: the program folder keeps the one it has.
  void WriteDefault(const char* name, int16_t protection, int16_t kind, const std::string& body) {
    if (!options_.report.empty()) {
      fs::create_directories(options_.report / "defaults");
      Write(options_.report / "defaults", name, protection, kind, body);
    }
    if (fs::exists(options_.out / name)) {
      std::printf("kept the existing %s\n", name);
      return;
    }
    Write(name, protection, kind, body);
  }
  // Fails with every line when there are any.
  static void FailOn(const std::vector<std::string>& failures, const std::string& what) {
    if (failures.empty()) return;
    for (const std::string& line : failures) std::fprintf(stderr, "  %s\n", line.c_str());
    Fail(what + ": " + std::to_string(failures.size()) + " case(s) above");
  }
  [[noreturn]] static void Fail(const std::string& message) {
    std::fprintf(stderr, "vok_tablegen: %s\n", message.c_str());
    std::exit(1);
  }

  Options options_;
  time_t newest_input_ = 0;
  int32_t now_ = 0;
};

int Generator::Run() {
  auto start = std::chrono::steady_clock::now();
  std::optional<CodePage> big5 = CodePage::FromIconv("CP950");
  std::optional<CodePage> gb = CodePage::FromIconv("CP936");
  if (!big5 || !gb) Fail("iconv lacks CP950 or CP936");

  ScriptSources sources;
  sources.st_characters = ToCharDict(ReadDict("STCharacters"));
  sources.ts_characters = ToCharDict(ReadDict("TSCharacters"));
  std::vector<DictEntry> tw_variants = ReadDict("TWVariants");
  sources.tw_variants = ToCharDict(tw_variants);
  sources.tw_variants_rev = ToCharDict(ReverseDict(tw_variants));
  std::vector<DictEntry> st_phrases = ReadDict("STPhrases");
  std::vector<DictEntry> tw_phrases = ReadDict("TWPhrases");
  std::vector<DictEntry> tw_phrases_rev = ReadDict("TWPhrasesRev");
  WordFrequencies mainland_words = ReadMainlandWords();
  TaiwanUsage taiwan_usage{ReadTaiwanUsage(), ReadDict("TSPhrases"), mainland_words};
  NoteInput(options_.unihan);
  std::ifstream unihan(options_.unihan);
  if (!unihan) Fail("cannot read " + options_.unihan.string());
  sources.unihan = ReadUnihanVariants(unihan);
  if (sources.unihan.traditional.empty()) Fail(options_.unihan.string() + " holds no variants");

  const char* epoch = std::getenv("SOURCE_DATE_EPOCH");
  now_ = static_cast<int32_t>(epoch ? std::strtoll(epoch, nullptr, 10) : newest_input_);

  ScriptMap script(sources, *big5, *gb);
  std::array<CharTable, 10> tables = BuildCharTables(*big5, *gb, script);
  fs::create_directories(options_.out);
  for (int slot = 0; slot < 10; ++slot) {
    Write(kCharTableFiles[slot], kProtected, kKindCharTable, CharTableBody(slot, tables[slot]));
    std::printf("%-12s %6zu cells\n", kCharTableFiles[slot], tables[slot].size());
  }

  MasterStats stats;
  std::vector<PhraseItem> master =
      BuildMasterItems(st_phrases, taiwan_usage, sources, *big5, *gb, script, &stats);
  Write(kMasterTableFile, kProtected, kKindMaster, PhraseTableBody(master));
  std::size_t checked = stats.self_checked;
  std::printf(
      "master.cpt   %6zu items from %zu phrases (%zu outside the code pages, %zu with agreeing "
      "columns, %zu conflicting)\n",
      stats.items, stats.phrases, stats.out_of_range, stats.same_columns, stats.conflicts);
  std::printf(
      "             %6zu items from %zu Taiwan words, %zu of them in place of OpenCC's phrase\n",
      stats.taiwan_usage, taiwan_usage.words.size(), stats.replaced);
  std::printf("             %6zu items keep a common word from a phrase that starts inside it\n",
              stats.boundaries);
  std::printf("             %6zu items keep a common word from a phrase that ends inside it\n",
              stats.overlaps);
  std::printf(
      "             %6zu items keep a surname's own form, 沖 before a drink, or a form in a "
      "context the word list lacks (%zu contexts left to a word list's item)\n",
      stats.kept_forms, stats.kept_forms_taken);
  std::printf(
      "             %6zu items keep a word from a phrase that starts inside it and "
      "runs past its end, where the word is the more frequent\n",
      stats.straddles);
  std::printf("             %6zu dictionary items rewritten or left out to keep %zu Taiwan forms\n",
              stats.usage_rewrites, stats.usage_guards.size());
  std::printf("self-check: %zu of %zu phrases convert to their own phrase (%.2f%%)\n",
              stats.self_check_ok, checked, checked ? 100.0 * stats.self_check_ok / checked : 0.0);
  FailOn(CheckTaiwanUsage(master, stats.usage_guards, *big5), "master.cpt loses Taiwan usage");
  FailOn(CheckStraddles(master, stats.straddle_cases, *big5),
         "master.cpt lets phrases straddle the words kept whole");

  std::vector<PhraseItem> regional = BuildRegionalItems(tw_phrases, tw_phrases_rev, sources, *big5);
  RegionalStats regional_stats;
  std::vector<DictEntry> ts_phrases = taiwan_usage.ts_phrases;
  std::vector<DictEntry> tw_variant_phrases =
      VariantPhrasesToSimplified(ReadDict("TWVariantsRevPhrases"), ts_phrases, sources);
  ts_phrases.insert(ts_phrases.end(), tw_variant_phrases.begin(), tw_variant_phrases.end());
  std::vector<DictEntry> variant_phrases =
      MainlandVariantPhrases(taiwan_usage.words, mainland_words, script);
  ts_phrases.insert(ts_phrases.end(), variant_phrases.begin(), variant_phrases.end());
  AddTraditionalToSimplifiedItems(ts_phrases, master, sources, *big5, script, &regional,
                                  &regional_stats);
  AddMainlandWordItems(mainland_words, *big5, *gb, script, &regional, &regional_stats);
  std::size_t undoing = DropItemsUndoingTaiwanUsage(stats.usage_guards, &regional);
  FailOn(CheckRegionalItems(regional, stats.usage_guards, *big5),
         "regional.pct changes Taiwan usage");
  WriteDefault(kRegionalTable, kOrdinary, kKindPhraseTable, PhraseTableBody(regional));
  std::printf(
      "%-12s %6zu items (%zu Traditional-to-Simplified phrases, %zu beyond the tables' reach, %zu "
      "left to the master table; %zu mainland words kept whole)\n",
      kRegionalTable, regional.size(), regional_stats.ts_phrases, regional_stats.ts_unreachable,
      regional_stats.ts_kept_out, regional_stats.mainland_words);
  std::printf("             %6zu Taiwan words that the mainland writes with another character\n",
              variant_phrases.size());
  std::printf("             %6zu items left out: they would change a Taiwan form\n", undoing);
  WriteDefault(kListFile, kProtected, kKindList, std::string("1\r\n") + kRegionalTable + "\r\n");

  if (!options_.report.empty()) {
    fs::create_directories(options_.report);
    std::string report = RoundTripReport(tables);
    std::ofstream(options_.report / "roundtrip-variants.txt") << report;
    std::ofstream(options_.report / "master-conflicts.txt") << stats.conflict_report;
    std::ofstream(options_.report / "master-phrases.txt") << stats.phrase_list;
    std::printf("round trip Big5 -> GB2312 -> Big5: %zu characters come back as a variant\n",
                static_cast<std::size_t>(std::count(report.begin(), report.end(), '\n')));
  }
  auto elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start);
  std::printf("generated in %.2f s\n", elapsed.count());
  return 0;
}

}  // namespace
}  // namespace vok::tablegen

int main(int argc, char** argv) {
  vok::tablegen::Options options;
  if (!vok::tablegen::ParseOptions(argc, argv, &options)) {
    std::fprintf(stderr,
                 "usage: vok_tablegen --dicts DIR --unihan FILE --chewing DIR --out DIR "
                 "[--report DIR]\n");
    return 2;
  }
  return vok::tablegen::Generator(std::move(options)).Run();
}
