#include "frame/dialogs.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScreen>
#include <QSpacerItem>
#include <QTreeView>
#include <QUrl>

#include "frame/app_state.h"
#include "resources/resources.h"
#include "resources/string_ids.h"

namespace vok {

namespace {

QMessageBox::Icon QtIcon(MsgIcon icon) {
  switch (icon) {
    case MsgIcon::kCritical:
      return QMessageBox::Critical;
    case MsgIcon::kQuestion:
      return QMessageBox::Question;
    case MsgIcon::kExclamation:
      return QMessageBox::Warning;
    case MsgIcon::kInformation:
      return QMessageBox::Information;
    case MsgIcon::kNone:
      break;
  }
  return QMessageBox::NoIcon;
}

struct ButtonAnswer {
  QMessageBox::StandardButton button;
  int answer;
};

QList<ButtonAnswer> ButtonsOf(MsgButtons buttons) {
  switch (buttons) {
    case MsgButtons::kOK:
      return {{QMessageBox::Ok, kAnswerOK}};
    case MsgButtons::kOKCancel:
      return {{QMessageBox::Ok, kAnswerOK}, {QMessageBox::Cancel, kAnswerCancel}};
    case MsgButtons::kYesNo:
      return {{QMessageBox::Yes, kAnswerYes}, {QMessageBox::No, kAnswerNo}};
    case MsgButtons::kYesNoCancel:
      return {{QMessageBox::Yes, kAnswerYes},
              {QMessageBox::No, kAnswerNo},
              {QMessageBox::Cancel, kAnswerCancel}};
    case MsgButtons::kRetryCancel:
      return {{QMessageBox::Retry, kAnswerRetry}, {QMessageBox::Cancel, kAnswerCancel}};
  }
  return {{QMessageBox::Ok, kAnswerOK}};
}

// The window manager draws a box's title in its own bar, beside the window's
// icon and buttons; a box as narrow as a short text leaves the title no room.
void WidenForTitle(QMessageBox& box) {
  constexpr int kTitleBarExtra = 160;  // the bar's icon, buttons and padding
  QFont titleFont = box.font();
  titleFont.setBold(true);
  const int width = QFontMetrics(titleFont).horizontalAdvance(box.windowTitle()) + kTitleBarExtra;
  auto* grid = qobject_cast<QGridLayout*>(box.layout());
  if (!grid) return;
  grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                grid->rowCount(), 0, 1, grid->columnCount());
}

// The window a box without a parent belongs to: the active one, else the
// program's first visible top-level window.
QWidget* OwnerOf(QWidget* parent) {
  if (parent) return parent->window();
  if (QWidget* active = QApplication::activeWindow()) return active;
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (top->isVisible() && !top->isMinimized() && top->windowType() == Qt::Window) return top;
  }
  return nullptr;
}

// Over the middle of its window: a window manager would put a box of no
// place of its own wherever it finds room.
void CentreOn(QWidget& box, QWidget* owner) {
  if (!owner || !owner->isVisible()) return;
  box.adjustSize();
  const QRect frame = owner->frameGeometry();
  box.move(frame.center() - QPoint(box.width() / 2, box.height() / 2));
}

// The names typed into a file dialog's name box as several quoted names
// ("a.doc" "b.docx"); empty for one name or none.
QStringList QuotedNames(const QString& text) {
  QStringList names;
  const QStringList parts = text.split(QLatin1Char('"'));
  if (parts.size() < 3) return names;
  for (qsizetype i = 1; i < parts.size(); i += 2)
    if (!parts[i].isEmpty()) names << parts[i];
  return names;
}

// Qt's file dialog answers several typed names with those its filter shows,
// and without a word for the others (or with the last name alone, when the
// filter shows none): this one takes them as typed, for chooseFiles to look up.
class OpenManyDialog final : public QFileDialog {
 public:
  using QFileDialog::QFileDialog;
  QStringList typed;  // the quoted names of the name box, when the user accepted several

  void accept() override {
    const auto* nameBox = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    typed = nameBox && fileMode() == ExistingFiles ? QuotedNames(nameBox->text()) : QStringList();
    if (typed.isEmpty()) return QFileDialog::accept();
    QDialog::accept();
  }
};

// Opens the dialog with room for the detail view's columns beside the
// places, within the screen. Once a folder is read, the size, type and date
// columns take the width of what they show (Qt gives the type room for
// "mp3Folder"), and the dialog widens for them where the screen allows, else
// the name column gives up some of its width.
void FitFileDialog(QFileDialog& dialog, QWidget* parent) {
  const QFontMetrics metrics(dialog.font());
  const QSize wanted(metrics.averageCharWidth() * 120, metrics.lineSpacing() * 30);
  QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
  const QSize room = screen ? screen->availableGeometry().size() * 9 / 10 : wanted;
  dialog.resize(wanted.boundedTo(room).expandedTo(dialog.sizeHint().boundedTo(room)));
  auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
  auto* files = dialog.findChild<QFileSystemModel*>();
  if (!view || !files) return;
  const int shortestName = metrics.averageCharWidth() * 24;
  QObject::connect(
      files, &QFileSystemModel::directoryLoaded, view, [&dialog, view, room, shortestName] {
        for (int column : {1, 2, 3}) view->resizeColumnToContents(column);
        QHeaderView* header = view->header();
        int missing = header->length() - view->viewport()->width();
        const int wider = qMin(missing, room.width() - dialog.width());
        if (wider > 0) {
          dialog.resize(dialog.width() + wider, dialog.height());
          missing -= wider;
        }
        if (missing > 0)
          header->resizeSection(0, qMax(shortestName, header->sectionSize(0) - missing));
      });
}

// The real dialogs of the desktop.
class QtDialogs final : public Dialogs {
 public:
  int message(QWidget* parent, const MessageRequest& request) override {
    parent = OwnerOf(parent);
    QMessageBox box(QtIcon(request.icon), request.title.isEmpty() ? AppTitle() : request.title,
                    QString(request.text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
                    QMessageBox::NoButton, parent);
    const QList<ButtonAnswer> buttons = ButtonsOf(request.buttons);
    for (const ButtonAnswer& b : buttons) box.addButton(b.button);
    QMessageBox::StandardButton default_button = buttons.front().button;
    for (const ButtonAnswer& b : buttons) {
      if (b.answer == request.defaultAnswer) default_button = b.button;
    }
    box.setDefaultButton(default_button);
    WidenForTitle(box);
    CentreOn(box, parent);
    const int clicked = box.exec();
    for (const ButtonAnswer& b : buttons) {
      if (b.button == clicked) return b.answer;
    }
    // Closing the box answers Cancel where there is one, else its only or last button.
    for (const ButtonAnswer& b : buttons) {
      if (b.answer == kAnswerCancel) return kAnswerCancel;
    }
    return buttons.back().answer;
  }

  FileAnswer chooseFiles(QWidget* parent, const FileRequest& request) override {
    OpenManyDialog dialog(parent, request.title, request.folder);
    // Qt's own dialog on every desktop (the typed names above need it), wide
    // enough for a file's size, type and date beside its name and the places.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    FitFileDialog(dialog, parent);
    const QStringList filters = QtNameFilters(request.filter);
    if (!filters.isEmpty()) {
      dialog.setNameFilters(filters);
      dialog.selectNameFilter(filters.value(request.filterIndex - 1, filters.front()));
    }
    if (!request.fileName.isEmpty()) dialog.selectFile(request.fileName);
    dialog.setDefaultSuffix(request.defaultSuffix);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
    switch (request.mode) {
      case FileRequest::kOpen:
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        break;
      case FileRequest::kOpenMany:
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFiles);
        break;
      case FileRequest::kSave:
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        break;
    }
    if (dialog.exec() != QDialog::Accepted) return {};
    const int filterIndex = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
    if (request.mode != FileRequest::kOpenMany) return {dialog.selectedFiles(), filterIndex};
    const QStringList& typed = dialog.typed;
    if (typed.isEmpty()) return {dialog.selectedFiles(), filterIndex};
    // Every typed name counts; the ones that are no file are named.
    QStringList files;
    QStringList missing;
    const QDir folder = dialog.directory();
    for (const QString& name : typed) {
      const QString path = QDir::cleanPath(folder.absoluteFilePath(name));
      if (QFileInfo(path).isFile()) {
        if (!files.contains(path)) files << path;
      } else {
        missing << name;
      }
    }
    if (!missing.isEmpty()) {
      message(parent, {ResString(kTypedFilesNotFound) + QStringLiteral("\n") +
                           missing.join(QLatin1Char('\n')),
                       {},
                       MsgButtons::kOK,
                       MsgIcon::kExclamation});
    }
    if (files.isEmpty()) return {};
    return {files, filterIndex};
  }

  QString chooseFolder(QWidget* parent, const FolderRequest& request) override {
    return QFileDialog::getExistingDirectory(parent, request.title, request.folder);
  }

  int execDialog(QDialog& dialog) override { return dialog.exec(); }

  bool openFile(const QString& path) override {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
  }

  void beep() override { QApplication::beep(); }
};

std::unique_ptr<Dialogs>& Installed() {
  static std::unique_ptr<Dialogs> installed = std::make_unique<QtDialogs>();
  return installed;
}

}  // namespace

Dialogs& dialogs() { return *Installed(); }

std::unique_ptr<Dialogs> InstallDialogs(std::unique_ptr<Dialogs> implementation) {
  std::unique_ptr<Dialogs> previous = std::move(Installed());
  Installed() = implementation ? std::move(implementation) : std::make_unique<QtDialogs>();
  return previous;
}

QWidget* OpenEditingDialog() {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window->isVisible() && window->isModal() && !qobject_cast<QMessageBox*>(window))
      return window;
  }
  return nullptr;
}

bool ShellOpenFile(const QString& path) { return dialogs().openFile(path); }

int MsgBox(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title,
           QWidget* parent) {
  return dialogs().message(parent, {text, title.isEmpty() ? AppTitle() : title, buttons, icon});
}

namespace {

QStringList PatternsOf(const QString& text) {
  static const QRegularExpression separators(QStringLiteral("[;\\s]+"));
  return text.split(separators, Qt::SkipEmptyParts);
}

}  // namespace

QStringList QtNameFilters(const QString& pairs) {
  // Qt reads a filter's patterns from its last parentheses, separated by
  // blanks: a description that names the patterns already (with ";" or
  // blanks) has them replaced by that form, so that they show once.
  static const QRegularExpression trailing(QStringLiteral("\\s*\\(([^()]*)\\)$"));
  QStringList filters;
  const QStringList parts = pairs.split('|');
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString description = parts[i].trimmed();
    const QStringList patterns = PatternsOf(parts[i + 1]);
    if (description.isEmpty() && patterns.isEmpty()) continue;
    const QRegularExpressionMatch named = trailing.match(description);
    if (named.hasMatch() && PatternsOf(named.captured(1)) == patterns)
      description.truncate(named.capturedStart());
    filters << description + QStringLiteral(" (") + patterns.join(' ') + ')';
  }
  return filters;
}

}  // namespace vok
