/*
 * Takes one text document through the conversion, stories first and properties after them, all
 * between Lock and Unlock, and reports each stage to the context as progress and trace lines.
 */
#include "office/writer_pass.h"

#include <chrono>
#include <cstdio>

namespace vok::office {

bool ConvertDOC(Document& document, PassContext& context) {
  const auto start = std::chrono::steady_clock::now();
  // Tested before the first trace line and before Lock, so a refused document is left untouched.
  if (document.Kind() != DocumentKind::kText) throw OfficeError("", kWrongKindNumber, Side::kInput);
  context.Trace(u"Document Opened:" + FromUtf8(context.request().input) + u", SaveAs:" +
                FromUtf8(context.request().output));
  context.Progress(5, {});
  document.Lock();
  for (const Story& story : document.Stories()) ConvertBody(*story.body, context);
  context.Progress(90, {});
  ConvertProperties(document, context);
  document.Unlock();
  context.Progress(100, {});
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // 1.234 seconds is traced as "1.23".
  char elapsed[32];
  std::snprintf(elapsed, sizeof elapsed, "%.2f", seconds);
  context.Trace(u"--- Document Closed:" + FromUtf8(context.request().output));
  context.Trace(u"--- Process Time(in seconds):" + FromUtf8(elapsed));
  return true;
}

}  // namespace vok::office
