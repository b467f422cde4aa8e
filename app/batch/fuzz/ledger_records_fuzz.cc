// Fuzz target: the outputs ledger's reader on arbitrary bytes. Beyond not
// crashing, what it reads must account for the bytes (its whole records end
// inside them), and the entries it read, written again, must read back the
// same with nothing damaged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "batch/ledger_records.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const vok::LedgerContents contents = vok::ParseLedger(bytes);
  if (contents.wholeBytes < 0 || contents.wholeBytes > bytes.size() ||
      contents.entries.size() > contents.records)
    std::abort();
  QByteArray written;
  for (auto entry = contents.entries.cbegin(); entry != contents.entries.cend(); ++entry)
    vok::AppendLedgerRecord(&written, entry.key(), *entry);
  const vok::LedgerContents again = vok::ParseLedger(written);
  if (again.damaged != 0 || again.entries != contents.entries || again.wholeBytes != written.size())
    std::abort();
  return 0;
}
