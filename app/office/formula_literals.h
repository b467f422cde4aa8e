// The string literals of a spreadsheet formula or a chart's series formula.
#ifndef VOKAPP_OFFICE_FORMULA_LITERALS_H_
#define VOKAPP_OFFICE_FORMULA_LITERALS_H_

#include <vector>

#include "office/document.h"

namespace vok::office {

// The quoted texts of a formula (="总计"&B2 gives 总计), "" quotes undone.
std::vector<Text> FormulaLiterals(const Text& formula);
// The formula with its quoted texts replaced, in order; an empty replacement
// keeps its text.
Text WithFormulaLiterals(const Text& formula, const std::vector<Text>& literals);

}  // namespace vok::office

#endif  // VOKAPP_OFFICE_FORMULA_LITERALS_H_
