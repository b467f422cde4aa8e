/*
 * Three batch windows, for HTML files, folders and text files, each built on BatchWindow from a
 * constant design and a set of overrides. The overrides fill the list from a dialog or a drop,
 * change rows, and adjust menus and buttons. In the text-file window the positions of three boxes
 * are looked up in kSpecTable, and the resulting nIOD and nIOP are stored in the window, where the
 * run reads them. The order of the box items and the layout of that table therefore have to change
 * together.
 */
#include "fileconv/file_windows.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QToolBar>
#include <QVBoxLayout>

#include "batch/batch_file_list.h"
#include "batch/dlgHtmlSelect.h"
#include "batch/extensions.h"
#include "batch/list_commands.h"
#include "batch/row_dialogs.h"
#include "batch/scheduled_run.h"
#include "fileconv/path_conv.h"
#include "fileconv/tree_files.h"
#include "frame/dialogs.h"
#include "frame/form_names.h"
#include "frame/frmMain.h"
#include "resources/resources.h"
#include "resources/string_ids.h"

namespace {

using Kind = vok::BatchListModel::Kind;

// The files of a folder tree as the folder run walks them (tree_files.h),
// hidden ones included. A list row holds its path as text: a name that is
// not UTF-8 cannot be one, and is named instead, as the folder run would
// show it.
struct FolderFiles {
  QStringList files;
  // Display text for the message only; these do not become rows.
  QStringList unnamed;
};
FolderFiles WalkFolder(const QString& folder) {
  // Exactly one slash joins folder and name: "/data" becomes "/data/", while "/" stays as it is.
  const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
  const QByteArray bytePrefix = QFile::encodeName(prefix);
  FolderFiles walked;
  for (const QByteArray& file : vok::ListTreeFiles(bytePrefix, {}).files) {
    const QString name = QFile::decodeName(file);
    // Decoding replaces bytes it cannot read, so a name that does not encode back to the same
    // bytes would point to no file.
    if (QFile::encodeName(name) == file)
      walked.files << prefix + name;
    else
      walked.unnamed << vok::ShownPath(bytePrefix + file);
  }
  return walked;
}

// The null at the end stands where kSpecDesign has its file filter: this window's OpenFiles asks
// for a folder instead.
const vok::BatchWindowDesign kHtmlDesign{vok::kFrmHtmlConv,
                                         "lstHtml",
                                         "tbHtml",
                                         "IDM_WINDOW_HTMLCONVERT",
                                         vok::kHtmlConvCaption,
                                         Kind::kFiles,
                                         {800, 800, 4000, 8000, 0},
                                         nullptr};

// The shared batch toolbar with one tip changed and one button replaced. Both are found by
// position, so a change in the order of kBatchToolbar must be followed here. It stands before
// kPathDesign, which is initialised from it.
const vok::ToolbarDesign kPathToolbar = [] {
  vok::ToolbarDesign buttons = vok::kBatchToolbar;
  buttons[7].tip = "检视输入文件路径";
  buttons[13] = {"SCHEDULE", "排程设置", "IDM_SCHEDULE"};
  return buttons;
}();

const vok::BatchWindowDesign kPathDesign{vok::kFrmPathConv,
                                         "lstPath",
                                         "tbHtml",
                                         "IDM_WINDOW_PATHCONVERT",
                                         vok::kPathConvCaption,
                                         Kind::kFolders,
                                         {800, 800, 4000, 6000, 0},
                                         nullptr,
                                         kPathToolbar};

// The filter is a list of label and pattern pairs separated by bars, with all files first.
const vok::BatchWindowDesign kSpecDesign{vok::kFrmSpecConv,
                                         "lstDoc",
                                         "tbDoc",
                                         "IDM_WINDOW_SPECCONVERT",
                                         vok::kFileConvCaption,
                                         Kind::kFiles,
                                         {800, 800, 4000, 8000, 0},
                                         "所有文件 (*.*)|*.*|文本文件 (*.txt)|*.txt"};

// The conversion of each input and output position: nIOD, then nIOP for
// phrase position 0 and for any other.
struct SpecCell {
  int nIOD;
  int phraseFirst;
  int phraseOther;
};
// Rows are inputs (Big5, traditional Unicode, GB, simplified Unicode) and columns are outputs (GB,
// simplified Unicode, Big5, traditional Unicode), as BuildBoxes lists them. Each type from 0 to 15
// occurs once. The phrase flags are kept per cell because they follow no single rule: phrase
// position 0 means 1 from Big5 to GB, 2 from Big5 to Big5 and 0 from Big5 to traditional Unicode.
constexpr SpecCell kSpecTable[4][4] = {
    {{0, 1, 0}, {8, 1, 0}, {1, 2, 3}, {10, 0, 1}},
    {{14, 1, 0}, {4, 1, 0}, {12, 0, 1}, {5, 2, 3}},
    {{2, 2, 3}, {11, 1, 0}, {3, 1, 0}, {9, 1, 0}},
    {{13, 1, 0}, {7, 2, 3}, {15, 1, 0}, {6, 1, 0}},
};

}  // namespace

// ---- HTML window -------------------------------------------------------------------

frmHtmlConv::frmHtmlConv(frmMain& main) : BatchWindow(main, kHtmlDesign) { Load(); }

void frmHtmlConv::OpenFiles() {
  dlgHtmlSelect& select = dlgHtmlSelect::Instance();
  // Cancelling either step leaves the list untouched.
  if (!select.OpenDlg() || !GetConvertOption()) return;
  // Lets waiting events such as repaints run before the walk, which can hold up the window in a
  // large tree.
  QCoreApplication::processEvents();
  const FolderFiles walked = WalkFolder(select.path);
  FileListDirAdd(list(), select.path, gcolHtmlExt(), gcolHtmlDocExt, AddOptions(select.AddTag()),
                 walked.files);
  // Reported after the listing, so the files that could be listed are already in place when the
  // message appears.
  if (!walked.unnamed.isEmpty()) {
    vok::MsgBox(vok::ResString(vok::kNamesNotListed).arg(walked.unnamed.size()) +
                    QLatin1Char('\n') + walked.unnamed.join(QLatin1Char('\n')),
                vok::MsgButtons::kOK, vok::MsgIcon::kExclamation, {}, this);
  }
}

// No dialog asks about the add-tag option on a drop, so it is taken as true; OpenFiles passes the
// user's answer.
void frmHtmlConv::AddDropped(const QStringList& paths) {
  FileListDropAdd(list(), paths, gcolHtmlExt(), gcolHtmlDocExt, AddOptions(true));
}

void frmHtmlConv::ChangeType() {
  ChangeHtmlType(list());
  CheckHtmlExt(list(), gcolHtmlExt());
}

void frmHtmlConv::ChangeOutput() { ChangeRowOutput(list(), true); }

bool frmHtmlConv::OwnCommand(const QString&) { return false; }

void frmHtmlConv::AdjustMenu() { SetItemsVisible({"IDM_OPTION_FONTMAP"}, false); }

// ---- folder window -----------------------------------------------------------------

frmPathConv::frmPathConv(frmMain& main) : BatchWindow(main, kPathDesign) { Load(); }

// Copies the state of the check box before the base run starts, so that officeChoice_ holds the
// choice as it stood at that moment.
std::optional<vok::RunOutcome> frmPathConv::Run() {
  officeChoice_ = chkConvMSOFiles->isChecked();
  return BatchWindow::Run();
}

// The base builds first, so the check box comes after whatever it put on the toolbar. Run reads
// this box and needs it to exist.
void frmPathConv::BuildBoxes() {
  BatchWindow::BuildBoxes();
  chkConvMSOFiles = new QCheckBox(QStringLiteral("含Office档"), toolbar());
  chkConvMSOFiles->setObjectName(QStringLiteral("chkConvMSOFiles"));
  toolbar()->addWidget(chkConvMSOFiles);
}

void frmPathConv::ShowMenu() {
  BatchWindow::ShowMenu();
  SetButtonsVisible({"LISTALL", "LISTNEW"}, false);
}

// The base goes first so that the settings here have the last word. SCHEDULE is the button
// kPathToolbar puts in, enabled whatever state the base left it in.
void frmPathConv::EnableMenu() {
  BatchWindow::EnableMenu();
  SetItemsEnabled({"IDM_VIEW_OUTFILE"}, false);
  SetButtonsEnabled({"SCHEDULE"}, true);
}

// Hands over the folder itself with the window's four flags, where the HTML window walks the tree
// and passes its files.
void frmPathConv::OpenFiles() {
  dlgHtmlSelect& select = dlgHtmlSelect::Instance();
  if (!select.OpenDlg() || !GetConvertOption()) return;
  DirListAdd(list(), select.path, bB52GB, bCode, bPhrase, bL2R, true);
}

void frmPathConv::AddDropped(const QStringList& paths) {
  DirListDDropAdd(list(), paths, bB52GB, bCode, bPhrase, bL2R, true);
}

void frmPathConv::ChangeType() {
  ChangeHtmlType(list());
  CheckHtmlExt(list(), gcolHtmlExt());
}

void frmPathConv::ChangeOutput() { ChangeRowOutput(list(), true); }

// True tells the caller that the command was handled here. The schedule button is passed on to the
// main window as its own menu command; other names get false.
bool frmPathConv::OwnCommand(const QString& name) {
  if (name != QLatin1String("IDM_SCHEDULE")) return false;
  main().MenuCommand(QStringLiteral("IDM_WINDOW_SCHEDULE"));
  return true;
}

void frmPathConv::AdjustMenu() { SetItemsVisible({"IDM_OPTION_FONTMAP", "IDM_EDIT_TYPE"}, false); }

// ---- text-file window --------------------------------------------------------------

std::optional<vok::SpecConvOptions> vok::SpecOptionsOfBoxes(int input, int output, int phrase) {
  // A combo box without a selection reports -1, which gives no options rather than an index
  // outside the table.
  if (input < 0 || input > 3 || output < 0 || output > 3) return std::nullopt;
  const SpecCell& cell = kSpecTable[input][output];
  // Any phrase position but 0 takes the second flag, -1 included. Input 2, output 1 and phrase 0
  // (GB to simplified Unicode) give nIOD 11 and nIOP 1.
  return SpecConvOptions{cell.nIOD, phrase == 0 ? cell.phraseFirst : cell.phraseOther};
}

// Load is called here and not in the base constructor, where virtual calls would not yet reach
// this class's overrides.
frmSpecConv::frmSpecConv(frmMain& main) : BatchWindow(main, kSpecDesign) { Load(); }

void frmSpecConv::BuildBoxes() {
  // Each encoding box under its caption; the phrase box level with them.
  const auto column = [this](const char* captionName, const char* caption, const char* boxName,
                             int widthTwips, const QList<vok::StringId>& items,
                             const QList<vok::StringId>& shown) {
    auto* cell = new QWidget(toolbar());
    auto* layout = new QVBoxLayout(cell);
    layout->setContentsMargins(Pixels(45), 0, 0, 0);
    layout->setSpacing(0);
    auto* label = new QLabel(QString::fromUtf8(caption), cell);
    label->setObjectName(QString::fromLatin1(captionName));
    QFont small = label->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    label->setFont(small);
    layout->addWidget(label);
    auto* box = new QComboBox(cell);
    box->setObjectName(QString::fromLatin1(boxName));
    for (vok::StringId item : items) box->addItem(vok::ResString(item));
    // The width is fitted to `shown`, not to the items: the phrase box starts empty and later
    // holds one of two pairs, so all four texts are passed for it.
    FitBox(*box, widthTwips, shown);
    layout->addWidget(box);
    toolbar()->addWidget(cell);
    return box;
  };
  // The positions in this list and the next are the row and column numbers of kSpecTable;
  // reordering either would silently select other conversions.
  const QList<vok::StringId> inputs{vok::kTraditionalBig5, vok::kTraditionalUnicode,
                                    vok::kSimplifiedGb, vok::kSimplifiedUnicode};
  const QList<vok::StringId> outputs{vok::kSimplifiedGb, vok::kSimplifiedUnicode,
                                     vok::kTraditionalBig5, vok::kTraditionalUnicode};
  cbInput = column("Text1", "输入文件", "cbInput", 1400, inputs, inputs);
  cbOutput = column("Text2", "输出文件", "cbOutput", 1400, outputs, outputs);
  cbPhraseConv = column(
      "", "", "cbPhraseConv", 1640, {},
      {vok::kTraditionalPhrasing, vok::kSimplifiedPhrasing, vok::kCodeAndPhrases, vok::kCodeOnly});
  cbInput->setCurrentIndex(0);
  cbOutput->setCurrentIndex(0);
  RefillPhraseBox();
  // Connected last, so the phrase box is filled once by the call above and not by signals from
  // boxes still being set up.
  connect(cbInput, &QComboBox::currentIndexChanged, this, &frmSpecConv::RefillPhraseBox);
  connect(cbOutput, &QComboBox::currentIndexChanged, this, &frmSpecConv::RefillPhraseBox);
}

// Refills the phrase box whenever an encoding changes. The choice falls back to the first item
// even if the same pair is offered again.
void frmSpecConv::RefillPhraseBox() {
  const int input = cbInput->currentIndex();
  const int output = cbOutput->currentIndex();
  // The script halves lie crosswise: inputs 0 and 1 are traditional, but so are outputs 2 and 3.
  // Big5 to Big5 (0, 2) thus offers the two phrasings, and Big5 to GB (0, 0) offers code with or
  // without phrases.
  const bool sameScript = ((input == 0 || input == 1) && (output == 2 || output == 3)) ||
                          ((input == 2 || input == 3) && (output == 0 || output == 1));
  cbPhraseConv->clear();
  for (vok::StringId item :
       sameScript ? QList<vok::StringId>{vok::kTraditionalPhrasing, vok::kSimplifiedPhrasing}
                  : QList<vok::StringId>{vok::kCodeAndPhrases, vok::kCodeOnly})
    cbPhraseConv->addItem(vok::ResString(item));
  cbPhraseConv->setCurrentIndex(0);
}

// Stores the options the boxes stand for; false when the output settings were not confirmed, with
// nothing changed.
bool frmSpecConv::GetSpecConvOptions() {
  if (!ConfirmOutputSettings()) return false;
  const int input = cbInput->currentIndex();
  if (input < 0 || input > 3) return true;
  // The values fit 16 bits easily, at most 15 and 3. With no valid output position both members
  // keep what they had.
  if (const auto options =
          vok::SpecOptionsOfBoxes(input, cbOutput->currentIndex(), cbPhraseConv->currentIndex())) {
    nIOD = static_cast<qint16>(options->nIOD);
    nIOP = static_cast<qint16>(options->nIOP);
  }
  bCode = -1;
  // Flags are -1 for true. The two derived from nIOP must follow the lookup: GB to GB with the
  // first phrasing gives nIOP 2, so bB52GB is 0, bPhrase -1 and bL2R 0; the second gives 3 and
  // turns bL2R to -1.
  bB52GB = input < 2 ? -1 : 0;
  bPhrase = nIOP != 0 ? -1 : 0;
  bL2R = nIOP != 2 ? -1 : 0;
  return true;
}

// The text extensions fill both places where the HTML window passes its HTML and its document
// extensions. The add-tag option starts as false here, for chosen and dropped files alike.
void frmSpecConv::AddChosen(const QStringList& paths) {
  FileListFilesAdd(list(), paths, gcolTxtExt, gcolTxtExt, AddOptions(false));
}

void frmSpecConv::AddDropped(const QStringList& paths) {
  FileListDropAdd(list(), paths, gcolTxtExt, gcolTxtExt, AddOptions(false));
}

// No extension check follows the change, unlike in the other two windows.
void frmSpecConv::ChangeType() { ChangeSpecDocType(list()); }

void frmSpecConv::AdjustMenu() { SetItemsVisible({"IDM_OPTION_FONTMAP"}, false); }
