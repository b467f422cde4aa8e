/*
 * Keeps a Traditional and a Simplified text pane in step: a change in either is converted and
 * written into the other, with bSettingPane_ stopping the echo. Commands arrive by name in
 * MenuProc, which runs the matching method, logs a failure and refreshes the command states; drops
 * and the Traditional pane's own pastes come in by signal or callback instead. strCurPane_, set by
 * focus, picks the pane for commands such as cut, copy and save. strUndo_ holds one earlier
 * Traditional text as a second undo beside the panes' own, and bFileChanged_ decides whether
 * AskToSaveChanges puts its question.
 */
#include "textconv/frmOnlineConv.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

#include "frame/app_state.h"
#include "frame/code_page.h"
#include "frame/dialogs.h"
#include "frame/form_names.h"
#include "frame/frmMain.h"
#include "frame/logs.h"
#include "frame/text_encoding.h"
#include "frame/wait_cursor.h"
#include "resources/resources.h"
#include "resources/string_ids.h"
#include "textconv/conv_pane.h"
#include "textconv/dlgFileType.h"
#include "textconv/dlgReplaceText.h"
#include "textconv/dlgSearchText.h"
#include "textconv/pane_conversions.h"
#include "textconv/text_files.h"

namespace {

constexpr double kPanePointSize = 11.25;
constexpr int kSplitterBarWidth = 3;

// The toolbar in order; a button without a key is a separator. Each rewrite
// button's tooltip is the menu caption of the other rewrite, as users know it.
struct ToolButton {
  const char* key;
  const char* tooltip;
  // The name sent to MenuProc, the same one the menu item goes by.
  const char* command;
};
constexpr ToolButton kToolButtons[] = {
    {"OPEN", "添加文件", "IDM_FILE_OPEN"},
    {"SAVEAS", "另存为", "IDM_FILE_SAVEAS"},
    {},
    {"CUT", "剪下", "IDM_EDIT_CUT"},
    {"COPY", "复制", "IDM_EDIT_COPY"},
    {"PASTE", "贴上", "IDM_EDIT_PASTE"},
    {},
    {"UNDO", "还原", "IDM_EDIT_UNDO"},
    {},
    {"SELECTALL", "全选", "IDM_EDIT_SELECTALL"},
    {"DELETEALL", "全部清除", "IDM_EDIT_DELETEALL"},
    {},
    {"SEARCH", "搜寻/替换", "IDM_EDIT_SEARCH"},
    {},
    {"REVERSECONVERT", "繁体用词最佳化", "IDM_FILE_R2L"},
    {"PHRASECONVERT", "简体用词最佳化", "IDM_FILE_L2R"},
};

// The main window's items as this window wants them.
constexpr const char* kShownItems[] = {
    "IDM_FILE_OPEN",        "IDM_FILE_SAVEAS",     "IDM_FILE_SEPERATOR",  "IDM_FILE_NEWPRJ",
    "IDM_FILE_OPENPRJ",     "IDM_FILE_SAVEPRJ",    "IDM_FILE_SAVEASPRJ",  "IDM_FILE_SEPERATOR_3",
    "IDM_FILE_L2R",         "IDM_FILE_R2L",        "IDM_FEIL_SEPERATOR2", "IDM_FILE_EXIT",
    "IDM_EDIT_UNDO",        "IDM_EDIT_SEPERATOR",  "IDM_EDIT_CUT",        "IDM_EDIT_COPY",
    "IDM_EDIT_COPYUNICODE", "IDM_EDIT_PASTE",      "IDM_EDIT_DELETE",     "IDM_EDIT_SELECTALL",
    "IDM_EDIT_DELETEALL",   "IDM_EDIT_SEPERATOR2", "IDM_EDIT_SEARCH",     "IDM_EDIT_REPLACE",
};
constexpr const char* kHiddenItems[] = {
    "IDM_FILE_NEWPCT",     "IDM_FILE_SAVEPCT",  "IDM_FILE_SEPERATOR_2",
    "IDM_FILE_ITEMINSERT", "IDM_FILE_RUN",      "IDM_EDIT_DIRSETTING",
    "IDM_EDIT_TYPE",       "IDM_EDIT_MOVEUP",   "IDM_EDIT_MOVEDOWN",
    "IDM_EDIT_ACTIVE",     "IDM_EDIT_DEACTIVE", "IDM_EDIT_ADDITEM",
    "IDM_EDIT_MODIFY",     "IDM_EDIT_INSERT",   "IDM_EDIT_CLEARTYPE",
    "IDM_EDIT_DETECT",     "IDM_EDIT_MERGE",    "IDM_VIEW",
    "IDM_OPTION",
};
constexpr const char* kWindowItems[] = {
    "IDM_WINDOW_ONLINECONVERT", "IDM_WINDOW_DOCCONVERT",  "IDM_WINDOW_XLSCONVERT",
    "IDM_WINDOW_PPTCONVERT",    "IDM_WINDOW_SPECCONVERT", "IDM_WINDOW_HTMLCONVERT",
    "IDM_WINDOW_PHRASEMGR",     "IDM_WINDOW_PATHCONVERT", "IDM_WINDOW_SCHEDULE",
    "IDM_WINDOW_DBCONVERT",
};

// The three rules of the command states: each set is enabled while its condition holds.
struct CommandSet {
  // An initializer_list only refers to its array. These arrays live as long as the program because
  // the sets below are namespace-scope constants built in place; a set put together in a function
  // and returned would refer to dead arrays.
  std::initializer_list<const char*> items;
  std::initializer_list<const char*> buttons;
};
// Enabled while the Traditional pane holds text, whichever pane has the focus.
const CommandSet kNeedsText = {
    {"IDM_FILE_SAVEAS", "IDM_FILE_L2R", "IDM_FILE_R2L", "IDM_EDIT_SEARCH", "IDM_EDIT_REPLACE",
     "IDM_EDIT_SELECTALL", "IDM_EDIT_DELETEALL"},
    {"SAVEAS", "REVERSECONVERT", "PHRASECONVERT", "SEARCH", "SELECTALL", "DELETEALL"}};
const CommandSet kNeedsSelection = {
    {"IDM_EDIT_COPY", "IDM_EDIT_COPYUNICODE", "IDM_EDIT_CUT", "IDM_EDIT_DELETE"}, {"CUT", "COPY"}};
const CommandSet kNeedsUndo = {{"IDM_EDIT_UNDO"}, {"UNDO"}};

// Runs work that comes from a pane's own events (a drop, a paste key) or a
// save rather than from MenuProc: like a command, a failure ends it, goes to
// the error log without a word on screen, and nothing escapes into the event
// loop.
template <class Work>
void Safely(const char* procedure, Work work) {
  try {
    work();
  } catch (...) {
    LogErrorQuiet(QString::fromLatin1(procedure));
  }
}

// The pane's selected text with the line ends of the panes' form.
QString SelectedText(const vok::ConvPane& pane) {
  // Qt puts U+2029 between paragraphs in selectedText, not a newline: lines a and b selected
  // together come as a, U+2029, b and leave here as a, newline, b.
  QString text = pane.textCursor().selectedText();
  text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  return text;
}

}  // namespace

frmOnlineConv::frmOnlineConv(frmMain& main) : ChildWindow(main) {
  setObjectName(QString::fromLatin1(vok::kFrmOnlineConv));

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  tbOnline_ = new QToolBar(this);
  tbOnline_->setObjectName(QStringLiteral("tbOnline"));
  BuildToolbar();
  layout->addWidget(tbOnline_);

  auto* picture1 = new QWidget(this);
  picture1->setObjectName(QStringLiteral("Picture1"));
  auto* inner = new QVBoxLayout(picture1);
  inner->setContentsMargins(0, 0, 0, 0);
  inner->setSpacing(2);
  labB5_ = new QLabel(QStringLiteral("繁体文字区"), picture1);
  labB5_->setObjectName(QStringLiteral("labB5"));
  labGB_ = new QLabel(QStringLiteral("简体文字区"), picture1);
  labGB_->setObjectName(QStringLiteral("labGB"));
  for (QLabel* label : {labB5_, labGB_}) label->setContentsMargins(4, 2, 4, 2);
  wndSplit_ = new QSplitter(Qt::Vertical, picture1);
  wndSplit_->setObjectName(QStringLiteral("wndSplit"));
  wndSplit_->setHandleWidth(kSplitterBarWidth);
  wndSplit_->setChildrenCollapsible(false);
  edtB5_ = new vok::ConvPane(QStringLiteral("edtB5"), wndSplit_);
  edtGB_ = new vok::ConvPane(QStringLiteral("edtGB"), wndSplit_);
  wndSplit_->addWidget(edtB5_);
  wndSplit_->addWidget(edtGB_);
  wndSplit_->setSizes({1, 1});
  inner->addWidget(labB5_);
  inner->addWidget(wndSplit_, 1);
  inner->addWidget(labGB_);
  layout->addWidget(picture1, 1);

  QFont paneFont(QString::fromLatin1(vok::kAppFontFamily));
  paneFont.setPointSizeF(kPanePointSize);
  edtB5_->setFont(paneFont);
  edtGB_->setFont(paneFont);

  // textChanged also comes when code sets the text, so undo, loading and rewriting are converted
  // just as typing is.
  connect(edtB5_, &QPlainTextEdit::textChanged, this, &frmOnlineConv::edtB5_Change);
  connect(edtGB_, &QPlainTextEdit::textChanged, this, &frmOnlineConv::edtGB_Change);
  // Entering a pane makes it the current one and drops the other's selection, so that commands on
  // the selection have one clear target.
  connect(edtB5_, &vok::ConvPane::focusEntered, this, [this] {
    strCurPane_ = QStringLiteral("B5");
    edtGB_->ClearSelection();
  });
  connect(edtGB_, &vok::ConvPane::focusEntered, this, [this] {
    strCurPane_ = QStringLiteral("GB");
    edtB5_->ClearSelection();
  });
  for (vok::ConvPane* pane : {edtB5_, edtGB_}) {
    // A selection made or cleared with the mouse changes no text, so the cut and copy states are
    // refreshed here.
    connect(pane, &vok::ConvPane::mouseReleased, this, &frmOnlineConv::EnableMenu);
    connect(pane, &vok::ConvPane::filesDropped, this, [this, pane](const QStringList& files) {
      Safely("DropFiles", [&] { DropFiles(*pane, files); });
    });
  }
  // The Simplified pane pastes by itself; the Traditional pane asks first.
  edtB5_->SetPasteHandler([this](const QString& text) {
    Safely("PasteIntoTraditional",
           [&] { PasteIntoTraditional(text, dlgDbOrUni::Asker::kTraditionalPane); });
  });
}

void frmOnlineConv::BuildToolbar() {
  tbOnline_->setMovable(false);
  tbOnline_->setToolButtonStyle(Qt::ToolButtonIconOnly);
  for (const ToolButton& button : kToolButtons) {
    if (!button.key) {
      tbOnline_->addSeparator();
      continue;
    }
    const QString key = QString::fromLatin1(button.key);
    QAction* action =
        tbOnline_->addAction(vok::ToolbarIcon(key), QString::fromUtf8(button.tooltip));
    action->setObjectName(key);
    action->setToolTip(QString::fromUtf8(button.tooltip));
    const QString command = QString::fromLatin1(button.command);
    connect(action, &QAction::triggered, this, [this, command] { MenuProc(command); });
    // EnableMenu looks buttons up here by key and uses the result unchecked, so each button key in
    // the command sets needs its entry in kToolButtons.
    buttons_.insert(key, action);
  }
}

// Any value other than GB, an empty one included, means the Traditional pane, so commands have a
// pane to act on even if neither has had the focus.
vok::ConvPane* frmOnlineConv::CurrentPane() const {
  return strCurPane_ == QLatin1String("GB") ? edtGB_ : edtB5_;
}

// ---- the child-window contract ---------------------------------------------------------

void frmOnlineConv::ShowMenu() {
  frmMain& frame = main();
  auto set = [&frame](const char* name, auto apply) {
    if (QAction* item = frame.MenuItem(QString::fromLatin1(name))) apply(item);
  };
  set("IDM_FILE_OPEN", [](QAction* item) { item->setText(vok::ResString(vok::kOpenCaption)); });
  for (const char* name : kShownItems) set(name, [](QAction* item) { item->setVisible(true); });
  for (const char* name : kHiddenItems) set(name, [](QAction* item) { item->setVisible(false); });
  for (const char* name : kWindowItems) {
    const bool mine = qstrcmp(name, "IDM_WINDOW_ONLINECONVERT") == 0;
    set(name, [mine](QAction* item) { item->setChecked(mine); });
  }
  frame.ShowStatus(vok::ResString(vok::kInstantTitle));
  EnableMenu();
}

// Works out three conditions from the panes and strUndo_ and applies each to its set of buttons
// and menu items. Open and paste are in no set, so their state is not touched here. It has to run
// after a change of text, selection or undo state; MenuProc does so once per command.
void frmOnlineConv::EnableMenu() {
  const bool hasText = !edtB5_->IsEmpty();
  const bool hasSelection = hasText && (edtB5_->HasSelection() || edtGB_->HasSelection());
  const bool canUndo = !strUndo_.isEmpty() || CurrentPane()->CanUndo();
  // Only the active window owns the shared menu bar.
  const bool menusAreMine = main().ActiveForm() == this;
  auto apply = [&](const CommandSet& set, bool enabled) {
    // The toolbar belongs to this window, so its buttons are set even while another window is
    // active; the menu items follow only when this one is.
    for (const char* key : set.buttons)
      buttons_.value(QString::fromLatin1(key))->setEnabled(enabled);
    if (!menusAreMine) return;
    for (const char* name : set.items) {
      if (QAction* item = main().MenuItem(QString::fromLatin1(name))) item->setEnabled(enabled);
    }
  };
  apply(kNeedsText, hasText);
  apply(kNeedsSelection, hasSelection);
  apply(kNeedsUndo, canUndo);
}

void frmOnlineConv::MenuProc(const QString& name) {
  using Command = void (frmOnlineConv::*)();
  // Built once, on the first call. A name that is not in it gives a null member pointer, so
  // MenuProc does nothing for it but refresh the command states.
  static const QHash<QString, Command> kCommands = {
      {QStringLiteral("IDM_FILE_OPEN"), &frmOnlineConv::OpenFromFile},
      {QStringLiteral("IDM_FILE_SAVEAS"), &frmOnlineConv::SaveAs},
      {QStringLiteral("IDM_FILE_L2R"), &frmOnlineConv::RewriteTowardSimplifiedUsage},
      {QStringLiteral("IDM_FILE_R2L"), &frmOnlineConv::RewriteTowardTraditionalUsage},
      {QStringLiteral("IDM_EDIT_UNDO"), &frmOnlineConv::Undo},
      {QStringLiteral("IDM_EDIT_CUT"), &frmOnlineConv::Cut},
      {QStringLiteral("IDM_EDIT_COPY"), &frmOnlineConv::Copy},
      {QStringLiteral("IDM_EDIT_COPYUNICODE"), &frmOnlineConv::CopyUnicode},
      {QStringLiteral("IDM_EDIT_PASTE"), &frmOnlineConv::Paste},
      {QStringLiteral("IDM_EDIT_DELETE"), &frmOnlineConv::Delete},
      {QStringLiteral("IDM_EDIT_SELECTALL"), &frmOnlineConv::SelectAll},
      {QStringLiteral("IDM_EDIT_DELETEALL"), &frmOnlineConv::DeleteAll},
      {QStringLiteral("IDM_EDIT_SEARCH"), &frmOnlineConv::Search},
      {QStringLiteral("IDM_EDIT_REPLACE"), &frmOnlineConv::Replace},
  };
  // A command that fails stops where it failed; nothing is shown, the failure
  // goes to the error log, and the command states are brought up to date
  // whatever happened.
  try {
    if (const Command command = kCommands.value(name)) (this->*command)();
  } catch (...) {
    LogErrorQuiet(QStringLiteral("frmOnlineConv_MenuProc"));
  }
  EnableMenu();
}

int frmOnlineConv::ExitOnlineConv() {
  // Search and ShowReplaceDialog record their dialog here, so leaving the window also ends a find
  // or replace that is still open.
  if (openDialog_) openDialog_->reject();
  return 0;
}

// ---- the live conversion ---------------------------------------------------------------

void frmOnlineConv::SetOtherPane(vok::ConvPane& pane, const QString& text) {
  // Setting the text emits textChanged on this pane too. With the flag up, ConvertPane returns at
  // once; without it the converted text would be converted back over what the user has just typed.
  bSettingPane_ = true;
  pane.SetWholeText(text);
  bSettingPane_ = false;
}

void frmOnlineConv::edtB5_Change() { ConvertPane(*edtB5_, *edtGB_, vok::TraditionalToSimplified); }

void frmOnlineConv::edtGB_Change() { ConvertPane(*edtGB_, *edtB5_, vok::SimplifiedToTraditional); }

// An emptied pane empties the other without the engine, and leaves the
// changed flag and the command states alone. A conversion the engine refuses
// empties the other pane.
void frmOnlineConv::ConvertPane(vok::ConvPane& changed, vok::ConvPane& other,
                                std::optional<QString> (*convert)(const QString&)) {
  if (bSettingPane_) return;
  const QString text = changed.Text();
  if (text.isEmpty()) {
    SetOtherPane(other, {});
    return;
  }
  SetOtherPane(other, convert(text).value_or(QString()));
  // Reached for a change that leaves text in the pane, so loading a file raises the flag as well;
  // LoadIntoPane lowers it afterwards.
  bFileChanged_ = true;
  EnableMenu();
}

// ---- commands --------------------------------------------------------------------------

void frmOnlineConv::RewritePhraseUsage(bool towardSimplifiedUsage) {
  // Works on the Traditional text whichever pane is current. Setting the result changes that pane,
  // and the live conversion then renews the Simplified one.
  const QString before = edtB5_->Text();
  strUndo_ = before;
  vok::WaitCursor hourglass;
  // A rewrite the engine refuses leaves the text as it was.
  if (const std::optional<QString> rewritten =
          vok::RewritePhraseUsage(before, towardSimplifiedUsage))
    edtB5_->SetWholeText(*rewritten);
}

void frmOnlineConv::Undo() {
  vok::ConvPane* pane = CurrentPane();
  if (pane->CanUndo()) {
    pane->undo();
    return;
  }
  // Swaps the pane's text with the saved one, so a second undo redoes: with A saved and B shown,
  // this shows A and saves B, and the next pass through here shows B again.
  const QString current = edtB5_->Text();
  edtB5_->SetWholeText(strUndo_);
  strUndo_ = current;
}

void frmOnlineConv::Cut() {
  // Dropping the saved text leaves the pane's own steps as the one source of undo, so undoing a
  // cut cannot bring back a text saved by an earlier rewrite or search. Copy, delete and paste do
  // the same.
  strUndo_.clear();
  CurrentPane()->cut();
}

void frmOnlineConv::Copy() {
  strUndo_.clear();
  CurrentPane()->copy();
}

void frmOnlineConv::Delete() {
  strUndo_.clear();
  // textCursor returns a copy of the cursor, but the copy edits the same document, so no
  // setTextCursor is needed.
  CurrentPane()->textCursor().removeSelectedText();
}

// The selection as Unicode text for other programs, ending with a line end.
void frmOnlineConv::CopyUnicode() {
  strUndo_.clear();
  const vok::ConvPane* pane = CurrentPane();
  QString text = SelectedText(*pane);
  // Only the Traditional selection goes through the engine; a Simplified one is copied as it
  // stands. When the engine refuses, the text becomes empty and the clipboard receives just the
  // line end.
  if (pane == edtB5_) text = vok::TraditionalAsUnicode(text).value_or(QString());
  QGuiApplication::clipboard()->setText(text + QLatin1Char('\n'));
}

void frmOnlineConv::Paste() {
  strUndo_.clear();
  // Read before the question is asked, so the text inserted is the one the clipboard held when the
  // command was given, whatever happens to it while the dialog is open.
  const QString text = QGuiApplication::clipboard()->text();
  if (CurrentPane() == edtGB_) {
    edtGB_->InsertText(text);
    return;
  }
  PasteIntoTraditional(text, dlgDbOrUni::Asker::kTraditionalPasteCommand);
}

// The clipboard holds Unicode text; the answer says whether it is taken as
// it is, or in the Big5 form the engine gives it.
void frmOnlineConv::PasteIntoTraditional(const QString& clipboardText, dlgDbOrUni::Asker asker) {
  const int answer = dlgDbOrUni::Ask(asker, this);
  if (answer != dlgDbOrUni::kUnicode) {
    edtB5_->InsertText(clipboardText);
    return;
  }
  const std::optional<QString> text = vok::InCodePageOf(clipboardText, true);
  // A text the engine refuses is dropped without a message, and the pane stays as it was.
  if (text) edtB5_->InsertText(*text);
}

void frmOnlineConv::SelectAll() {
  vok::ConvPane* pane = CurrentPane();
  pane->selectAll();
  (pane == edtB5_ ? edtGB_ : edtB5_)->ClearSelection();
}

void frmOnlineConv::DeleteAll() {
  // Saved first, because this is the text Undo restores. Emptying the Traditional pane empties the
  // Simplified one through ConvertPane, whichever pane is current.
  strUndo_ = edtB5_->Text();
  edtB5_->SetWholeText({});
}

void frmOnlineConv::Search() {
  // Saved before the dialog opens, since the replace dialog it may lead to edits the pane; Undo
  // can then return to the text from before the search.
  strUndo_ = edtB5_->Text();
  vok::ConvPane* pane = CurrentPane();
  dlgSearchText find(*pane, this);
  // Recorded before FindString, which does not return until the dialog closes; ExitOnlineConv
  // needs the pointer in between.
  openDialog_ = &find;
  find.FindString();
  if (!find.HandedOver()) return;
  strSearch_ = find.SearchText();
  ShowReplaceDialog(*pane);
}

void frmOnlineConv::Replace() {
  strUndo_ = edtB5_->Text();
  ShowReplaceDialog(*CurrentPane());
}

void frmOnlineConv::ShowReplaceDialog(vok::ConvPane& pane) {
  dlgReplaceText replace(pane, strSearch_, this);
  openDialog_ = &replace;
  replace.ReplaceString();
}

// ---- text files ------------------------------------------------------------------------

bool frmOnlineConv::AskToSaveChanges() {
  // The result is true when the caller may go on: nothing changed, the user said no, or the user
  // said yes and the save succeeded. Cancel, or a save that is cancelled or fails, gives false and
  // stops the load.
  if (!bFileChanged_) return true;
  const int answer = vok::MsgBox(vok::ResString(vok::kSaveChanges), vok::MsgButtons::kYesNoCancel,
                                 vok::MsgIcon::kQuestion, vok::ResString(vok::kInstantTitle), this);
  if (answer == vok::kAnswerCancel) return false;
  return answer != vok::kAnswerYes || SaveToFile();
}

void frmOnlineConv::OpenFromFile() {
  // The changed flag stays set until a file is really loaded, so a cancelled
  // open still leaves the question for the end of the program.
  if (!AskToSaveChanges()) return;

  vok::FileRequest request;
  request.mode = vok::FileRequest::kOpen;
  request.filter = vok::ResString(vok::kTextFileFilter);
  request.filterIndex = 1;
  const vok::FileAnswer chosen = vok::dialogs().chooseFiles(this, request);
  fileName_ = chosen.file();
  if (!chosen.ok()) return;

  const int code = dlgFileType::ShowForm(this);
  if (code == vok::kFileTypeCancelled) return;
  // The code splits into script, which picks the pane, and encoding, which picks the reader:
  // kFileTraditionalUnicode (2) makes both true, so ReadUnicodeTextFile runs and the Traditional
  // pane is filled; kFileSimplifiedGb (3) makes both false.
  const bool traditional =
      code == vok::kFileTraditionalBig5 || code == vok::kFileTraditionalUnicode;
  const bool unicode = code == vok::kFileTraditionalUnicode || code == vok::kFileSimplifiedUnicode;
  // The last argument of ReadDBTextFile is false because the save question has already been put at
  // the top.
  const std::optional<QString> text = unicode ? ReadUnicodeTextFile(fileName_, traditional)
                                              : ReadDBTextFile(fileName_, traditional, false);
  if (text) LoadIntoPane(traditional ? *edtB5_ : *edtGB_, *text);
}

// The file's bytes. A FIFO, a device or a socket is refused at once, and
// named: nothing would come of it.
std::optional<QByteArray> frmOnlineConv::ReadFileShown(const QString& path) {
  vok::Failure failure;
  std::optional<QByteArray> bytes = vok::ReadFileBytes(path, &failure);
  if (!bytes && failure.number == vok::kNotRegularFile)
    vok::MsgBox(failure.text, vok::MsgButtons::kOK, vok::MsgIcon::kExclamation,
                vok::ResString(vok::kInstantTitle), this);
  return bytes;
}

std::optional<QString> frmOnlineConv::ReadDBTextFile(const QString& path, bool traditional,
                                                     bool askToSave) {
  // Asked before the hourglass is set and the file is read, so a Cancel ends the load before any
  // work is done.
  if (askToSave && !AskToSaveChanges()) return std::nullopt;
  vok::WaitCursor hourglass;
  const std::optional<QByteArray> bytes = ReadFileShown(path);
  if (!bytes) return std::nullopt;
  // UTF-8 bytes are taken as Unicode even though the answer was double-byte, since a double-byte
  // code page would read them as other characters.
  if (vok::IsUtf8Text(*bytes)) return FitToPane(vok::UnicodeFileText(*bytes), traditional);
  const vok::CodePage page = traditional ? vok::CodePage::kBig5 : vok::CodePage::kGb;
  const std::optional<QString> text = vok::DecodeCodePageText(vok::DoubleByteLines(*bytes), page);
  if (!text) {
    // Loading it would put guesses into the pane, and a save would keep them.
    vok::MsgBox(vok::ResString(vok::kNotInCodePage) + path, vok::MsgButtons::kOK,
                vok::MsgIcon::kExclamation, vok::ResString(vok::kInstantTitle), this);
    return std::nullopt;
  }
  return vok::PaneText(*text);
}

std::optional<QString> frmOnlineConv::ReadUnicodeTextFile(const QString& path, bool traditional) {
  vok::WaitCursor hourglass;
  const std::optional<QByteArray> bytes = ReadFileShown(path);
  if (!bytes) return std::nullopt;
  return FitToPane(vok::UnicodeFileText(*bytes), traditional);
}

// Unicode text as the pane's code page holds it. A text the engine refuses is
// not loaded: the pane keeps what it holds.
std::optional<QString> frmOnlineConv::FitToPane(const QString& units, bool traditional) {
  const std::optional<QString> text = vok::InCodePageOf(units, traditional);
  if (!text) return std::nullopt;
  return vok::PaneText(*text);
}

// Whichever pane receives the file, undo brings back the Traditional text
// from before the load, and with it (by the live conversion) the Simplified one.
void frmOnlineConv::LoadIntoPane(vok::ConvPane& pane, const QString& text) {
  // Must come before SetWholeText: loading the Simplified pane rewrites the Traditional one, and
  // the old text would be gone.
  strUndo_ = edtB5_->Text();
  pane.SetWholeText(text);
  pane.PlaceCaret(0);
  // Must come after SetWholeText, which raises the flag through ConvertPane; a freshly loaded file
  // counts as unchanged.
  bFileChanged_ = false;
}

void frmOnlineConv::DropFiles(vok::ConvPane& pane, const QStringList& files) {
  if (files.isEmpty()) return;
  main().setFocus();
  const bool traditional = &pane == edtB5_;
  const int answer = dlgDbOrUni::Ask(
      traditional ? dlgDbOrUni::Asker::kTraditionalPane : dlgDbOrUni::Asker::kSimplifiedPane, this);
  const QString& path = files.first();
  const std::optional<QString> text = answer == dlgDbOrUni::kUnicode
                                          ? ReadUnicodeTextFile(path, traditional)
                                          : ReadDBTextFile(path, traditional, true);
  if (text) LoadIntoPane(pane, *text);
  // A drop does not pass through MenuProc, so the states are refreshed here, also when nothing was
  // loaded.
  EnableMenu();
}

// Writes the current pane as double-byte text under a name the user chooses. True means a file was
// written; an empty Traditional pane, a cancelled file dialog and a failed write give false, which
// AskToSaveChanges passes on to stop a load.
bool frmOnlineConv::SaveToFile() {
  if (edtB5_->IsEmpty()) {
    vok::MsgBox(vok::ResString(vok::kNothingToSave), vok::MsgButtons::kOK, vok::MsgIcon::kNone,
                vok::ResString(vok::kInstantTitle), this);
    return false;
  }
  vok::FileRequest request;
  request.mode = vok::FileRequest::kSave;
  request.fileName = fileName_;
  request.filter = vok::ResString(vok::kTextFileFilter);
  request.filterIndex = 1;
  const vok::FileAnswer chosen = vok::dialogs().chooseFiles(this, request);
  if (!chosen.ok()) return false;
  fileName_ = chosen.file();

  // The current pane decides both what is saved and how: the Simplified pane goes out as GB, the
  // Traditional one as Big5.
  const bool simplified = CurrentPane() == edtGB_;
  const vok::CodePage page = simplified ? vok::CodePage::kGb : vok::CodePage::kBig5;
  QString failure = fileName_;  // what is said when the text cannot even be encoded
  vok::UnheldCharacters unheld;
  Safely("SaveToFile", [&] {
    vok::WaitCursor hourglass;
    const QString text = vok::FileText((simplified ? edtGB_ : edtB5_)->Text());
    // An empty string from the write means success. If something throws before the assignment,
    // failure still holds the file name, so the code below reports an error instead of a saved
    // file.
    failure = vok::WriteDoubleByteText(fileName_, vok::EncodeDoubleByte(text, page));
    if (failure.isEmpty()) unheld = vok::CharactersNotIn(text, page);
  });
  if (failure.isEmpty()) {
    // Saved, but not whole: the characters the code page lacks are "?" in the file.
    if (unheld.count > 0) {
      // Each arg call fills the lowest-numbered marker left in the note, so the order is fixed:
      // count, code page name, line, column.
      vok::MsgBox(fileName_ + QLatin1Char(' ') +
                      vok::ResString(vok::kUnheldNote)
                          .arg(unheld.count)
                          .arg(simplified ? QStringLiteral("GB2312") : QStringLiteral("Big5"))
                          .arg(unheld.line)
                          .arg(unheld.column),
                  vok::MsgButtons::kOK, vok::MsgIcon::kExclamation,
                  vok::ResString(vok::kInstantTitle), this);
    }
    return true;
  }
  vok::MsgBox(vok::ResString(vok::kFileSaveFailed) + failure, vok::MsgButtons::kOK,
              vok::MsgIcon::kCritical, vok::ResString(vok::kInstantTitle), this);
  return false;
}
