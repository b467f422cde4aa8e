#include "dbconv/frmDBConv.h"

#include <QAction>
#include <QComboBox>

#include "batch/batch_file_list.h"
#include "batch/utility.h"
#include "frame/dialogs.h"
#include "frame/frmMain.h"
#include "frame/logs.h"
#include "frame/wait_cursor.h"
#include "resources/resources.h"
#include "resources/string_ids.h"

namespace {

const vok::ToolbarDesign kDbToolbar = [] {
  vok::ToolbarDesign buttons = vok::kBatchToolbar;
  buttons[0].tip = "添加数据库文件";
  buttons[4].tip = "输出数据库设置";
  buttons[5].tip = "输出信息表名称设置";
  buttons[7].tip = "检视输入信息表";
  buttons[8].tip = "检视输出信息表";
  return buttons;
}();

const vok::BatchWindowDesign kDbDesign{"frmDBConv",
                                       "lstTables",
                                       "tbSQL",
                                       "IDM_WINDOW_DBCONVERT",
                                       vok::StringId{},
                                       vok::BatchListModel::Kind::kTables,
                                       {800, 800, 5000, 5000, 1},
                                       nullptr,
                                       kDbToolbar};

QHash<QString, frmDBConv::Command>& Commands() {
  static QHash<QString, frmDBConv::Command> commands;
  return commands;
}

}  // namespace

void frmDBConv::InstallCommands(QHash<QString, Command> commands) {
  Commands() = std::move(commands);
}

frmDBConv::frmDBConv(frmMain& main) : BatchWindow(main, kDbDesign) {
  Load();
  gbDBConvLoaded = true;
}

void frmDBConv::BuildBoxes() {
  BatchWindow::BuildBoxes();
  cboDBType = AddBox("cboDBType", 1995, {vok::kAccessConvTitle, vok::kSqlConvTitle});
  cboDBType->setCurrentIndex(0);
  connect(cboDBType, &QComboBox::currentIndexChanged, this,
          [this] { ShowStatus(cboDBType->currentText()); });
}

bool frmDBConv::FileSource() const {
  return cboDBType->currentText() == vok::ResString(vok::kAccessConvTitle);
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
  SetItemsEnabled({"IDM_EDIT_DIRSETTING"}, false);
}

bool frmDBConv::RunInstalled(const QString& name, const QString& argument) {
  const auto command = Commands().constFind(name);
  if (command == Commands().constEnd()) return false;
  (*command)(*this, argument);
  return true;
}

void frmDBConv::MenuProc(const QString& name) {
  if (name == QLatin1String("IDM_EDIT_TYPE") || name == QLatin1String("IDM_OPTION_FONTMAP") ||
      name == QLatin1String("IDM_VIEW_LISTALL") || name == QLatin1String("IDM_VIEW_LISTNEW"))
    return;
  try {
    if (RunInstalled(name)) {
      EnableMenu();
      return;
    }
    if (name == QLatin1String("IDM_EDIT_DIRSETTING") || name == QLatin1String("IDM_VIEW_INFILE") ||
        name == QLatin1String("IDM_VIEW_OUTFILE") || name == QLatin1String("IDM_OPTION_SETTING") ||
        name == QLatin1String("IDM_FILE_OPEN"))
      return;  // nothing to do until the database conversion installs it
    BatchWindow::MenuProc(name);
  } catch (...) {
    LogError(QStringLiteral("frmDBConv_MenuProc"));
  }
}

void frmDBConv::AddDropped(const QStringList& paths) {
  if (paths.size() > 1) {
    vok::MsgBox(QStringLiteral("只能选择一个MDB档作转换"));
    return;
  }
  if (!FileSource()) {
    vok::MsgBox(QStringLiteral("不是MDB转换选项"));
    return;
  }
  RunInstalled(QStringLiteral("DROP"), paths.value(0));
}
