#include "batch/dlgProgress.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include "frame/app_state.h"
#include "frame/frmMain.h"

namespace {

QWidget* OwnerOf(QWidget* parent) { return parent ? parent : frmMain::Instance(); }

}  // namespace

QString dlgProgress::ElidedPath(const QString& path, const QFontMetrics& metrics, int width) {
  if (metrics.horizontalAdvance(path) <= width) return path;
  // The file's name whole where it fits; its folders give way in their middle.
  const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
  const QString name = path.mid(slash + 1);
  const int room = width - metrics.horizontalAdvance(QLatin1Char('/') + name);
  if (slash < 0 || room < metrics.horizontalAdvance(QStringLiteral("…/…")))
    return metrics.elidedText(name, Qt::ElideMiddle, width);
  return metrics.elidedText(path.left(slash), Qt::ElideMiddle, room) + QLatin1Char('/') + name;
}

namespace {}  // namespace

dlgProgress::dlgProgress(QWidget* parent) : QDialog(OwnerOf(parent)) {
  setObjectName(QStringLiteral("dlgProgress"));
  setWindowModality(Qt::NonModal);
  // No close button: the run ends the window.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  pointer_.emplace(Qt::ArrowCursor);
  setWindowTitle(AppTitle());

  auto* Label1 = new QLabel(QStringLiteral("转换中．．．"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  labFile = new QLabel(this);
  labFile->setObjectName(QStringLiteral("labFile"));
  labFile->setTextFormat(Qt::PlainText);
  labFile->setMinimumWidth(360);
  lblWSheet = new QLabel(this);
  lblWSheet->setObjectName(QStringLiteral("lblWSheet"));
  lblWSheet->setTextFormat(Qt::PlainText);
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar1->setRange(0, 100);
  ProgressBar1->setValue(0);
  ProgressBar1->setTextVisible(false);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Label1);
  layout->addWidget(labFile);
  layout->addWidget(lblWSheet);
  layout->addWidget(ProgressBar1);
  setFixedSize(sizeHint());
}

dlgProgress::~dlgProgress() = default;

void dlgProgress::ShowItem(const QString& name) {
  if (item_ == name && itemShown_) return;
  // Laid out when the window paints next: a run of small files names many
  // more rows than the window shows.
  item_ = name;
  itemShown_ = false;
  update();
}

void dlgProgress::LayOutItem() {
  if (itemShown_) return;
  itemShown_ = true;
  labFile->setToolTip(item_);
  const int width = labFile->contentsRect().width();
  labFile->setText(
      ElidedPath(item_, labFile->fontMetrics(), width > 0 ? width : labFile->minimumWidth()));
}

bool dlgProgress::event(QEvent* event) {
  // Before the window's paint, which takes the label's new text with it.
  if (event->type() == QEvent::UpdateRequest || event->type() == QEvent::Show) LayOutItem();
  return QDialog::event(event);
}

void dlgProgress::ShowPlace(int reached, int count) {
  if (count <= 0) return;
  ShowPercent(static_cast<int>(qint64(qBound(0, reached, count)) * 100 / count));
}

void dlgProgress::ShowPart(const QString& name) { lblWSheet->setText(name); }

void dlgProgress::ShowPercent(int percent) {
  // QProgressBar paints a new value at once; a run reports several values
  // per file, so the bar is painted with the window's next update instead.
  ProgressBar1->setUpdatesEnabled(false);
  ProgressBar1->setValue(percent);
  ProgressBar1->setUpdatesEnabled(true);
}

void dlgProgress::DisplayCopy(const QString& strFile) {
  ShowItem(strFile);
  ShowPercent(100);
  Refresh();
}

void dlgProgress::Refresh() {
  if (!isVisible()) return;
  // A run of many small files would spend its time painting.
  if (painted_.isValid() && painted_.elapsed() < kRefreshMs) return update();
  RefreshNow();
}

void dlgProgress::RefreshNow() {
  if (!isVisible()) return;
  LayOutItem();
  repaint();
  painted_.start();
}

void dlgProgress::closeEvent(QCloseEvent* event) { event->ignore(); }

void dlgProgress::keyPressEvent(QKeyEvent* event) {
  // Escape would close a dialog.
  if (event->key() == Qt::Key_Escape) return event->accept();
  QDialog::keyPressEvent(event);
}
