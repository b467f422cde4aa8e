/*
 * Both functions scan a formula from left to right for texts in double quotes, taking a doubled
 * quote inside one as a quote character. Replacements are matched by position alone, so their list
 * must keep the order and count of the literals read.
 */
#include "office/formula_literals.h"

namespace vok::office {

std::vector<Text> FormulaLiterals(const Text& formula) {
  std::vector<Text> literals;
  for (size_t i = 0; i < formula.size(); ++i) {
    if (formula[i] != u'"') continue;
    Text literal;
    for (++i; i < formula.size(); ++i) {
      if (formula[i] == u'"') {
        if (i + 1 < formula.size() && formula[i + 1] == u'"') {
          literal += u'"';
          ++i;
          continue;
        }
        break;
      }
      literal += formula[i];
    }
    // An empty literal is listed too, which keeps later positions aligned.
    literals.push_back(literal);
  }
  return literals;
}

Text WithFormulaLiterals(const Text& formula, const std::vector<Text>& literals) {
  Text out;
  size_t next = 0;
  for (size_t i = 0; i < formula.size(); ++i) {
    if (formula[i] != u'"') {
      out += formula[i];
      continue;
    }
    const size_t start = i;
    for (++i; i < formula.size(); ++i) {
      if (formula[i] == u'"') {
        if (i + 1 < formula.size() && formula[i + 1] == u'"') {
          ++i;
          continue;
        }
        break;
      }
    }
    const Text replacement = next < literals.size() ? literals[next] : Text();
    ++next;
    // An empty or absent replacement keeps the original literal, quotes included.
    if (replacement.empty()) {
      out += formula.substr(start, i + 1 - start);
      continue;
    }
    out += u'"';
    for (char16_t c : replacement) out += c == u'"' ? Text(u"\"\"") : Text(1, c);
    out += u'"';
  }
  return out;
}

}  // namespace vok::office
