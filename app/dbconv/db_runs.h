// The two table copy runs of the database window: every pending row of the
// table list is copied into the output database with its text converted
// (table_copy.h), and marked done or failed.
#ifndef VOKAPP_DBCONV_DB_RUNS_H_
#define VOKAPP_DBCONV_DB_RUNS_H_

#include <QList>
#include <QString>

#include "batch/row_flags.h"
#include "dbconv/connect.h"
#include "dbconv/table_copy.h"

namespace vok {

// What a run needs of the window's table list and of the shared progress
// window: the window supplies it.
class TableRunList {
 public:
  virtual ~TableRunList() = default;
  // Rows of the grid, the header row 0 included.
  virtual int rowCount() const = 0;
  virtual std::int32_t rowFlags(int row) const = 0;
  // Column 2 input name, 3 output name, 4 the 1-based ordinal into the name lists.
  virtual QString text(int row, int column) const = 0;
  virtual void setRedraw(bool on) = 0;
  // Done: the done bit and picture. Failed: "." and the failed picture; the
  // row word stays, so that the next run tries the row again.
  virtual void markDone(int row) = 0;
  virtual void markFailed(int row) = 0;
  // The progress window of the server run, loaded on first use; nullptr for none.
  virtual CopyProgress* progress() = 0;
  virtual void unloadProgress() = 0;
};

}  // namespace vok

// The flags are 16-bit, True = -1. The end message names the tables that
// failed with their reasons; a failure of the run itself (no output, no
// source) is logged and shown. No message while gbSchedRun is set.
//
// Two rows never write one output table: a pending row whose output table an
// earlier row of the list writes, or a done row, fails with the reason
// kOutputTableUsed and the other row's input table.

// Copies the pending tables of a server database into the output database
// `outDB` on the same server; a source connection that no longer answers is
// opened once more first. Trace lines "SQLConv:t-t2" and "SQLConv Done.".
void ExecuteSQLConv(vok::TableRunList& lstTables, const QList<vok::TableName>& mcollTbl,
                    const QList<vok::TableName>& mcollOutTbl, qint16 bCode, qint16 bPhrase,
                    qint16 bB52GB, qint16 bL2R, vok::DbConnectionPtr& cnt, const QString& outDB);

namespace vok {
// The output file of a file run: a new file, or an existing database whose
// other tables stay as they are.
enum class OutputFile { kNew, kExisting };
}  // namespace vok

// Copies the pending tables of a database file into the output file: a new
// one (kNew: a file at outPath is refused with a message), or an existing
// database (kExisting: the user agreed to overwrite), in which only the
// tables the run converts are replaced. Trace lines "MDBConv:t-t2" and
// "MDBConv Done.".
void ExecuteMDBConv(vok::TableRunList& lstTables, const QList<vok::TableName>& mcollTbl,
                    const QList<vok::TableName>& mcollOutTbl, qint16 bCode, qint16 bPhrase,
                    qint16 bB52GB, qint16 bL2R, vok::DbConnectionPtr& cnt, const QString& outPath,
                    vok::OutputFile outputFile = vok::OutputFile::kNew);

#endif  // VOKAPP_DBCONV_DB_RUNS_H_
