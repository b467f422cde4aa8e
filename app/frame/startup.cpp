#include "frame/startup.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <memory>

#include "frame/app_state.h"
#include "frame/child_window.h"
#include "frame/dialogs.h"
#include "frame/engine_binding.h"
#include "frame/failure.h"
#include "frame/form_names.h"
#include "frame/frmMain.h"
#include "frame/logs.h"
#include "frame/program_folder.h"
#include "frame/project_commands.h"
#include "frame/shared_pictures.h"
#include "frame/state_files.h"
#include "frame/table_list.h"
#include "frame/user_folders.h"
#include "frame/window_records.h"
#include "resources/resources.h"
#include "resources/string_ids.h"

namespace vok {

namespace {

constexpr int kUserTableLimit = 1000;
constexpr int kFailedExitCode = 1;
constexpr StartupResult kEnded{false, kFailedExitCode};

// Slots 0, 1 and 9 are indispensable; a table missing from another slot only
// fails the conversions that need it. The message of a failed slot 0 or 1
// begins with the table's path.
bool IsRequiredSlot(int slot) { return slot <= 1 || slot == 9; }
bool NamesPathOnFailure(int slot) { return slot <= 1; }

QString ReturnCode(int code) { return QStringLiteral("\nReturn : ") + QString::number(code); }

void Critical(frmMain& main, const QString& text) {
  MsgBox(text, MsgButtons::kOK, MsgIcon::kCritical, main.windowTitle(), &main);
}

QByteArray EnginePath(const QString& path) { return QFile::encodeName(path); }

// Another program running for this user (on the same files) holds the lock;
// other accounts run side by side. The lock lives in the user's state folder,
// or, where no file can be made there, in the runtime folder under a name of
// that folder. Where no lock can be made at all, the program runs.
bool RefuseSecondInstance(frmMain& main) {
  for (const QString& path : {InstanceLockFile(), RuntimeInstanceLock(StateFolder())}) {
    auto lock = std::make_unique<QLockFile>(path);
    lock->setStaleLockTime(0);
    if (lock->tryLock(0)) {
      main.KeepInstanceLock(std::move(lock));
      return false;
    }
    if (lock->error() == QLockFile::LockFailedError) {
      Critical(main, ResString(kAlreadyRunning));
      return true;
    }
  }
  return false;
}

// The result of creating the environment is that of loading the master phrase
// table, without which the environment still works; it is kept for the warning.
bool CreateEngine(frmMain& main, int& masterResult) {
  masterResult = VokC::_VokCreateEnv(&ghEnv);
  const int rc = VokC::_VokCreateStmt(ghEnv, &ghStmt, kUserTableLimit);
  if (rc == VOK_OK) return true;
  Critical(main, ResString(kNoStatement) + ReturnCode(rc));
  return false;
}

// The engine reads the master phrase table beside its own file, the link
// resolved. Without it every conversion silently loses the phrase rules, so
// the user is told, and the program goes on.
void WarnOfMissingMasterTable(frmMain& main, int masterResult) {
  if (masterResult == VOK_OK || !ghEnv) return;
  const QString library = QFileInfo(EngineLibrary::instance().path()).canonicalFilePath();
  const QString master =
      FileInFolder(QFileInfo(library).absolutePath(), QString::fromLatin1(kMasterTableFile));
  MsgBox(ResString(kNoMasterTable) + master + ReturnCode(masterResult), MsgButtons::kOK,
         MsgIcon::kExclamation, main.windowTitle(), &main);
}

bool LoadCharTables(frmMain& main) {
  for (int slot = 0; slot < static_cast<int>(kCharTableFiles.size()); ++slot) {
    const QString path = ProgramFile(QString::fromLatin1(kCharTableFiles[slot]));
    const int rc = VokC::_VokLoadCCT(ghEnv, slot, EnginePath(path).constData(), 0, 0);
    if (rc == VOK_OK || !IsRequiredSlot(slot)) continue;
    const QString where = NamesPathOnFailure(slot) ? path + QLatin1Char(' ') : QString();
    Critical(main, where + ResString(kNotValidFile) + ReturnCode(rc));
    return false;
  }
  return true;
}

// Keeps the list under another name; the line that says where, or "".
QString KeptListLine(const QString& list) {
  const QString kept = KeepRefusedTableList(list);
  return kept.isEmpty() ? QString() : QLatin1Char('\n') + ResString(kListKeptAs) + kept;
}

// The engine loads what it can of a list and skips the rest without a word:
// the tables it skipped are named, and the list is kept before a save of the
// phrase-table manager leaves them out of it.
void ReportTablesNotLoaded(frmMain& main, const QString& list) {
  const QList<QByteArray> failed = TablesNotLoaded(ListedTablePaths(list), ghStmt);
  if (failed.isEmpty()) return;
  QString text = ResString(kSomeTablesLost);
  for (const QByteArray& path : failed) text += QLatin1Char('\n') + QFile::decodeName(path);
  Critical(main, text + KeptListLine(list));
}

// Fills the table arrays from the list. A list that is there but refused is
// kept under another name first: the phrase-table manager saves the list on
// every switch, and would otherwise replace it with an empty one.
void LoadTableList(frmMain& main) {
  glPCTHandle.resize(2);
  glPCTStatus.resize(2);
  glPCTNum = 0;
  const QString path = TableListFile();
  // The engine would wait on a FIFO there for good; a link there is refused
  // like at every file of the user's folders that the program writes.
  if (const auto refused = NotRegularAt(path)) {
    LogError(QStringLiteral("LoadTableList"), *refused);
    Critical(main, ResString(kSomeTablesLost) + QLatin1Char('\n') + refused->text);
    return;
  }
  PrepareTableList();
  const int rc = VokC::_VokLoadLST(ghStmt, EnginePath(path).constData());
  if (rc == VOK_OK) {
    VokC::_VokGetPCTNum(ghStmt, &glPCTNum);
    glPCTHandle.resize(glPCTNum + 2);
    glPCTStatus.resize(glPCTNum + 2);
    for (int i = 0; i < glPCTNum; ++i) VokC::_VokGetPCT(ghStmt, i, &glPCTHandle[i]);
    ReportTablesNotLoaded(main, path);
    return;
  }
  QString text = ResString(kSomeTablesLost) + ReturnCode(rc);
  if (QFileInfo::exists(path)) text += KeptListLine(path);
  Critical(main, text);
}

void OpenDefaultProject(frmMain& main) {
  main.dlgPrjFile.filter = QString::fromUtf8(kProjectFilter);
  main.dlgPrjFile.folder = StateFolder();
  main.dlgPrjFile.defaultSuffix = QStringLiteral("qmj");

  gvPrjFile() = DefaultProjectFile();
  main.ShowProjectCaption();
  if (QFileInfo::exists(gvPrjFile())) main.features().PrjFileShow(gvPrjFile(), nullptr);
}

// Files an earlier version kept in the program folder are taken over first; a
// folder of the user's that cannot be written is named, and the program runs
// on without what it would keep there.
void PrepareUserFolders(frmMain& main) {
  PickUpProgramFolderFiles();
  const QStringList unwritable = UnwritableUserFolders();
  if (unwritable.isEmpty()) return;
  MsgBox(ResString(kUserFolderUnwritable) + unwritable.join(QLatin1Char('\n')), MsgButtons::kOK,
         MsgIcon::kExclamation, main.windowTitle(), &main);
}

StartupResult RunStartup(frmMain& main) {
  if (RefuseSecondInstance(main)) return kEnded;
  PrepareUserFolders(main);
  InitMain();
  main.features().InitUtility();
  SetAppTitle(ResString(kAppTitle));

  main.SetActiveForm(main.Child(QString::fromLatin1(kFrmOnlineConv)));
  main.PressButton(QStringLiteral("OnlineConv"));
  main.show();
  QDir::setCurrent(DataFolder());

  int masterResult = VOK_OK;
  if (!CreateEngine(main, masterResult) || !LoadCharTables(main)) return kEnded;
  WarnOfMissingMasterTable(main, masterResult);
  LoadSharedPictures();
  main.Form(QString::fromLatin1(kFrmOutputSetting));
  LoadTableList(main);
  OpenDefaultProject(main);

  if (ChildWindow* instant = main.ActiveForm()) {
    instant->ShowMenu();
    instant->show();
  }
  if (ChildWindow* manager = main.Child(QString::fromLatin1(kFrmPhraseMgr))) {
    main.PressButton(QStringLiteral("PhraseMgr"));
    main.SwitchForm(manager);
  }
  // What start-up shows is the project as it stands: closing at once asks nothing.
  NoteProjectUnchanged(main);
  main.StartTick();
  return {true, 0};
}

}  // namespace

QString RuntimeInstanceLock(const QString& programFolder) {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (folder.isEmpty()) folder = QDir::tempPath();
  const QByteArray key =
      QCryptographicHash::hash(QFile::encodeName(programFolder), QCryptographicHash::Sha1).toHex();
  return FileInFolder(folder, QStringLiteral("vokapp-") + QString::fromLatin1(key.left(16)) +
                                  QStringLiteral(".lock"));
}

QString KeepRefusedTableList(const QString& path) {
  QString kept = path + QStringLiteral(".bak");
  for (int n = 2; QFileInfo::exists(kept); ++n)
    kept = path + QStringLiteral(".bak.") + QString::number(n);
  return QFile::copy(path, kept) ? kept : QString();
}

StartupResult Startup(frmMain& main) {
  try {
    return RunStartup(main);
  } catch (...) {
    // The engine library or one of its exports is missing: nothing can run.
    Critical(main, CurrentFailure().text);
    return kEnded;
  }
}

bool Shutdown(frmMain& main) {
  if (gvPrjFile().isEmpty()) return true;

  auto* instant = dynamic_cast<UnsavedText*>(main.LoadedForm(QString::fromLatin1(kFrmOnlineConv)));
  if (instant && instant->bFileChanged()) {
    const int answer = MsgBox(ResString(kInstantSaveQuestion), MsgButtons::kYesNoCancel,
                              MsgIcon::kQuestion, ResString(kInstantTitle), &main);
    if (answer == kAnswerCancel) return false;
    if (answer == kAnswerYes && !instant->SaveToFile()) return false;
  }
  // A project save that failed has been reported; the program stays open so
  // that the work it was to keep is not lost.
  if (!AskSaveProject(main)) return false;
  if (instant) instant->SetFileChanged(false);

  try {
    main.CallExitHooks();
  } catch (...) {
    LogError(QStringLiteral("Form_Unload"));
  }
  for (const char* name : kUnloadOrder) {
    try {
      main.UnloadForm(QString::fromLatin1(name));
    } catch (...) {
    }
  }
  WriteLog(QStringLiteral("    ---") + AppTitle() + QStringLiteral(" Ended.") +
           QStringLiteral("---    "));
  return true;
}

}  // namespace vok
