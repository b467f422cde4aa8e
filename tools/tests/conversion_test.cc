// Conversions through the engine's exports with the generated tables of the
// program folder (the tests run there), the master table beside the library
// and the generated regional table.
#include <gtest/gtest.h>
#include <iconv.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "table_files.h"
#include "vokc.h"

namespace {

// Re-encodes text with iconv; the test's own view of the code pages.
std::string Recode(const std::string& text, const char* from, const char* to) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return "<no iconv>";
  std::string out(text.size() * 4 + 8, '\0');
  char* in_ptr = const_cast<char*>(text.data());
  std::size_t in_left = text.size();
  char* out_ptr = out.data();
  std::size_t out_left = out.size();
  std::size_t done = iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left);
  iconv_close(cd);
  if (done == static_cast<std::size_t>(-1)) return "<not convertible>";
  out.resize(out.size() - out_left);
  return out;
}

std::vector<VokWChar> ToUcs2(const std::string& utf8) {
  std::string bytes = Recode(utf8, "UTF-8", "UTF-16LE");
  std::vector<VokWChar> units(bytes.size() / 2);
  for (std::size_t i = 0; i < units.size(); ++i) {
    units[i] = static_cast<VokWChar>(static_cast<uint8_t>(bytes[2 * i]) |
                                     static_cast<uint8_t>(bytes[2 * i + 1]) << 8);
  }
  return units;
}

std::string FromUcs2(const std::vector<VokWChar>& units) {
  std::string bytes;
  for (VokWChar unit : units) {
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>(unit >> 8));
  }
  return Recode(bytes, "UTF-16LE", "UTF-8");
}

enum class Family { kDD, kDU, kUD, kUU };
constexpr const char* kFamilyNames[] = {"DD", "DU", "UD", "UU"};

class GeneratedTableConversionTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_EQ(_VokCreateEnv(&env_), VOK_OK);
    for (int slot = 0; slot < 10; ++slot) {
      ASSERT_EQ(_VokLoadCCT(env_, slot, vok::kCharTableFiles[slot], 0, 0), VOK_OK)
          << vok::kCharTableFiles[slot];
    }
    VokHandle master = nullptr;
    ASSERT_EQ(_VokCreateStmt(env_, &stmt_, 1000), VOK_OK);
    ASSERT_EQ(_VokGetPCT(stmt_, -1, &master), VOK_OK);
    ASSERT_NE(master, nullptr) << "master.cpt was not loaded beside the library";
    // The generator's own copy: the program folder's copy is the user's.
    VokHandle regional = nullptr;
    ASSERT_EQ(_VokLoadPCT(stmt_, VOK_DEFAULTS_DIR "/regional.pct", &regional), VOK_OK);
  }
  static void TearDownTestSuite() {
    _VokCloseHandle(stmt_);
    _VokCloseHandle(env_);
  }

  // Converts UTF-8 text in the given direction; the input is Big5 or GB2312
  // (double-byte families) or UCS-2 by its script, and so is the output.
  static std::string Convert(Family family, const std::string& text, int direction, int phrase) {
    bool source_traditional = direction == VOK_DIR_T2S || direction == VOK_DIR_T2T;
    bool target_traditional = direction == VOK_DIR_S2T || direction == VOK_DIR_T2T;
    const char* source_page = source_traditional ? "CP950" : "CP936";
    const char* target_page = target_traditional ? "CP950" : "CP936";
    VokHandle result = nullptr;
    int rc;
    if (family == Family::kDD || family == Family::kDU) {
      std::string bytes = Recode(text, "UTF-8", source_page);
      auto count = static_cast<int>(bytes.size());
      rc = family == Family::kDD
               ? _VokConvertStringDD(stmt_, bytes.data(), count, direction, phrase, &result)
               : _VokConvertStringDU(stmt_, bytes.data(), count, direction, phrase, &result);
    } else {
      std::vector<VokWChar> units = ToUcs2(text);
      auto count = static_cast<int>(units.size());
      rc = family == Family::kUD
               ? _VokConvertStringUD(stmt_, units.data(), count, direction, phrase, &result)
               : _VokConvertStringUU(stmt_, units.data(), count, direction, phrase, &result);
    }
    if (rc != VOK_OK) return "<error " + std::to_string(rc) + ">";
    std::string out;
    if (family == Family::kDD || family == Family::kUD) {
      std::string bytes(_VokGetDBLen(result), '\0');
      int count = static_cast<int>(bytes.size());
      rc = _VokGetDBStr(result, bytes.data(), &count);
      bytes.resize(count);
      out = Recode(bytes, target_page, "UTF-8");
    } else {
      std::vector<VokWChar> units(_VokGetUniLen(result));
      int count = static_cast<int>(units.size());
      rc = _VokGetUniStr(result, units.data(), &count);
      units.resize(count);
      out = FromUcs2(units);
    }
    _VokCloseHandle(result);
    return rc == VOK_OK ? out : "<error " + std::to_string(rc) + ">";
  }

  static VokHandle env_;
  static VokHandle stmt_;
};
VokHandle GeneratedTableConversionTest::env_ = nullptr;
VokHandle GeneratedTableConversionTest::stmt_ = nullptr;

TEST_F(GeneratedTableConversionTest, KnownConversionsInEveryPipeline) {
  struct Case {
    const char* text;
    int direction, phrase;
    const char* expected;
  };
  const Case cases[] = {
      // Simplified to Traditional: the master table picks the character by word.
      {"头发", VOK_DIR_S2T, 0, "頭髮"},
      {"发展", VOK_DIR_S2T, 0, "發展"},
      {"后来", VOK_DIR_S2T, 0, "後來"},
      {"皇后", VOK_DIR_S2T, 0, "皇后"},
      {"他的头发很长，后来剪短了。", VOK_DIR_S2T, 0, "他的頭髮很長，後來剪短了。"},
      {"一只猫", VOK_DIR_S2T, 0, "一隻貓"},
      {"干燥", VOK_DIR_S2T, 0, "乾燥"},
      {"干部", VOK_DIR_S2T, 0, "幹部"},
      {"回复邮件", VOK_DIR_S2T, 0, "回覆郵件"},
      {"恢复", VOK_DIR_S2T, 0, "恢復"},
      // Where Taiwan writes a word otherwise than OpenCC (word frequencies).
      {"游标", VOK_DIR_S2T, 0, "游標"},
      {"计划", VOK_DIR_S2T, 0, "計畫"},
      // Regional vocabulary only with the phrase switch.
      {"软件", VOK_DIR_S2T, 1, "軟體"},
      {"软件", VOK_DIR_S2T, 0, "軟件"},
      {"Qt软件2", VOK_DIR_S2T, 1, "Qt軟體2"},
      // Traditional to Simplified.
      {"頭髮", VOK_DIR_T2S, 0, "头发"},
      {"發展", VOK_DIR_T2S, 0, "发展"},
      {"後來", VOK_DIR_T2S, 0, "后来"},
      {"皇后", VOK_DIR_T2S, 0, "皇后"},
      {"軟體", VOK_DIR_T2S, 1, "软件"},
      {"乾燥", VOK_DIR_T2S, 0, "干燥"},
      {"一隻貓", VOK_DIR_T2S, 0, "一只猫"},
      // Phrases the character tables get wrong, with the phrase switch.
      {"藉口", VOK_DIR_T2S, 1, "借口"},
      {"彷彿", VOK_DIR_T2S, 1, "仿佛"},
      {"答覆", VOK_DIR_T2S, 1, "答复"},
      {"文件夹", VOK_DIR_S2T, 1, "資料夾"},
      {"軟體", VOK_DIR_T2S, 0, "软体"},
  };
  for (Family family : {Family::kDD, Family::kDU, Family::kUD, Family::kUU}) {
    for (const Case& c : cases) {
      EXPECT_EQ(Convert(family, c.text, c.direction, c.phrase), c.expected)
          << kFamilyNames[static_cast<int>(family)] << " " << c.text << " direction " << c.direction
          << " phrase " << c.phrase;
    }
  }
}

// Whatever the route, a character that the output code page holds comes out
// as itself or in the output's script, also when the input mixes the scripts;
// only one that the output cannot hold becomes "?" (one "?" from a UCS-2
// input, "??" from a double-byte one). Big5 alone holds ‧; GB2312 (as the code
// page 936 that the program writes) alone holds ア, ǎ, é and 丆.
TEST_F(GeneratedTableConversionTest, EveryPipelineWritesWhatItsOutputHolds) {
  struct Case {
    Family family;
    int direction;
    const char* text;
    const char* expected;
  };
  const char* kBig5Line = "皇后的頭髮很乾燥 OK ‧";
  const char* kGbLine = "皇后的头发很干燥 頭髮 OK アǎ丆";
  const Case cases[] = {
      {Family::kDD, VOK_DIR_S2T, kGbLine, "皇后的頭髮很乾燥 頭髮 OK ??????"},
      {Family::kDD, VOK_DIR_T2S, kBig5Line, "皇后的头发很干燥 OK ??"},
      {Family::kDD, VOK_DIR_T2T, kBig5Line, kBig5Line},
      {Family::kDD, VOK_DIR_S2S, kGbLine, kGbLine},
      {Family::kDU, VOK_DIR_S2T, kGbLine, "皇后的頭髮很乾燥 頭髮 OK アǎ丆"},
      {Family::kDU, VOK_DIR_T2S, kBig5Line, "皇后的头发很干燥 OK ‧"},
      {Family::kDU, VOK_DIR_T2T, kBig5Line, kBig5Line},
      {Family::kDU, VOK_DIR_S2S, kGbLine, kGbLine},
      {Family::kUD, VOK_DIR_S2T, "皇后的头发很干燥 頭髮 OK ‧アé", "皇后的頭髮很乾燥 頭髮 OK ‧????"},
      {Family::kUD, VOK_DIR_T2S, "皇后的头发很干燥 頭髮 OK アǎ丆é‧",
       "皇后的头发很干燥 头发 OK アǎ丆é??"},
      {Family::kUD, VOK_DIR_T2T, "皇后的头发很干燥 頭髮 OK ‧アé", "皇后的頭發很干燥 頭髮 OK ‧??"},
      {Family::kUD, VOK_DIR_S2S, "皇后的头发很干燥 頭髮 OK アǎ丆é‧",
       "皇后的头发很干燥 頭髮 OK アǎ丆é?"},
      {Family::kUU, VOK_DIR_S2T, "头发 頭髮 ‧ア", "頭髮 頭髮 ‧ア"},
      {Family::kUU, VOK_DIR_T2S, "头发 頭髮 ‧ア", "头发 头发 ‧ア"},
      {Family::kUU, VOK_DIR_T2T, "头发 頭髮 ‧ア", "头发 頭髮 ‧ア"},
      {Family::kUU, VOK_DIR_S2S, "头发 頭髮 ‧ア", "头发 頭髮 ‧ア"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Convert(c.family, c.text, c.direction, 0), c.expected)
        << kFamilyNames[static_cast<int>(c.family)] << " direction " << c.direction;
  }
}

// Where one Simplified character stands for several Traditional ones, the
// word decides; each line pairs a context with an ordinary word next to it
// that must keep its own form.
TEST_F(GeneratedTableConversionTest, TaiwanFormsInContext) {
  struct Case {
    const char* text;
    int direction, phrase;
    const char* expected;
  };
  const Case cases[] = {
      // A surname keeps its own form before a title or a kinship term and
      // after 姓, 老 and 小; the ordinary word stays as it is.
      {"范先生说过范围", VOK_DIR_S2T, 0, "范先生說過範圍"},
      {"模范范教授", VOK_DIR_S2T, 0, "模範范教授"},
      {"对于于小姐", VOK_DIR_S2T, 0, "對於于小姐"},
      {"由于于家", VOK_DIR_S2T, 0, "由於於家"},  // 于家 is left to the word lists
      {"对于家庭", VOK_DIR_S2T, 0, "對於家庭"},
      {"小于十", VOK_DIR_S2T, 0, "小於十"},  // a word of the lists, not 小于 the surname
      {"多余的余太太", VOK_DIR_S2T, 0, "多餘的余太太"},
      {"姓余", VOK_DIR_S2T, 0, "姓余"},
      {"生姜姜教授", VOK_DIR_S2T, 0, "生薑姜教授"},
      {"时钟钟医生", VOK_DIR_S2T, 0, "時鐘鍾醫生"},
      {"稻谷谷经理", VOK_DIR_S2T, 0, "稻穀谷經理"},
      {"沈阳沈总", VOK_DIR_S2T, 0, "瀋陽沈總"},
      {"涂改涂女士", VOK_DIR_S2T, 0, "塗改涂女士"},
      {"小涂", VOK_DIR_S2T, 0, "小涂"},
      {"忧郁郁氏", VOK_DIR_S2T, 0, "憂鬱郁氏"},
      {"老郁", VOK_DIR_S2T, 0, "老郁"},
      {"干净干董事长", VOK_DIR_S2T, 0, "乾淨干董事長"},
      {"姓干", VOK_DIR_S2T, 0, "姓干"},
      {"老干部", VOK_DIR_S2T, 0, "老幹部"},
      // 沖 for pouring water, 衝 for rushing.
      {"冲咖啡", VOK_DIR_S2T, 0, "沖咖啡"},
      {"冲茶冲澡", VOK_DIR_S2T, 0, "沖茶沖澡"},
      {"冲洗冲泡", VOK_DIR_S2T, 0, "沖洗沖泡"},
      {"冲一杯咖啡冲进来", VOK_DIR_S2T, 0, "沖一杯咖啡衝進來"},
      {"冲突冲动冲击", VOK_DIR_S2T, 0, "衝突衝動衝擊"},
      {"缓冲", VOK_DIR_S2T, 0, "緩衝"},
      // 帳 in Taiwan for every 账 and 帐. Back to Simplified it is 帐: the
      // regional table that would make it 账 also rewrites Traditional text,
      // where 帳戶 must stay 帳戶.
      {"银行账户", VOK_DIR_S2T, 0, "銀行帳戶"},
      {"账号账单账目记账", VOK_DIR_S2T, 0, "帳號帳單帳目記帳"},
      {"账面和台账", VOK_DIR_S2T, 0, "帳面和臺帳"},
      {"帐篷", VOK_DIR_S2T, 0, "帳篷"},
      {"銀行帳戶", VOK_DIR_T2S, 1, "银行帐户"},
      {"帳篷蚊帳", VOK_DIR_T2S, 1, "帐篷蚊帐"},
      {"帳戶", VOK_DIR_T2S, 0, "帐户"},
      // 覆 for answering and covering, 復 for restoring.
      {"答复", VOK_DIR_S2T, 0, "答覆"},
      {"回复", VOK_DIR_S2T, 0, "回覆"},
      {"覆盖", VOK_DIR_S2T, 0, "覆蓋"},
      {"恢复", VOK_DIR_S2T, 0, "恢復"},
      {"复原", VOK_DIR_S2T, 0, "復原"},
      {"复制", VOK_DIR_S2T, 0, "複製"},
      {"批覆覆核覆議", VOK_DIR_T2S, 1, "批复复核复议"},
      {"覆蓋顛覆", VOK_DIR_T2S, 1, "覆盖颠覆"},
      // 籤 for slips and labels, 簽 for signing.
      {"标签", VOK_DIR_S2T, 0, "標籤"},
      {"书签抽签", VOK_DIR_S2T, 0, "書籤抽籤"},
      {"签名签证", VOK_DIR_S2T, 0, "簽名簽證"},
      {"自签凭证，各自抽签", VOK_DIR_S2T, 0, "自簽憑證，各自抽籤"},
      // 註 for registering and annotating, 注 for pouring attention.
      {"注册注解", VOK_DIR_S2T, 0, "註冊註解"},
      {"注意注射", VOK_DIR_S2T, 0, "注意注射"},
      {"译者注意到关注：", VOK_DIR_S2T, 0, "譯者注意到關注："},
      // 颱 for typhoons; 台 otherwise.
      {"台风", VOK_DIR_S2T, 0, "颱風"},
      {"平台", VOK_DIR_S2T, 0, "平台"},
  };
  for (Family family : {Family::kDD, Family::kDU, Family::kUD, Family::kUU}) {
    for (const Case& c : cases) {
      EXPECT_EQ(Convert(family, c.text, c.direction, c.phrase), c.expected)
          << kFamilyNames[static_cast<int>(family)] << " " << c.text << " direction " << c.direction
          << " phrase " << c.phrase;
    }
  }
}

// Phrases of the newer dictionary data by family, in running text: a phrase
// that would straddle two words (胎发 in 胚胎发育, 上冲 in 早上冲咖啡) does
// not win over them, and each character goes by its sense.
TEST_F(GeneratedTableConversionTest, PhraseFamiliesInRunningText) {
  struct Case {
    const char* text;
    int direction;
    const char* expected;
  };
  const Case cases[] = {
      // Words on both sides of a phrase that would straddle them.
      {"研究胚胎发育的过程", VOK_DIR_S2T, "研究胚胎發育的過程"},
      {"宝宝的胎发很软", VOK_DIR_S2T, "寶寶的胎髮很軟"},
      {"他每天早上冲咖啡", VOK_DIR_S2T, "他每天早上沖咖啡"},
      {"他马上冲过去", VOK_DIR_S2T, "他馬上衝過去"},
      {"股价一路上冲", VOK_DIR_S2T, "股價一路上衝"},
      // 症 stays 症 in disease names.
      {"败血症和高血脂症", VOK_DIR_S2T, "敗血症和高血脂症"},
      {"血症", VOK_DIR_S2T, "血症"},
      // 僱傭 of employment.
      {"双方是雇佣关系", VOK_DIR_S2T, "雙方是僱傭關係"},
      // 託 of entrusting, 托 of holding up.
      {"信托公司受委托管理", VOK_DIR_S2T, "信託公司受委託管理"},
      {"拜托你拿托盘", VOK_DIR_S2T, "拜託你拿托盤"},
      // 乾 of dried foods.
      {"香蕉干和柿干", VOK_DIR_S2T, "香蕉乾和柿乾"},
      {"买了一包芒果干", VOK_DIR_S2T, "買了一包芒果乾"},
      // 麵 of noodles, 面 of faces and surfaces.
      {"细面和炸酱面", VOK_DIR_S2T, "細麵和炸醬麵"},
      {"一碗牛肉面", VOK_DIR_S2T, "一碗牛肉麵"},
      {"面对面", VOK_DIR_S2T, "面對面"},
      // 週 of weeks after numbers and demonstratives, 周 otherwise.
      {"这周和下周", VOK_DIR_S2T, "這週和下週"},
      {"第几周了？几周以后", VOK_DIR_S2T, "第幾週了？幾週以後"},
      {"周围的人", VOK_DIR_S2T, "周圍的人"},
      // 後 of "after" in set phrases.
      {"三天后再说", VOK_DIR_S2T, "三天後再說"},
      {"饭后和课后", VOK_DIR_S2T, "飯後和課後"},
      // The Traditional side of the same families.
      {"雙方是僱傭關係", VOK_DIR_T2S, "双方是雇佣关系"},
      {"信託公司受委託管理", VOK_DIR_T2S, "信托公司受委托管理"},
      {"香蕉乾和柿乾", VOK_DIR_T2S, "香蕉干和柿干"},
      {"細麵和炸醬麵", VOK_DIR_T2S, "细面和炸酱面"},
      {"這週和下週", VOK_DIR_T2S, "这周和下周"},
  };
  for (Family family : {Family::kDD, Family::kDU, Family::kUD, Family::kUU}) {
    for (const Case& c : cases) {
      EXPECT_EQ(Convert(family, c.text, c.direction, 0), c.expected)
          << kFamilyNames[static_cast<int>(family)] << " " << c.text << " direction "
          << c.direction;
    }
  }
}

// The Taiwan vocabulary rewrite within Traditional text (both ways, as the
// switch chooses) leaves Taiwan's own forms alone: 帳 of accounts, 沖 of
// pouring, a surname before a title.
TEST_F(GeneratedTableConversionTest, TaiwanRewriteKeepsTaiwanForms) {
  for (Family family : {Family::kDD, Family::kUU}) {
    for (int phrase : {0, 1}) {
      for (const char* text : {"銀行帳戶的帳號", "早上沖咖啡", "范先生和于小姐"}) {
        EXPECT_EQ(Convert(family, text, VOK_DIR_T2T, phrase), text)
            << kFamilyNames[static_cast<int>(family)] << " phrase " << phrase;
      }
    }
  }
}

// Regional vocabulary within one script: Traditional text from mainland usage
// to Taiwan usage and back (the switch chooses the way).
TEST_F(GeneratedTableConversionTest, RegionalVocabularyWithinTraditionalText) {
  for (Family family : {Family::kDD, Family::kUU}) {
    EXPECT_EQ(Convert(family, "軟件", VOK_DIR_T2T, 0), "軟體") << kFamilyNames[int(family)];
    EXPECT_EQ(Convert(family, "軟體", VOK_DIR_T2T, 1), "軟件") << kFamilyNames[int(family)];
  }
}

// Mainland words stay whole when Taiwan usage is rewritten to mainland usage
// (within one script), while the Taiwan phrase inside them is still rewritten
// on its own.
TEST_F(GeneratedTableConversionTest, MainlandWordsKeepTheirTaiwanLookingParts) {
  struct Case {
    const char* text;
    int direction, phrase;
    const char* expected;
  };
  const Case cases[] = {
      {"程序员", VOK_DIR_S2S, 0, "程序员"}, {"文件夹", VOK_DIR_S2S, 0, "文件夹"},
      {"程序", VOK_DIR_S2S, 0, "进程"},     {"文件", VOK_DIR_S2S, 0, "文档"},
      {"程序員", VOK_DIR_T2T, 1, "程序員"}, {"文件夾", VOK_DIR_T2T, 1, "文件夾"},
      {"程序", VOK_DIR_T2T, 1, "進程"},     {"文件夾", VOK_DIR_T2T, 0, "資料夾"},
  };
  for (Family family : {Family::kDD, Family::kUU}) {
    for (const Case& c : cases) {
      EXPECT_EQ(Convert(family, c.text, c.direction, c.phrase), c.expected)
          << kFamilyNames[static_cast<int>(family)] << " " << c.text << " direction " << c.direction
          << " phrase " << c.phrase;
    }
  }
}

// On a fresh start the program, in its own folder, loads "PCTS.LST" and the
// table it names, with no error.
TEST_F(GeneratedTableConversionTest, DefaultListLoadsOnAFreshStart) {
  namespace fs = std::filesystem;
  std::string folder = (fs::temp_directory_path() / "fresh_start.XXXXXX").string();
  ASSERT_NE(::mkdtemp(folder.data()), nullptr);
  for (const char* name : {"PCTS.LST", "regional.pct"}) {
    fs::copy_file(fs::path(VOK_DEFAULTS_DIR) / name, fs::path(folder) / name);
  }
  fs::path previous = fs::current_path();
  fs::current_path(folder);
  VokHandle stmt = nullptr;
  ASSERT_EQ(_VokCreateStmt(env_, &stmt, 1000), VOK_OK);
  int rc = _VokLoadLST(stmt, "PCTS.LST");
  fs::current_path(previous);
  int tables = 0, status = 0;
  VokHandle table = nullptr;
  EXPECT_EQ(rc, VOK_OK);
  EXPECT_EQ(_VokGetPCTNum(stmt, &tables), VOK_OK);
  EXPECT_EQ(tables, 1);
  EXPECT_EQ(_VokGetPCT(stmt, 0, &table), VOK_OK);
  EXPECT_EQ(_VokGetPCTStatus(table, &status), VOK_OK);
  EXPECT_EQ(status & 1, 1) << "enabled";
  _VokCloseHandle(stmt);
  fs::remove_all(folder);
}

// Every phrase of the master table, converted on its own, gives its
// Traditional phrase (a few phrases share a character-mapped form with
// another, and only one of them can win).
TEST_F(GeneratedTableConversionTest, MasterTableConvertsItsOwnPhrases) {
  std::ifstream in(VOK_MASTER_PHRASES);
  ASSERT_TRUE(in) << VOK_MASTER_PHRASES;
  std::size_t total = 0, right = 0;
  std::vector<std::string> wrong;
  std::string line;
  while (std::getline(in, line)) {
    std::size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    ++total;
    std::string got = Convert(Family::kUU, line.substr(0, tab), VOK_DIR_S2T, 0);
    if (got == line.substr(tab + 1)) {
      ++right;
    } else if (wrong.size() < 10) {
      wrong.push_back(line + " -> " + got);
    }
  }
  ASSERT_GT(total, 0u);
  double rate = 100.0 * static_cast<double>(right) / static_cast<double>(total);
  std::printf("master self-check: %zu of %zu phrases (%.2f%%)\n", right, total, rate);
  for (const std::string& w : wrong) std::printf("  %s\n", w.c_str());
  EXPECT_GE(rate, 99.0);
}

}  // namespace
