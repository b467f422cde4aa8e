// The two table copy runs of the database window: the pending rows of the
// window's table list go through the row walk (batch/row_walk.h), each one
// copied into the output database with its text converted (table_copy.h) and
// marked done or failed. The progress window names each row's table before
// it is copied and the windows repaint while its rows are copied; the grid
// itself stays still until the run ends.
//
// A row names its tables by the 1-based ordinal of its hidden column into the
// two name lists. The end message names the tables that failed with their
// reasons; a failure of the run itself (no output, no source) is logged and
// shown. No message while gbSchedRun is set; none either for an empty list.
//
// Two rows never write one output table: a pending row whose output table an
// earlier row of the list writes, or a done row, fails with the reason
// kDbNameUsed and the other row's input table; so does a row of a server run
// whose output table is a listed source table of the output database.
#ifndef VOKAPP_DBCONV_DB_RUNS_H_
#define VOKAPP_DBCONV_DB_RUNS_H_

#include <QList>
#include <QString>

#include "batch/scheduled_run.h"
#include "dbconv/connect.h"
#include "frame/convert_option.h"

namespace vok {

class BatchFileList;

// The output file of a file run: a new file, or an existing database whose
// other tables stay as they are.
enum class OutputFile { kNew, kExisting };

}  // namespace vok

// Copies the pending tables of a server database into the output database
// `outDB` on the same server; a source connection that no longer answers is
// opened once more first. Trace lines "SQLConv:t-t2" and "SQLConv Done.".
vok::RunOutcome ExecuteSQLConv(vok::BatchFileList& lstTables, const QList<vok::TableName>& mcollTbl,
                               const QList<vok::TableName>& mcollOutTbl,
                               const vok::ConvertOptions& options, vok::DbConnectionPtr& cnt,
                               const QString& outDB);

// Copies the pending tables of a database file into the output file: a new
// one (kNew: a file at outPath is refused with a message), or an existing
// database (kExisting: the user agreed to overwrite), in which only the
// tables the run converts are replaced. Trace lines "MDBConv:t-t2" and
// "MDBConv Done.".
vok::RunOutcome ExecuteMDBConv(vok::BatchFileList& lstTables, const QList<vok::TableName>& mcollTbl,
                               const QList<vok::TableName>& mcollOutTbl,
                               const vok::ConvertOptions& options, vok::DbConnectionPtr& cnt,
                               const QString& outPath,
                               vok::OutputFile outputFile = vok::OutputFile::kNew);

#endif  // VOKAPP_DBCONV_DB_RUNS_H_
