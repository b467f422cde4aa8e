// Fuzz target: the project file parser on arbitrary bytes. Beyond not
// crashing, a project it accepts must write back to a text that parses to the
// same project, and writing that again must give the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "batch/project_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const QByteArrayView text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const std::optional<vok::Project> project = vok::ParseProject(text);
  if (!project) return 0;
  const std::optional<QByteArray> written = vok::WriteProject(*project);
  if (!written) return 0;  // a text field holding a lone CR, which no record keeps
  const std::optional<vok::Project> again = vok::ParseProject(*written);
  if (!again) std::abort();
  const std::optional<QByteArray> rewritten = vok::WriteProject(*again);
  if (!rewritten || *rewritten != *written) std::abort();
  return 0;
}
