#include "dbconv/frmDBConv.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QInputDialog>
#include <QSet>
#include <optional>

#include "batch/batch_file_list.h"
#include "batch/file_identity.h"
#include "batch/list_commands.h"
#include "batch/project_lists.h"
#include "batch/row_flags.h"
#include "batch/row_marks.h"
#include "batch/scheduled_run.h"
#include "dbconv/db_runs.h"
#include "dbconv/frmSelectADODB.h"
#include "dbconv/frmSelectOutDB.h"
#include "dbconv/frmTableView.h"
#include "dbconv/output_tables.h"
#include "dbconv/table_copy.h"
#include "dbconv/table_row.h"
#include "frame/app_state.h"
#include "frame/conversions.h"
#include "frame/convert_option.h"
#include "frame/dialogs.h"
#include "frame/file_routines.h"
#include "frame/form_names.h"
#include "frame/frmMain.h"
#include "frame/last_folders.h"
#include "frame/logs.h"
#include "frame/user_folders.h"
#include "frame/wait_cursor.h"
#include "resources/resources.h"
#include "resources/string_ids.h"

namespace {

const char kDatabaseFileFilter[] = "数据库文件 (*.db *.sqlite *.sqlite3)|*.db;*.sqlite;*.sqlite3|";

const vok::ToolbarDesign kDbToolbar = [] {
  vok::ToolbarDesign buttons = vok::kBatchToolbar;
  buttons[0].tip = "添加数据库文件";
  buttons[4].tip = "输出数据库设置";
  buttons[5].tip = "输出信息表名称设置";
  buttons[7].tip = "检视输入信息表";
  buttons[8].tip = "检视输出信息表";
  return buttons;
}();

const vok::BatchWindowDesign kDbDesign{
    vok::kFrmDBConv,           "lstTables",     "tbSQL",
    "IDM_WINDOW_DBCONVERT",    vok::StringId{}, vok::BatchListModel::Kind::kTables,
    {800, 800, 5000, 5000, 1}, nullptr,         kDbToolbar};

void Message(const QString& text) {
  vok::MsgBox(text, vok::MsgButtons::kOK, vok::MsgIcon::kNone, AppTitle());
}

// A heading and its lines in a message; a long list is cut.
void ListMessage(const QString& heading, const QStringList& lines) {
  constexpr int kShown = 10;
  QStringList shown = lines.mid(0, kShown);
  if (lines.size() > kShown) shown << QStringLiteral("...");
  vok::MsgBox(heading + "\r\n" + shown.join("\r\n"), vok::MsgButtons::kOK,
              vok::MsgIcon::kExclamation, AppTitle());
}

// A database file's name: one without a database file's extension (the
// name of a server's database, after a server source) gets ".db".
QString DatabaseFileName(const QString& name) {
  const QString suffix = QFileInfo(name).suffix().toLower();
  if (suffix == QLatin1String("db") || suffix == QLatin1String("sqlite") ||
      suffix == QLatin1String("sqlite3"))
    return name;
  return name + QStringLiteral(".db");
}

// The prefix of a server's output tables, which go into its own database by
// default: it tells them from their sources, by the source's script.
QString ServerPrefix(const vok::ConvertOptions& options) {
  return options.bB52GB ? QStringLiteral("T2S") : QStringLiteral("S2T");
}

// A table's name converted as the run will convert the columns' text.
QString ConvertedTableName(const QString& table, const vok::ConvertOptions& options) {
  if (table.isEmpty()) return table;
  const vok::DbConvertOption names = vok::DbConvertOptionOf(options);
  return ConvertUString(table, names.type, names.option);
}

vok::FileRequest DatabaseFileRequest(vok::FileRequest::Mode mode) {
  vok::FileRequest request;
  request.mode = mode;
  request.title = vok::ResString(vok::kChooseDatabaseTitle);
  request.filter = QString::fromUtf8(kDatabaseFileFilter);
  request.folder = vok::LastFolder(QStringLiteral("frmDBConv"), vok::DataFolder());
  request.defaultSuffix = QStringLiteral("db");
  return request;
}

}  // namespace

frmDBConv::frmDBConv(frmMain& main) : BatchWindow(main, kDbDesign) { Load(); }

vok::RunOutcome vok::RunDatabaseWindow(BatchWindow& window) {
  return static_cast<frmDBConv&>(window).runTables();
}

void frmDBConv::BuildBoxes() {
  BatchWindow::BuildBoxes();
  cboDBType = AddBox("cboDBType", 1995, {vok::kAccessConvTitle, vok::kSqlConvTitle});
  cboDBType->setCurrentIndex(0);
  connect(cboDBType, &QComboBox::currentIndexChanged, this,
          [this] { ShowStatus(cboDBType->currentText()); });
  // The phrase box is refilled after every change of the code box: its change
  // comes last and sees both.
  connect(cbPhraseConv, &QComboBox::currentIndexChanged, this, &frmDBConv::followOptions);
}

QString frmDBConv::listedName(const QString& table, const vok::ConvertOptions& options) const {
  const QString prefix = mCnt && mCnt->isServer() ? ServerPrefix(options) : QString();
  return prefix + ConvertedTableName(table, options);
}

void frmDBConv::followOptions() {
  // The refill empties the phrase box first: no options then. A run reads
  // the names as it goes, with the options it started with.
  if (cbPhraseConv->currentIndex() < 0 || main().BatchRunning()) return;
  const std::optional<vok::ConvertOptions> options =
      vok::OptionsOfBoxes(cbCodeConv->currentIndex(), cbPhraseConv->currentIndex());
  if (!options || !namedWith_) return;
  vok::BatchListModel& rows = list().rows();
  for (int row = 0; row < rows.Count(); ++row) {
    const int n = ordinal(row);
    if (n == 0) continue;
    // A name the user gave stays; a name the listing made follows the options.
    vok::TableName& output = mcollOutTbl[n - 1];
    if (output.table != listedName(mcollTbl[n - 1].table, *namedWith_)) continue;
    const QString name = listedName(mcollTbl[n - 1].table, *options);
    if (name == output.table) continue;
    output.table = name;
    rows.SetOutput(row, vok::TableName{mvOutDB.isEmpty() ? output.database : mvOutDB, name}.text());
    // The table of the new name has not been made yet.
    if (vok::IsDone(rows.RowWord(row))) {
      rows.SetRowWord(row, rows.RowWord(row) & ~MASK_DONE);
      rows.SetStatePicture(row, 0);
    }
  }
  namedWith_ = options;
}

bool frmDBConv::fileSource() const {
  return cboDBType->currentText() == vok::ResString(vok::kAccessConvTitle);
}

bool frmDBConv::GetConvertOption() {
  ReadBoxOptions();
  return true;
}

QString frmDBConv::StatusText() const { return cboDBType->currentText(); }

void frmDBConv::ShowMenu() {
  BatchWindow::ShowMenu();
  SetItemsVisible({"IDM_EDIT_DIRSETTING", "IDM_EDIT_TYPE", "IDM_OPTION", "IDM_OPTION_FONTMAP"},
                  false);
  SetButtonsVisible({"LISTALL", "LISTNEW", "TYPECONV"}, false);
}

void frmDBConv::EnableMenu() {
  BatchWindow::EnableMenu();
  // Renaming is reached by the toolbar and the double click only.
  SetItemsEnabled({"IDM_EDIT_DIRSETTING"}, false);
}

void frmDBConv::MenuProc(const QString& name) {
  if (name == QLatin1String("IDM_EDIT_TYPE") || name == QLatin1String("IDM_OPTION_FONTMAP") ||
      name == QLatin1String("IDM_VIEW_LISTALL") || name == QLatin1String("IDM_VIEW_LISTNEW"))
    return;
  // Another output rewrites every row's output under the run.
  if (name == QLatin1String("IDM_OPTION_SETTING") && main().BatchRunning()) return;
  vok::WaitCursor wait;
  try {
    if (name == QLatin1String("IDM_VIEW_INFILE") || name == QLatin1String("IDM_VIEW_OUTFILE")) {
      showTable(name == QLatin1String("IDM_VIEW_OUTFILE"));
    } else if (name == QLatin1String("IDM_OPTION_SETTING")) {
      chooseOutput();
    } else {
      BatchWindow::MenuProc(name);
    }
  } catch (...) {
    vok::LogAndShowDbFailure(QStringLiteral("frmDBConv_MenuProc"), vok::kDbOpenFailed);
  }
}

// --- Opening a source -------------------------------------------------------

void frmDBConv::OpenFiles() {
  if (!fileSource()) {
    openServer();
    return;
  }
  const vok::FileAnswer answer =
      vok::dialogs().chooseFiles(&main(), DatabaseFileRequest(vok::FileRequest::kOpen));
  if (!answer.ok()) return;
  vok::RememberFileFolder(QStringLiteral("frmDBConv"), answer.file());
  openFile(answer.file());
}

void frmDBConv::AddDropped(const QStringList& paths) {
  if (paths.isEmpty()) return;
  if (paths.size() > 1) {
    Message(QStringLiteral("只能选择一个数据库文件作转换"));
    return;
  }
  if (!fileSource()) {
    Message(QStringLiteral("不是数据库文件转换选项"));
    return;
  }
  openFile(paths.first());
}

void frmDBConv::openFile(const QString& path) {
  // The path keeps its case: another case names another file here.
  mvDB = path;
  vok::Failure failure;
  if (!ConnectMDB(mvDB, mCnt, &failure)) {
    // The list of the earlier source would look runnable against nothing.
    clearTables();
    vok::ShowDbFailure(vok::kDbOpenFailed, failure);
    return;
  }
  const QString folder = QFileInfo(mvDB).absolutePath();
  if (!mvOutDB.isEmpty())
    mvOutDB = folder + '/' + DatabaseFileName(GetFileName(mvOutDB));
  else
    mvOutDB = vok::DefaultOutputDatabase();
  QCoreApplication::processEvents();
  if (!GetConvertOption()) return;
  QCoreApplication::processEvents();
  DBTableList(list(), mCnt, {}, bB52GB, bCode, bPhrase, bL2R);
  EnableMenu();
}

void frmDBConv::openServer() {
  if (!frmSelectADODB::SetConnection(mCnt, &main())) return;
  mvDB = mCnt->settings().database;
  mvOutDB = mvDB;
  QCoreApplication::processEvents();
  if (!GetConvertOption()) return;
  QCoreApplication::processEvents();
  const QString prefix = ServerPrefix(vok::OptionsOfFlags(bB52GB, bCode, bPhrase, bL2R));
  DBTableList(list(), mCnt, prefix, bB52GB, bCode, bPhrase, bL2R);
  EnableMenu();
}

void frmDBConv::DBTableList(vok::BatchFileList& lst, vok::DbConnectionPtr& cnt,
                            const QString& prefix, qint16 b52gb, qint16 code, qint16 phrase,
                            qint16 l2r) {
  try {
    if (!cnt || !cnt->isOpen()) vok::Fail(vok::kInvalidCall, QStringLiteral("no open source"));
    QStringList tables = cnt->userTables();
    const vok::ConvertOptions options = vok::OptionsOfFlags(b52gb, code, phrase, l2r);
    const auto outputName = [&](const QString& table) {
      return prefix + ConvertedTableName(table, options);
    };
    // Into the source database, the outputs of an earlier run are tables of
    // it: they are left out, for the run to write them again. A table of the
    // user's that bears an output's name is a source like any other.
    if (!prefix.isEmpty()) {
      QSet<QString> outputs;
      for (const QString& table : tables) outputs.insert(outputName(table));
      const QSet<QString> own = vok::OwnOutputTables(*cnt);
      tables.removeIf([&](const QString& table) {
        return outputs.contains(table) && own.contains(table) && outputName(table) != table;
      });
    }
    if (tables.isEmpty()) {
      // The rows of the earlier source would look runnable against this one.
      clearTables();
      Message(vok::ResString(vok::kNoTablesInDatabase) + mvDB);
      return;
    }
    QList<vok::TableName> in, out;
    QList<vok::BatchListModel::Job> jobs;
    const std::int32_t word =
        vok::OptionBits(options.bB52GB, options.bCode, options.bPhrase, options.bL2R) |
        MASK_DOCTYPE_TXT;
    // Two tables whose names convert alike would write one output table: the
    // later one is listed failed, for the user to rename.
    QHash<QString, QString> writers;  // output table's key -> the first table writing it
    QList<int> shared;
    QStringList sharedLines;
    for (const QString& table : tables) {
      in.append({mvDB, table});
      out.append({mvOutDB, outputName(table)});
      // The ordinal is written as a number is, with the blank of its sign.
      jobs.append({in.last().text(), out.last().text(), word, ' ' + QString::number(in.size())});
      const QString key = vok::TableNameKey(out.last().table, cnt->isServer());
      const auto writer = writers.constFind(key);
      if (writer == writers.constEnd()) {
        writers.insert(key, table);
      } else {
        shared << int(jobs.size()) - 1;
        sharedLines << table + QStringLiteral(" → ") + out.last().table + QStringLiteral(": ") +
                           vok::ResString(vok::kOutputTableUsed) + *writer;
      }
    }
    lst.setUpdatesEnabled(false);
    ClearFG(lst);
    lst.rows().Append(jobs);
    for (qsizetype i = 0; i < shared.size(); ++i) lst.rows().MarkFailed(shared[i], sharedLines[i]);
    mcollTbl = std::move(in);
    mcollOutTbl = std::move(out);
    namedWith_ = options;
    lst.setUpdatesEnabled(true);
    if (!sharedLines.isEmpty()) ListMessage(vok::ResString(vok::kSharedOutputNames), sharedLines);
  } catch (...) {
    lst.setUpdatesEnabled(true);
    vok::LogAndShowDbFailure(QStringLiteral("frmDBConv_DBTableList"), vok::kDbOpenFailed);
  }
}

void frmDBConv::clearTables() {
  ClearFG(list());
  mcollTbl.clear();
  mcollOutTbl.clear();
  EnableMenu();
}

// --- Row commands -------------------------------------------------------------

int frmDBConv::ordinal(int row) const {
  return vok::RowOrdinal(list().rows(), row, mcollTbl, mcollOutTbl);
}

std::optional<QString> frmDBConv::otherWriter(int row, const QString& table) const {
  const QString key = vok::TableNameKey(table, !fileSource());
  for (int other = 0; other < list().rows().Count(); ++other) {
    const int n = other == row ? 0 : ordinal(other);
    if (n && vok::TableNameKey(mcollOutTbl[n - 1].table, !fileSource()) == key)
      return mcollTbl[n - 1].table;
  }
  return std::nullopt;
}

bool frmDBConv::namesSourceTable(const QString& table) const {
  if (fileSource() || mvOutDB != mvDB) return false;
  for (const vok::TableName& source : mcollTbl)
    if (source.table == table && source.database == mvOutDB) return true;
  return false;
}

void frmDBConv::ChangeOutput() {
  vok::BatchFileList& lst = list();
  const int row = lst.CurrentRow();
  const int n = row < 0 ? 0 : ordinal(row);
  if (n == 0) return;
  QInputDialog ask(&main());
  ask.setObjectName(QStringLiteral("InputBox"));
  ask.setWindowTitle(QStringLiteral("更改档名"));
  ask.setLabelText(QStringLiteral("输入新档名:"));
  ask.setTextValue(mcollOutTbl[n - 1].table);
  if (vok::dialogs().execDialog(ask) == QDialog::Accepted) {
    const QString answer = ask.textValue();
    if (!answer.trimmed().isEmpty()) {
      const std::optional<QString> other = otherWriter(row, answer);
      if (namesSourceTable(answer)) {
        Message(vok::ResString(vok::kOutputNamesSource) + answer);
      } else if (other) {
        Message(vok::ResString(vok::kOutputTableUsed) + *other);
      } else {
        mcollOutTbl[n - 1] = {mvOutDB, answer};
        lst.rows().SetOutput(row, mcollOutTbl[n - 1].text());
      }
    }
  }
  lst.SelectRow(row);
}

void frmDBConv::ChangeOutDB(vok::BatchFileList& lst, const QString& pvOutDB) {
  lst.setUpdatesEnabled(false);
  try {
    for (int row = 0; row < lst.rows().Count(); ++row) {
      // The exact name, which may itself hold "."; the cell's text when the
      // row has no names.
      const int n = ordinal(row);
      const QString table = n ? mcollOutTbl[n - 1].table : getTableName(lst.rows().Output(row));
      lst.rows().SetOutput(row, pvOutDB + '.' + table);
    }
  } catch (...) {
    LogError(QStringLiteral("frmDBConv_ChangeOutDB"));
  }
  lst.setUpdatesEnabled(true);
}

void frmDBConv::chooseOutput() {
  if (fileSource()) {
    vok::FileRequest request = DatabaseFileRequest(vok::FileRequest::kSave);
    if (!mvOutDB.isEmpty()) {
      request.folder = QFileInfo(mvOutDB).absolutePath();
      request.fileName = GetFileName(mvOutDB);
    }
    const vok::FileAnswer answer = vok::dialogs().chooseFiles(&main(), request);
    if (answer.ok()) {
      if (!mvDB.isEmpty() && vok::IsSameFileOnDisk(answer.file(), mvDB))
        Message(vok::ResString(vok::kOutputIsInput));
      else
        mvOutDB = answer.file();
    }
    ChangeOutDB(list(), mvOutDB);
  } else {
    if (!mCnt || !mCnt->isOpen()) {
      Message(vok::ResString(vok::kNoDatabaseConnection));
      return;
    }
    if (frmSelectOutDB::ShowSelect(*mCnt, mvOutDB, &main())) ChangeOutDB(list(), mvOutDB);
  }
  if (list().rows().Count() > 0) {
    ResetDoneMarks(list());
    EnableMenu();
  }
}

void frmDBConv::showTable(bool output) {
  const int row = list().CurrentRow();
  const int n = row < 0 ? 0 : ordinal(row);
  if (n == 0) return;
  if (!output) {
    if (!mCnt) vok::Fail(vok::kInvalidCall, QStringLiteral("no source connection"));
    frmTableView::ShowTable(*mCnt, vok::QuoteName(mcollTbl[n - 1].table), &main());
    return;
  }
  const QString outTable = mcollOutTbl[n - 1].table;
  const auto notMadeYet = [&] {
    Message(vok::ResString(vok::kOutputNotMadeYet) + vok::TableName{mvOutDB, outTable}.text());
  };
  vok::DbConnectionPtr out;
  bool opened = false;
  if (fileSource()) {
    if (!QFileInfo(mvOutDB).isFile()) return notMadeYet();
    vok::Failure failure;
    opened = ConnectMDB(mvOutDB, out, &failure, vok::FailureSide::kOutput);
    if (!opened) vok::ShowDbFailure(vok::kDbOpenFailed, failure);
  } else {
    if (!mCnt) vok::Fail(vok::kInvalidCall, QStringLiteral("no source connection"));
    const vok::ConnectionSettings& source = mCnt->settings();
    opened = ConnectSQL(source.dataSource, mvOutDB, source.user, source.password, out);
  }
  if (!opened) return;
  if (!out->userTables().contains(outTable)) return notMadeYet();
  frmTableView::ShowTable(*out, vok::QuoteName(outTable), &main());
}

// --- Running ----------------------------------------------------------------

vok::RunOutcome frmDBConv::runTables() {
  const vok::ConvertOptions options = vok::OptionsOfFlags(bB52GB, bCode, bPhrase, bL2R);
  // An empty list makes nothing and asks nothing.
  if (list().rows().Count() == 0) return {true, 0};
  if (fileSource()) {
    // The run writes into the output file: it must never be the input file.
    if (!mvDB.isEmpty() && vok::IsSameFileOnDisk(mvOutDB, mvDB)) {
      Message(vok::ResString(vok::kOutputIsInput));
      return {};
    }
    vok::OutputFile outputFile = vok::OutputFile::kNew;
    if (QFileInfo::exists(mvOutDB)) {
      gvLastMsg = QStringLiteral("文件已存在, 是否覆写?(") + mvOutDB + ')';
      if (vok::MsgBox(gvLastMsg, vok::MsgButtons::kYesNo, vok::MsgIcon::kQuestion, AppTitle()) !=
          vok::kAnswerYes)
        return {};
      // A database keeps the tables this run does not write, the ones of the
      // rows already done above all; only a file that holds no database is
      // replaced whole.
      if (QFileInfo(mvOutDB).isFile() && vok::MayBeDatabaseFile(mvOutDB)) {
        outputFile = vok::OutputFile::kExisting;
      } else {
        QFile old(mvOutDB);
        if (!old.remove()) {
          vok::LogAndShowDbFailure(QStringLiteral("frmDBConv_RunTables"), vok::kDbRunFailed,
                                   vok::FileFailure(old));
          return {};
        }
      }
    }
    return ExecuteMDBConv(list(), mcollTbl, mcollOutTbl, options, mCnt, mvOutDB, outputFile);
  } else {
    // A row whose output table is a listed source table fails in the run.
    return ExecuteSQLConv(list(), mcollTbl, mcollOutTbl, options, mCnt, mvOutDB);
  }
}

// --- The project's side file --------------------------------------------------

vok::SideFile frmDBConv::SideFileState() const {
  vok::SideFile side;
  side.code = cbCodeConv->currentIndex();
  side.phrase = cbPhraseConv->currentIndex();
  side.dbType = cboDBType->currentIndex();
  if (mCnt && !mCnt->settings().driver.isEmpty())
    side.connection = vok::ConnectionStringOf(mCnt->settings(), false);
  else if (mCnt)
    side.connection = unreadConnection_;
  side.mvDB = mvDB;
  side.mvOutDB = mvOutDB;
  const vok::BatchListModel& rows = list().rows();
  for (int row = 0; row < rows.Count(); ++row) {
    const int n = ordinal(row);
    if (n == 0) continue;
    // The output in the database the run writes, which the output picker may
    // have changed since the listing.
    const vok::TableName output =
        mvOutDB.isEmpty() ? mcollOutTbl[n - 1] : vok::TableName{mvOutDB, mcollOutTbl[n - 1].table};
    side.tables.append({vok::StoredWord(rows, row), mcollTbl[n - 1].text(), output.text()});
  }
  return side;
}

namespace {

void SetPosition(QComboBox* box, std::optional<int> position) {
  if (position && *position >= -1 && *position < box->count()) box->setCurrentIndex(*position);
}

}  // namespace

void frmDBConv::RestoreSideFile(const vok::SideFile& side) {
  SetPosition(cbCodeConv, side.code);
  SetPosition(cbPhraseConv, side.phrase);
  SetPosition(cboDBType, side.dbType);
  ClearFG(list());
  if (!side.tables.isEmpty()) {
    // A connection string this program cannot read stays as it was stored, so
    // that the next save keeps it.
    ConnectADO(side.connection, mCnt);
    unreadConnection_ = side.connection;
    mvDB = side.mvDB;
    mvOutDB = side.mvOutDB;
    QList<vok::TableName> in, out;
    QList<vok::BatchListModel::Job> jobs;
    for (const vok::SideFileTable& table : side.tables) {
      in.append(vok::TableNameFromText(table.input, mvDB));
      // A project saved by an earlier version may name the output database
      // of the listing: the row shows the one the run writes.
      const vok::TableName output = vok::TableNameFromText(table.output, mvOutDB);
      out.append(mvOutDB.isEmpty() ? output : vok::TableName{mvOutDB, output.table});
      jobs.append({table.input, out.last().text(), table.word | MASK_DOCTYPE_TXT,
                   QString::number(in.size())});
    }
    list().rows().Append(jobs);
    vok::ShowStoredMarks(list().rows());
    mcollTbl = std::move(in);
    mcollOutTbl = std::move(out);
    namedWith_ = vok::OptionsOfBoxes(cbCodeConv->currentIndex(), cbPhraseConv->currentIndex());
  }
  EnableMenu();
}
