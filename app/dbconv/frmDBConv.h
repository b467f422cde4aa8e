// The database batch window: its list holds the user tables of one source
// database, one row per table with the output table the run creates, bound
// to the exact names of mcollTbl and mcollOutTbl by the hidden ordinal column
// (1-based). Removing rows never removes names, so the ordinals of the other
// rows stay valid.
//
// The source kind is the text of cboDBType, read when a command starts: a
// database file (SQLite) or a server database (PostgreSQL). Changing the kind
// changes nothing else.
//
// The window never lets a run destroy its source: an output file that is the
// input file is refused, and so is a rename onto a listed source table of the
// same database (a row whose output table is one fails in the run). Nor does it let two rows write
// one output table: a listing marks the later row failed, a rename to another row's output table is
// refused, and the run fails such a row again.
#ifndef VOKAPP_DBCONV_FRMDBCONV_H_
#define VOKAPP_DBCONV_FRMDBCONV_H_

#include <QList>
#include <QString>
#include <optional>

#include "batch/batch_window.h"
#include "batch/side_file.h"
#include "dbconv/connect.h"

namespace vok {
// The database window's run, as the program registers its kind: the tables of
// its list copied and converted.
RunOutcome RunDatabaseWindow(BatchWindow& window);
}  // namespace vok

class frmDBConv final : public vok::BatchWindow {
  Q_OBJECT
  friend vok::RunOutcome vok::RunDatabaseWindow(vok::BatchWindow& window);

 public:
  explicit frmDBConv(frmMain& main);

  void ShowMenu() override;
  void MenuProc(const QString& name) override;
  void EnableMenu() override;

  // True when cboDBType names a database file (string 6101).
  bool fileSource() const;

  // The options of the boxes. The output folder settings play no part in a
  // database run (its output is mvOutDB), so they are never asked for here.
  bool GetConvertOption() override;

  // Rewrites every row's output cell for the output database pvOutDB; the
  // names and mvOutDB stay.
  void ChangeOutDB(vok::BatchFileList& lst, const QString& pvOutDB);

  // The window's state as the project's side file keeps it (the connection
  // in clear; the side file protects it), and back. A side file without
  // tables sets the boxes and empties the list; the rest stays.
  vok::SideFile SideFileState() const;
  void RestoreSideFile(const vok::SideFile& side);

  vok::DbConnectionPtr mCnt;          // none until a source is opened
  QString mvDB;                       // the source file's path, or the source database
  QString mvOutDB;                    // the output file's path, or the output database
  QList<vok::TableName> mcollTbl;     // input tables, in listing order
  QList<vok::TableName> mcollOutTbl;  // output tables, in the same order
  QComboBox* cboDBType = nullptr;

 protected:
  void BuildBoxes() override;
  void OpenFiles() override;
  void AddDropped(const QStringList& paths) override;
  void ChangeType() override {}
  void ChangeOutput() override;
  QString StatusText() const override;

 private:
  void openFile(const QString& path);
  void openServer();
  void DBTableList(vok::BatchFileList& lst, vok::DbConnectionPtr& cnt, const QString& prefix,
                   qint16 b52gb, qint16 code, qint16 phrase, qint16 l2r);
  void chooseOutput();
  // Empties the list and the name lists.
  void clearTables();
  void showTable(bool output);
  vok::RunOutcome runTables();
  // The row's 1-based ordinal, checked against the names; 0 for none.
  int ordinal(int row) const;
  // True when a table of that name is listed as a source in the output database.
  bool namesSourceTable(const QString& table) const;
  // The input table of a row other than `row` that writes the output table
  // `table`; nothing when none does.
  std::optional<QString> otherWriter(int row, const QString& table) const;

  // The output name the listing gives a table under the options.
  QString listedName(const QString& table, const vok::ConvertOptions& options) const;
  // Renames the output tables the listing named after other options (the
  // direction switched, say) to the names of the boxes' options; the names the
  // user gave stay. A renamed row is pending again.
  void followOptions();

  QString unreadConnection_;  // the side file's connection, when it could not be read
  std::optional<vok::ConvertOptions> namedWith_;  // the options the listed names were made with
};

#endif  // VOKAPP_DBCONV_FRMDBCONV_H_
