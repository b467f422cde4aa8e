// The database batch window: its list holds the user tables of one source
// database, one row per table with the output table the run creates, bound
// to the table names of mcollTbl and mcollOutTbl by the hidden ordinal column.
//
// The source kind is the text of cboDBType: a database file or a server
// database. Opening a source, renaming an output table, showing a table,
// choosing the output database and the run belong to the database
// conversion, which installs them (InstallCommands, InstallBatchRun).
#ifndef VOKAPP_DBCONV_FRMDBCONV_H_
#define VOKAPP_DBCONV_FRMDBCONV_H_

#include <QHash>
#include <QStringList>
#include <functional>
#include <memory>

#include "batch/batch_window.h"

class frmDBConv final : public vok::BatchWindow {
  Q_OBJECT

 public:
  // The source connection as the window's readers see it.
  class Connection {
   public:
    virtual ~Connection() = default;
    virtual QString ConnectionString() const = 0;
    virtual bool IsOpen() const = 0;
  };

  // A command of the database conversion: IDM_FILE_OPEN, IDM_EDIT_DIRSETTING,
  // IDM_VIEW_INFILE, IDM_VIEW_OUTFILE, IDM_OPTION_SETTING, and "DROP" for a
  // file dropped on the list (its path as the argument).
  using Command = std::function<void(frmDBConv& window, const QString& argument)>;
  static void InstallCommands(QHash<QString, Command> commands);

  explicit frmDBConv(frmMain& main);

  void ShowMenu() override;
  void MenuProc(const QString& name) override;
  void EnableMenu() override;

  // True when cboDBType names a database file (string 6101).
  bool FileSource() const;

  std::unique_ptr<Connection> mCnt;  // none until a source is opened
  QString mvDB;                      // the source database
  QString mvOutDB;                   // the output database
  QStringList mcollTbl;              // qualified input table names, in listing order
  QStringList mcollOutTbl;           // qualified output table names, in the same order
  QComboBox* cboDBType = nullptr;

 protected:
  void BuildBoxes() override;
  void AddDropped(const QStringList& paths) override;
  QString StatusText() const override;

 private:
  bool RunInstalled(const QString& name, const QString& argument = {});
};

#endif  // VOKAPP_DBCONV_FRMDBCONV_H_
