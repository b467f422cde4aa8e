// Which outputs on disk the runs wrote themselves.
//
// A run replaces an output only when the file there is the one a run last
// wrote at that path from the same input: anything else found at an output's
// name (the user's original, another program's file, a file made after the
// row was added, an output of a version that kept no ledger) is someone
// else's, and the run writes under a numbered name instead.
//
// The ledger lives in the user's state folder (OutputLedgerFile), so that
// every run updates it, a scheduled one too, which does not save its project:
// a project run day after day keeps refreshing its own outputs in place. It
// maps each output's absolute path to its input's and to the identity of the
// file written there (device, inode, size, modification and change times in
// nanoseconds): a file edited or replaced since no longer matches. The
// records are appended to the file as the run goes, a tenth of a second's
// worth at a time, so a run that dies keeps what it wrote but its last
// moment's outputs, which the next run takes for someone else's files and
// numbers. A later record of an output stands over an earlier one. When the
// file holds more than twice the records it needs, a save writes it anew
// (Compact) and renames it into place, without the records overtaken and the
// outputs whose file is gone or changed: a run pays for what it wrote, not for
// the size of the ledger.
//
// Each record carries its length and a checksum behind a marker, so that a
// damaged byte costs only the record it is in: the reader goes on at the next
// marker, and the next save writes the file anew without it and says so once
// in the error log. A ledger of an earlier version, which kept no change
// times, proves no output the runs' own: its outputs are numbered once, and
// the file is written anew. The file is opened only as a regular file of its
// own: a link or a FIFO at its name is refused (logged), never followed or
// waited on, and the runs then take every output name that holds a file for
// someone else's.
#ifndef VOKAPP_BATCH_OUTPUT_LEDGER_H_
#define VOKAPP_BATCH_OUTPUT_LEDGER_H_

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <QString>
#include <cstdint>
#include <optional>

#include "batch/file_identity.h"
#include "batch/ledger_records.h"
#include "frame/failure.h"

namespace vok {

// The ledger file as a ledger last saw it whole: its device, inode and size.
struct LedgerStamp {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = 0;
  bool operator==(const LedgerStamp&) const = default;
};

class OutputLedger {
 public:
  // The user's ledger (OutputLedgerFile), or the one of `file`; a missing or
  // unreadable file reads as empty.
  OutputLedger();
  explicit OutputLedger(const QString& file);
  // Saves what this ledger recorded.
  ~OutputLedger();
  OutputLedger(const OutputLedger&) = delete;
  OutputLedger& operator=(const OutputLedger&) = delete;

  // What is at `output`: nothing (no file, folder or link), the file a run
  // last wrote there from `input`, or something else.
  enum class Holder { kNothing, kOwn, kOther };
  Holder At(const QString& output, const QString& input) const;
  // True when the file at `output` is the one a run last wrote there from `input`.
  bool IsOwn(const QString& output, const QString& input) const;
  // True when `found` is the stamp of the file a run last wrote at `output` from `input`.
  bool Wrote(const QString& output, const QString& input, const FileStamp& found) const;
  bool Wrote(const QByteArray& output, const QByteArray& input, const FileStamp& found) const;
  // True when something is at `output` (a file, a folder, a link) that a run
  // did not write there from `input`.
  bool HoldsOther(const QString& output, const QString& input) const;
  // Notes the file now at `output` as written from `input`; `written`, when
  // the writer knows it, is the file's stamp, else the file is looked at.
  void Record(const QString& output, const QString& input,
              const std::optional<FileStamp>& written = std::nullopt);
  // The same for paths given as the file system's bytes (names that are not UTF-8).
  Holder At(const QByteArray& output, const QByteArray& input) const;
  bool HoldsOther(const QByteArray& output, const QByteArray& input) const;
  void Record(const QByteArray& output, const QByteArray& input,
              const std::optional<FileStamp>& written = std::nullopt);
  // Appends the records not yet in the file (Record does so at least every kJournalMs).
  void Flush();
  static constexpr int kJournalMs = 100;
  static constexpr qsizetype kJournalBytes = 64 * 1024;
  // Appends what this ledger recorded and compacts the file when it holds
  // more than twice the records it needs; false when it cannot be written
  // (logged).
  bool Save();
  // Writes the ledger anew with this ledger's records over what the file
  // holds by now; false when it cannot be written (logged).
  bool Compact();
  // A file of fewer records than this is never compacted.
  static constexpr qsizetype kCompactFloor = 1024;

  using Identity = FileStamp;
  using Entry = LedgerEntry;
  using Contents = LedgerContents;

 private:
  void Append(const QByteArray& record);
  std::optional<Failure> OpenJournal();
  void Take(Contents contents);
  // The file at the ledger's name is no file of its own: the ledger is
  // neither read nor written (logged once).
  void Refuse(const Failure& failure);

  QString file_;
  QHash<QByteArray, Entry> entries_;  // by the output's absolute path
  qsizetype fileRecords_ = 0;         // the records in the file (a record made over)
  qsizetype wholeBytes_ = 0;          // the file's bytes up to the end of its last whole record
  QSet<QByteArray> recorded_;         // the outputs this ledger recorded
  int journal_ = -1;                  // the file, open for appending records
  QByteArray pending_;                // records not yet appended
  qsizetype pendingRecords_ = 0;      // how many
  QElapsedTimer pendingSince_;        // since the oldest of them was made
  bool failed_ = false;               // a write failed (logged once)
  bool refused_ = false;              // the file is a link, a FIFO or a folder
  bool rewrite_ = false;              // damaged or of an earlier version: written anew at the save
  qsizetype damaged_ = 0;             // damaged records read, said when the file is mended
  // The file as this ledger last read, appended to or wrote it; nullopt when
  // another may have changed it since.
  std::optional<LedgerStamp> seen_;
};

}  // namespace vok

#endif  // VOKAPP_BATCH_OUTPUT_LEDGER_H_
