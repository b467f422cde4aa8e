// The records of the outputs ledger (output_ledger.h) as bytes on disk.
//
// A record is a marker, the payload's length and its CRC-32 (both 32-bit
// little-endian), then the payload "device inode size mtime ctime", the
// input's path and the output's path, each ended by a NUL (a path holds
// every byte but NUL). The marker lets a reader find the next record after a
// damaged one, the checksum tells a damaged record from a whole one: one
// changed byte costs the record it is in and no other.
#ifndef VOKAPP_BATCH_LEDGER_RECORDS_H_
#define VOKAPP_BATCH_LEDGER_RECORDS_H_

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>

#include "batch/file_identity.h"

namespace vok {

// What is known of the file a run wrote at an output.
struct LedgerEntry {
  FileStamp identity;
  QByteArray input;
  bool operator==(const LedgerEntry&) const = default;
};

// A ledger file as read: its entries by output path (a later record of an
// output over an earlier one), its whole records and where the last of them
// ends (a record cut short may follow), the records found damaged, and
// whether it is a ledger of an earlier version (whose records carry no
// change time and are not read).
struct LedgerContents {
  QHash<QByteArray, LedgerEntry> entries;
  qsizetype records = 0;
  qsizetype wholeBytes = 0;
  qsizetype damaged = 0;
  bool earlierFormat = false;
};

// Appends the record of one entry.
void AppendLedgerRecord(QByteArray* out, const QByteArray& output, const LedgerEntry& entry);

// The contents of a ledger file's bytes.
LedgerContents ParseLedger(QByteArrayView bytes);

}  // namespace vok

#endif  // VOKAPP_BATCH_LEDGER_RECORDS_H_
