/*
 * Carries the state of the program's windows into a project file and back. Saving gathers the
 * loaded windows into a Project, writes the database side file, then the project that names it.
 * Opening reads and parses the project and its side files first, then applies options, folders,
 * database, tables and file lists in that order. ProjectState builds a similar Project, without
 * the save's clean-up of the lists, for comparison. Helpers report failure by throwing through
 * Fail, and PrjFileSave and PrjFileShow turn that into a logged false.
 */
#include "program/project_windows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <memory>

#include "batch/batch_file_list.h"
#include "batch/batch_window.h"
#include "batch/dlgHtmlSelect.h"
#include "batch/frmOutputSetting.h"
#include "batch/output_settings.h"
#include "batch/project_file.h"
#include "batch/project_lists.h"
#include "batch/row_flags.h"
#include "batch/side_file.h"
#include "dbconv/connect.h"
#include "dbconv/frmDBConv.h"
#include "fileconv/file_windows.h"
#include "frame/app_state.h"
#include "frame/dialogs.h"
#include "frame/failure.h"
#include "frame/form_names.h"
#include "frame/frmMain.h"
#include "frame/logs.h"
#include "frame/state_files.h"
#include "phrase/frmPhraseMgr.h"
#include "phrase/pct_list.h"
#include "resources/resources.h"
#include "resources/string_ids.h"

namespace vok {

namespace {

// The LL suffix makes the product 64-bit; the limit is 536870912 bytes.
constexpr qint64 kMaxProjectFile = 512LL * 1024 * 1024;

// The windows with a file list, in the order of the project file. A window
// takes part in a project while it is loaded.
struct ListWindow {
  const char* name;
};
// The index into this table is also the index into Project::windows, and kProjectSpec is compared
// with it, so the order must not change.
const ListWindow kListWindows[kProjectWindowCount] = {
    {kFrmDocConv}, {kFrmXlsConv}, {kFrmPptConv}, {kFrmHtmlConv}, {kFrmSpecConv},
};

// Gives null when the window is not loaded or is of another class, so saving and comparing can
// skip it without creating it.
template <class Window>
Window* Loaded(frmMain& main, const char* name) {
  return qobject_cast<Window*>(main.LoadedForm(QString::fromLatin1(name)));
}

// Used on opening for windows that must exist to receive the project's state. The cast can still
// give null, so callers check the result.
template <class Window>
Window* Load(frmMain& main, const char* name) {
  return qobject_cast<Window*>(main.Form(QString::fromLatin1(name)));
}

// The order is part of the saved data: saving appends positions in this order and opening reads
// them back by the same index. A frmSpecConv window has three boxes, the others two.
QList<QComboBox*> BoxesOf(BatchWindow& window) {
  if (auto* specConv = qobject_cast<frmSpecConv*>(&window))
    return {specConv->cbInput, specConv->cbOutput, specConv->cbPhraseConv};
  return {window.cbCodeConv, window.cbPhraseConv};
}

// Sets a box's position when the box has it; the code boxes refill their
// phrase boxes as they change, so the boxes are set in order.
void SetPosition(QComboBox* box, int position) {
  // Position -1 is accepted and clears the selection. A position past the end, such as 7 in a box
  // of 5 items, leaves the box as it is.
  if (box && position >= -1 && position < box->count()) box->setCurrentIndex(position);
}

int PositionOf(const QComboBox* box) { return box ? box->currentIndex() : -1; }

// A message of the load: shown, or logged while a scheduled run lasts.
void Tell(frmMain& main, const QString& text, MsgIcon icon, int failure) {
  gvLastMsg = text;
  // A message box would wait for an answer and hold up a scheduled run.
  if (gbSchedRun) {
    LogErrorQuiet(QStringLiteral("PrjFileShow"), MakeFailure(failure, text));
    return;
  }
  MsgBox(text, MsgButtons::kOK, icon, AppTitle(), &main);
}

// ---- saving --------------------------------------------------------------------

void GatherWindows(frmMain& main, Project& project) {
  for (int w = 0; w < kProjectWindowCount; ++w) {
    auto* window = Loaded<BatchWindow>(main, kListWindows[w].name);
    // A window that is not loaded keeps the default ProjectWindow, with its loaded flag unset by
    // this function.
    if (!window) continue;
    ProjectWindow& saved = project.windows[w];
    saved.loaded = true;
    saved.rows = PrjLstSave(window->list().rows());
    for (const QComboBox* box : BoxesOf(*window)) saved.boxes << PositionOf(box);
  }
  auto* folders = Loaded<frmPathConv>(main, kFrmPathConv);
  if (folders) {
    project.folders = {true, PositionOf(folders->cbCodeConv), PositionOf(folders->cbPhraseConv),
                       folders->chkConvMSOFiles && folders->chkConvMSOFiles->isChecked() ? 1 : 0,
                       PrjLstDirSave(folders->list().rows())};
  }
}

void GatherTables(frmMain& main, Project& project) {
  auto* manager = Loaded<frmPhraseMgr>(main, kFrmPhraseMgr);
  if (!manager) return;
  const PctListModel& tables = manager->tables();
  for (int r = 0; r < tables.rowCount(); ++r) {
    // The selection bit is kept twice, inside the row word and as a flag of its own; ShowTables
    // reads the flag to find the current table.
    project.tables.append(
        {tables.Path(r), (tables.RowWord(r) & MASK_PCT_SELECT) != 0, tables.RowWord(r)});
  }
}

// Writes the database window's side file of the project (deleting nothing
// until the new file is whole); throws when it cannot.
void PrjLstDBSave(frmDBConv& db, const QString& sidePath, const QString& projectPath) {
  SideFile side = db.SideFileState();
  side.projectFile = projectPath;
  QString reason;
  if (!WriteSideFile(sidePath, side, &reason))
    Fail(kPathFileAccess, sidePath + QStringLiteral(": ") + reason);
}

void WriteWhole(const QString& path, const QByteArray& bytes) {
  // Turns a returned failure into an exception, so that PrjFileSave ends in its handler and
  // returns false.
  if (const auto failure = ReplaceStateFile(path, bytes)) Fail(*failure);
}

// ---- comparing -----------------------------------------------------------------

bool AsLoaded(const QList<int>& boxes) {
  // True for an empty list too. A box with no selection, at -1, does not count as being as loaded.
  return std::all_of(boxes.begin(), boxes.end(), [](int position) { return position == 0; });
}

// The rows as they stand: what a save would keep of them, without reading the disk.
QList<ProjectFileRow> StandingRows(const BatchListModel& list) {
  QList<ProjectFileRow> rows;
  // Two fields of each row stay empty, so differences in them do not show in the comparison.
  for (int r = 0; r < list.Count(); ++r)
    rows.append(
        {list.Input(r), {}, {}, TypeWordOf(list.RowWord(r)), list.Output(r), StoredWord(list, r)});
  return rows;
}

void StandingWindows(frmMain& main, Project& project) {
  for (int w = 0; w < kProjectWindowCount; ++w) {
    auto* window = Loaded<BatchWindow>(main, kListWindows[w].name);
    if (!window) continue;
    ProjectWindow standing{true, {}, StandingRows(window->list().rows())};
    for (const QComboBox* box : BoxesOf(*window)) standing.boxes << PositionOf(box);
    // With no rows and boxes at 0 and 0 the window is left out, as if never opened; boxes at 0 and
    // 2 are enough to record it.
    if (!standing.rows.isEmpty() || !AsLoaded(standing.boxes)) project.windows[w] = standing;
  }
  auto* folders = Loaded<frmPathConv>(main, kFrmPathConv);
  if (folders) {
    ProjectFolders standing{
        true, PositionOf(folders->cbCodeConv), PositionOf(folders->cbPhraseConv),
        folders->chkConvMSOFiles && folders->chkConvMSOFiles->isChecked() ? 1 : 0,
        PrjLstDirSave(folders->list().rows())};
    if (!standing.rows.isEmpty() || standing.office != 0 ||
        !AsLoaded({standing.code, standing.phrase}))
      project.folders = standing;
  }
}

QByteArray StandingDatabase(frmMain& main) {
  auto* db = Loaded<frmDBConv>(main, kFrmDBConv);
  if (!db) return {};
  SideFile side = db->SideFileState();
  // The three zeros are real values: an optional without a value is not equal to one holding 0, so
  // such a state counts as changed.
  const SideFile asLoaded{{}, 0, 0, 0, {}, {}, {}, {}};
  if (side == asLoaded) return {};
  QByteArray state;
  QDataStream out(&state, QIODevice::WriteOnly);
  // Writing -1 for a missing value keeps it distinct from position 0.
  out << side.code.value_or(-1) << side.phrase.value_or(-1) << side.dbType.value_or(-1)
      << side.connection << side.mvDB << side.mvOutDB;
  for (const SideFileTable& table : side.tables) out << table.word << table.input << table.output;
  return state;
}

// ---- opening -------------------------------------------------------------------

std::optional<Project> ReadProject(frmMain& main, const QString& path, QString& refusal) {
  const QFileInfo info(path);
  if (!info.isFile()) Fail(kFileNotFound, path);
  if (info.size() > kMaxProjectFile) Fail(kPathFileAccess, path);
  // A project the user names may be a link; a FIFO or a device is refused at once.
  Failure failure;
  // The limit is passed to the read as well, since the file can grow after its size was checked.
  const auto bytes = ReadRegularFile(path, &failure, LastName::kFollow, kMaxProjectFile);
  if (!bytes) Fail(failure);
  QString reason;
  std::optional<Project> project = ParseProject(*bytes, &reason);
  // A format error is told here and handed back through refusal instead of thrown, so the handler
  // in PrjFileShow does not report it a second time.
  if (!project) {
    refusal = ResString(kProjectFormatError) + path + QStringLiteral(" (") + reason + ')';
    Tell(main, refusal, MsgIcon::kCritical, kBadFileFormat);
  }
  return project;
}

// The side files the project names, read before anything changes; those
// that cannot be read are reported and left out. A side file no longer where
// the project says, but of its name beside the project (a project moved with
// its side file), is read there.
QList<SideFile> ReadSideFiles(frmMain& main, const QString& projectPath, const QStringList& paths) {
  QList<SideFile> sides;
  for (QString path : paths) {
    const QString beside = SideFilePath(projectPath);
    // The name must match the one derived from the project's present path, so a side file is not
    // picked up here once the project itself has been renamed.
    if (!QFileInfo::exists(path) && QFileInfo(path).fileName() == QFileInfo(beside).fileName() &&
        QFileInfo::exists(beside))
      path = beside;
    QString reason;
    if (std::optional<SideFile> side = ReadSideFile(path, &reason)) {
      sides << *side;
    } else if (QFileInfo(path).isFile()) {
      Tell(main, ResString(kProjectFormatError) + path + QStringLiteral(" (") + reason + ')',
           MsgIcon::kCritical, kBadFileFormat);
    } else {
      LogErrorQuiet(QStringLiteral("Utility_PrjLstDBShow"), MakeFailure(kFileNotFound, path));
    }
  }
  return sides;
}

void ShowWindowOptions(frmMain& main, const Project& project) {
  frmOutputSetting::Instance().RestoreSettings(project.outputToFolder, project.outputFolder);
  gbOutputSettingOK() = true;
  for (int w = 0; w < kProjectWindowCount; ++w) {
    const ProjectWindow& saved = project.windows[w];
    // A window the project does not name keeps its box positions; only its list is dealt with
    // later, in ShowLists.
    if (!saved.loaded) continue;
    auto* window = Load<BatchWindow>(main, kListWindows[w].name);
    if (!window) continue;
    const QList<QComboBox*> boxes = BoxesOf(*window);
    // A position missing from the project counts as -1, so that box loses its selection.
    for (int b = 0; b < boxes.size(); ++b) SetPosition(boxes[b], saved.boxes.value(b, -1));
  }
  dlgHtmlSelect::Instance().ApplyExtText(project.htmlExtensions);
}

void ShowFolders(frmMain& main, const Project& project) {
  const ProjectFolders& saved = project.folders;
  // When the project does not name the folder window, it is not created; if it is already open,
  // its boxes stay and only its rows are replaced.
  auto* folders = saved.loaded ? Load<frmPathConv>(main, kFrmPathConv)
                               : Loaded<frmPathConv>(main, kFrmPathConv);
  if (!folders) return;
  if (saved.loaded) {
    SetPosition(folders->cbCodeConv, saved.code);
    SetPosition(folders->cbPhraseConv, saved.phrase);
    if (folders->chkConvMSOFiles) folders->chkConvMSOFiles->setChecked(saved.office != 0);
  }
  PrjLstDirShow(folders->list().rows(), saved.rows);
}

// Shows a side file, read whole beforehand (ReadSideFiles), in the database window.
void PrjLstDBShow(frmDBConv& db, const SideFile& side) { db.RestoreSideFile(side); }

void ShowDatabase(frmMain& main, const QList<SideFile>& sides, bool named) {
  auto* db = named ? Load<frmDBConv>(main, kFrmDBConv) : Loaded<frmDBConv>(main, kFrmDBConv);
  if (!db) return;
  if (sides.isEmpty()) {
    // Only a project that names no side file clears the list. If one was named but none could be
    // read, the window keeps its contents.
    if (!named) db->list().rows().Clear();
    return;
  }
  for (const SideFile& side : sides) PrjLstDBShow(*db, side);
}

void ShowTables(frmMain& main, const Project& project) {
  auto* manager = Load<frmPhraseMgr>(main, kFrmPhraseMgr);
  QString current;
  for (const ProjectTableRow& table : project.tables) {
    if (!QFileInfo::exists(table.path)) {
      Tell(main, ResString(kSomeTablesLost) + QStringLiteral(":") + table.path, MsgIcon::kQuestion,
           kFileNotFound);
      continue;
    }
    // Should several existing tables carry the flag, the last one wins.
    if (table.current) current = table.path;
  }
  if (!manager || current.isEmpty()) return;
  const int row = manager->tables().RowOfPath(current);
  // A table that exists on disk but is not in the manager's list leaves the current table alone.
  if (row >= 0) manager->MakeTableCurrent(row);
}

void ShowLists(frmMain& main, const Project& project) {
  for (int w = 0; w < kProjectWindowCount; ++w) {
    const ProjectWindow& saved = project.windows[w];
    // All windows but the kProjectSpec one are loaded even when the project does not name them;
    // that one is filled only if named or already open.
    const bool alwaysLoaded = w != kProjectSpec;
    auto* window = saved.loaded || alwaysLoaded ? Load<BatchWindow>(main, kListWindows[w].name)
                                                : Loaded<BatchWindow>(main, kListWindows[w].name);
    if (window) PrjLstShow(window->list().rows(), saved.rows);
  }
}

}  // namespace

}  // namespace vok

bool PrjFileSave(const QString& path) {
  using namespace vok;
  // With no path there is nothing to write and the save counts as done, whereas PrjFileShow
  // returns false for an empty path and leaves refusal untouched.
  if (path.isEmpty()) return true;
  try {
    frmMain* main = frmMain::Instance();
    if (!main) Fail(kInvalidCall, QStringLiteral("no main window"));
    Project project;
    const frmOutputSetting& settings = frmOutputSetting::Instance();
    project.outputToFolder = settings.FolderChosen();
    project.outputFolder = settings.FolderText();
    project.htmlExtensions = dlgHtmlSelect::Instance().ExtText();
    GatherWindows(*main, project);
    GatherTables(*main, project);
    auto* db = Loaded<frmDBConv>(*main, kFrmDBConv);
    if (db) {
      const QString sidePath = SideFilePath(path);
      PrjLstDBSave(*db, sidePath, path);
      project.sideFiles << sidePath;
    }
    QString reason;
    const std::optional<QByteArray> text = WriteProject(project, &reason);
    // WriteProject gives no text when a value cannot be kept in the format; this check comes
    // before the project file is touched.
    if (!text) Fail(kBadFileName, reason);
    WriteWhole(path, *text);
    return true;
  } catch (...) {
    LogError(QStringLiteral("PrjFileSave"));
    return false;
  }
}

bool PrjFileShow(const QString& path, QString* refusal) {
  using namespace vok;
  if (path.isEmpty()) return false;
  try {
    frmMain* main = frmMain::Instance();
    if (!main) Fail(kInvalidCall, QStringLiteral("no main window"));
    QString reason;
    const std::optional<Project> project = ReadProject(*main, path, reason);
    if (!project) {
      if (refusal) *refusal = reason;
      return false;
    }
    const QList<SideFile> sides = ReadSideFiles(*main, path, project->sideFiles);
    ShowWindowOptions(*main, *project);
    ShowFolders(*main, *project);
    // The last argument separates a project that names no side file from one whose side files
    // could not be read; sides is empty in both cases.
    ShowDatabase(*main, sides, !project->sideFiles.isEmpty());
    ShowTables(*main, *project);
    ShowLists(*main, *project);
    return true;
  } catch (...) {
    // CurrentFailure is called inside the handler, while the exception is still the current one.
    if (refusal) *refusal = CurrentFailure().text;
    LogError(QStringLiteral("PrjFileShow"));
    return false;
  }
}

// Without a main window the result is empty. Otherwise two results are equal when the project text
// and the database state both match.
QByteArray ProjectState() {
  using namespace vok;
  frmMain* main = frmMain::Instance();
  if (!main) return {};
  Project project;
  const frmOutputSetting& settings = frmOutputSetting::Instance();
  project.outputToFolder = settings.FolderChosen();
  project.outputFolder = settings.FolderText();
  project.htmlExtensions = dlgHtmlSelect::Instance().ExtText();
  StandingWindows(*main, project);
  GatherTables(*main, project);
  // A text no record can keep still differs from every other state.
  QString reason;
  const std::optional<QByteArray> text = WriteProject(project, &reason);
  // The zero byte marks where the project text ends, so text moving from one part to the other
  // cannot give the same value. A database window that is closed or as loaded adds nothing after
  // it.
  return (text ? *text : reason.toUtf8()) + '\0' + StandingDatabase(*main);
}
