#include "frame/project_commands.h"

#include <QFileInfo>

#include "frame/app_state.h"
#include "frame/child_window.h"
#include "frame/dialogs.h"
#include "frame/frmMain.h"
#include "resources/resources.h"
#include "resources/string_ids.h"

QString& gvPrjFile() { return vok::TheSession().prjFile; }

namespace vok {

namespace {

// The project dialog as set up at start-up, with its title and an empty name.
QString ChooseProjectFile(frmMain& main, FileRequest::Mode mode, StringId title) {
  FileRequest request = main.dlgPrjFile;
  request.mode = mode;
  request.title = ResString(title);
  request.fileName.clear();
  return dialogs().chooseFiles(&main, request).file();
}

// The dialog never asks by itself; this is the one question before a file is replaced.
bool OverwriteAllowed(frmMain& main, const QString& path) {
  if (!QFileInfo::exists(path)) return true;
  const QString text = ResString(kOverwriteQuestion) + QStringLiteral(" - ") + path;
  return MsgBox(text, MsgButtons::kYesNo, MsgIcon::kQuestion, AppTitle(), &main) == kAnswerYes;
}

void UseProject(frmMain& main, const QString& path) {
  gvPrjFile() = path;
  main.ShowProjectCaption();
}

}  // namespace

void NoteProjectUnchanged(frmMain& main) {
  main.savedProjectState = main.features().ProjectState();
}

bool ProjectChanged(const frmMain& main) {
  const std::optional<QByteArray> state = main.features().ProjectState();
  return !state || !main.savedProjectState || *main.savedProjectState != *state;
}

bool SaveProject(frmMain& main, const QString& path) {
  if (main.features().PrjFileSave(path)) {
    NoteProjectUnchanged(main);
    return true;
  }
  gvLastMsg = ResString(kProjectSaveFailed) + path;
  MsgBox(gvLastMsg, MsgButtons::kOK, MsgIcon::kCritical, AppTitle(), &main);
  return false;
}

bool AskSaveProject(frmMain& main) {
  if (!ProjectChanged(main)) return true;
  gvLastMsg = ResString(kProjectSaveQuestion) + gvPrjFile() + QStringLiteral("?");
  if (MsgBox(gvLastMsg, MsgButtons::kYesNo, MsgIcon::kQuestion, AppTitle(), &main) != kAnswerYes)
    return true;
  return SaveProject(main, gvPrjFile());
}

// A save that failed ends the command: the working state it was to keep is still there.
void NewProject(frmMain& main) {
  if (!AskSaveProject(main)) return;
  const QString path = ChooseProjectFile(main, FileRequest::kSave, kNewProjectTitle);
  if (path.isEmpty() || !OverwriteAllowed(main, path)) return;
  main.features().ClearProjectLists();
  UseProject(main, path);
  NoteProjectUnchanged(main);
}

void OpenProject(frmMain& main) {
  if (!AskSaveProject(main)) return;
  const QString path = ChooseProjectFile(main, FileRequest::kOpen, kOpenProjectTitle);
  if (path.isEmpty()) return;
  // A project that does not open leaves the current one current, so that the
  // next save does not go to the refused file.
  if (!main.features().PrjFileShow(path, nullptr)) return;
  UseProject(main, path);
  NoteProjectUnchanged(main);
  if (ChildWindow* active = main.ActiveForm()) active->ShowMenu();
}

void SaveProjectAs(frmMain& main) {
  const QString path = ChooseProjectFile(main, FileRequest::kSave, kNewProjectTitle);
  if (path.isEmpty() || !OverwriteAllowed(main, path)) return;
  UseProject(main, path);
  SaveProject(main, path);
}

}  // namespace vok
