#include "phrase_trie.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace vok {
namespace {

// A phrase as the trie takes it: its first character's code and the units
// after it.
template <class Char>
struct Phrase {
  uint32_t code;
  std::basic_string<Char> rest;
};

// The first phrase that matches at a character, found the slow way.
template <class Char>
int32_t Expected(const std::vector<Phrase<Char>>& phrases, uint32_t code,
                 std::basic_string_view<Char> after) {
  for (std::size_t n = 0; n < phrases.size(); ++n) {
    if (phrases[n].code == code && after.starts_with(phrases[n].rest)) {
      return static_cast<int32_t>(n);
    }
  }
  return kNoPhrase;
}

// Random phrases over a few characters, so that they share prefixes, repeat
// and give some nodes many children (a node of more than a few edges keeps
// them in a hashed table); texts over the same characters and some others.
template <class Char>
class TrieCase {
 public:
  TrieCase(uint32_t seed, int phrases, int alphabet) : random_(seed), alphabet_(alphabet) {
    for (int n = 0; n < phrases; ++n) {
      Phrase<Char> p{Code(), {}};
      const int length = static_cast<int>(random_() % 4);
      for (int i = 0; i < length; ++i) p.rest += Unit();
      phrases_.push_back(p);
      builder_.Add(p.code, p.rest, n);
    }
    trie_ = builder_.Finish();
  }

  // Walks a random text character by character and checks every position.
  // Half the text is copies of phrases, so that long matches are common.
  void CheckText(int pieces) {
    std::basic_string<Char> text;
    for (int i = 0; i < pieces; ++i) {
      if (random_() % 2 == 0) {
        const Phrase<Char>& p = phrases_[random_() % phrases_.size()];
        AppendCharacter(p.code, &text);
        text += p.rest;
      } else {
        AppendCharacter(CodeOrStranger(), &text);
      }
    }
    std::vector<std::size_t> starts;
    for (std::size_t at = 0; at < text.size(); at += Width(text, at)) starts.push_back(at);
    const Char* begin = text.data();
    const Char* end = begin + text.size();
    std::size_t skip_to = 0;
    for (std::size_t k = 0; k < starts.size(); ++k) {
      const std::size_t at = starts[k];
      const std::size_t width = k + 1 < starts.size() ? starts[k + 1] - at : text.size() - at;
      const uint32_t code = CodeAt(text, at, width);
      const std::basic_string_view<Char> after(begin + at + width, text.size() - at - width);
      const int32_t want = Expected(phrases_, code, after);
      ASSERT_EQ(trie_.FirstMatch(code, begin + at + width, end), want) << "at " << at;
      // A position the screen passes over starts no match.
      if (at >= skip_to) skip_to = static_cast<std::size_t>(trie_.Skip(begin + at, end) - begin);
      if (at < skip_to) {
        ASSERT_EQ(want, kNoPhrase) << "skipped " << at;
      }
    }
  }

 private:
  uint32_t Code() {
    const uint32_t i = random_() % alphabet_;
    if constexpr (std::is_same_v<Char, char16_t>) {
      return 0x4E00 + i;
    } else {
      return i % 5 == 0 ? 'a' + i % 3 : (0xA4 + i % 3) << 8 | (0x40 + i / 3);
    }
  }
  uint32_t CodeOrStranger() { return random_() % 10 == 0 ? Stranger() : Code(); }
  uint32_t Stranger() {
    if constexpr (std::is_same_v<Char, char16_t>) return 0x3000 + random_() % 4;
    return 0xB0A1 + random_() % 4;
  }
  Char Unit() {
    std::basic_string<Char> character;
    AppendCharacter(Code(), &character);
    return character[random_() % character.size()];
  }
  static void AppendCharacter(uint32_t code, std::basic_string<Char>* text) {
    if (std::is_same_v<Char, char16_t> || code < 0x80) {
      text->push_back(static_cast<Char>(code));
    } else {
      text->push_back(static_cast<Char>(code >> 8));
      text->push_back(static_cast<Char>(code & 0xFF));
    }
  }
  static std::size_t Width(const std::basic_string<Char>& text, std::size_t at) {
    if (std::is_same_v<Char, char16_t>) return 1;
    return static_cast<std::make_unsigned_t<Char>>(text[at]) >= 0x80 && at + 1 < text.size() ? 2
                                                                                             : 1;
  }
  static uint32_t CodeAt(const std::basic_string<Char>& text, std::size_t at, std::size_t width) {
    uint32_t code = static_cast<std::make_unsigned_t<Char>>(text[at]);
    if (width == 2) code = code << 8 | static_cast<std::make_unsigned_t<Char>>(text[at + 1]);
    return code;
  }

  std::mt19937 random_;
  uint32_t alphabet_;
  std::vector<Phrase<Char>> phrases_;
  typename PhraseTrie<Char>::Builder builder_;
  PhraseTrie<Char> trie_;
};

TEST(PhraseTrieTest, FirstMatchIsTheLowestNumberedMatchingPhrase) {
  struct Size {
    int phrases, alphabet;
  } sizes[] = {{1, 3}, {12, 4}, {300, 9}, {3000, 40}, {6000, 60}};
  uint32_t seed = 1;
  for (const Size& size : sizes) {
    SCOPED_TRACE(testing::Message() << size.phrases << " phrases over " << size.alphabet);
    TrieCase<char16_t> units(seed++, size.phrases, size.alphabet);
    units.CheckText(3000);
    TrieCase<char> bytes(seed++, size.phrases, size.alphabet);
    bytes.CheckText(3000);
  }
}

TEST(PhraseTrieTest, EmptyTrieAndLoneLeadBytes) {
  PhraseTrie<char> empty = PhraseTrie<char>::Builder().Finish();
  const std::string text = "\xA4\x40z";
  EXPECT_EQ(empty.FirstMatch(0xA440, text.data() + 2, text.data() + 3), kNoPhrase);
  EXPECT_EQ(empty.LoneLeadMatch(0xA4), kNoPhrase);
  EXPECT_EQ(empty.Skip(text.data(), text.data() + 3), text.data() + 2);

  PhraseTrie<char>::Builder builder;
  builder.Add(0xA440, "z", 0);
  builder.AddLoneLead(0xA4, 1);
  builder.AddLoneLead(0xA4, 2);  // a later phrase of the same lead loses
  builder.AddLoneLead(0xB0, 3);
  PhraseTrie<char> trie = builder.Finish();
  EXPECT_EQ(trie.FirstMatch(0xA440, text.data() + 2, text.data() + 3), 0);
  EXPECT_EQ(trie.LoneLeadMatch(0xA4), 1);
  EXPECT_EQ(trie.LoneLeadMatch(0xB0), 3);
  EXPECT_EQ(trie.LoneLeadMatch(0xB1), kNoPhrase);
}

// Table files take lines of any length, so a phrase may be very long; its
// trie must be built without one call per unit.
TEST(PhraseTrieTest, VeryLongPhrase) {
  std::u16string rest;
  for (int i = 0; i < 500000; ++i) rest += static_cast<char16_t>(0x4E00 + i % 7);
  PhraseTrie<char16_t>::Builder builder;
  builder.Add(0x6587, rest, 0);
  builder.Add(0x6587, std::u16string_view(rest).substr(0, 3), 1);
  PhraseTrie<char16_t> trie = builder.Finish();
  const char16_t* begin = rest.data();
  EXPECT_EQ(trie.FirstMatch(0x6587, begin, begin + rest.size()), 0);
  EXPECT_EQ(trie.FirstMatch(0x6587, begin, begin + rest.size() - 1), 1);
}

}  // namespace
}  // namespace vok
