// The character choices between the two scripts, one character at a time.
//
// Traditional means the Taiwan standard forms that Big5 holds: OpenCC's
// choice, then its Taiwan variant table. Only when none of OpenCC's choices
// fits the target code page do others step in: a Big5 character that OpenCC
// simplifies to the character, then Unihan's variants. Every table the generator
// writes takes its choices from here, so all conversion routes agree.
#ifndef VOK_TOOLS_TABLEGEN_SCRIPT_MAP_H_
#define VOK_TOOLS_TABLEGEN_SCRIPT_MAP_H_

#include <string>
#include <vector>

#include "code_page.h"
#include "text_dict.h"

namespace vok::tablegen {

struct ScriptSources {
  CharDict st_characters;    // Simplified -> Traditional (OpenCC's standard forms)
  CharDict ts_characters;    // Traditional -> Simplified
  CharDict tw_variants;      // standard form -> Taiwan form
  CharDict tw_variants_rev;  // Taiwan form -> standard form
  UnihanVariants unihan;
};

class ScriptMap {
 public:
  // Decides every BMP character once. `big5` and `gb` say which characters
  // each side can hold.
  ScriptMap(const ScriptSources& sources, const CodePage& big5, const CodePage& gb);

  char32_t ToTraditional(char32_t c) const { return c <= 0xFFFF ? traditional_[c] : c; }
  char32_t ToSimplified(char32_t c) const { return c <= 0xFFFF ? simplified_[c] : c; }
  std::u32string ToTraditional(std::u32string_view text) const;

  // The Taiwan form of one character of OpenCC's Traditional output.
  static char32_t TaiwanForm(const ScriptSources& sources, char32_t c);

 private:
  std::vector<char32_t> traditional_;
  std::vector<char32_t> simplified_;
};

}  // namespace vok::tablegen

#endif  // VOK_TOOLS_TABLEGEN_SCRIPT_MAP_H_
