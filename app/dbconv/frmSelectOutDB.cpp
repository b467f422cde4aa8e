/*
 * Runs the picker as one modal pass: ShowSelect reads the database names, fills the list, waits
 * for the dialog to end and then reads the selection back. The names are read before the dialog is
 * built, so a server that cannot be read gives only the failure message. The buttons and a double
 * click merely end the dialog, and the list is still readable afterwards because the dialog lives
 * until ShowSelect returns.
 */
#include "dbconv/frmSelectOutDB.h"

#include <QListWidget>
#include <QPushButton>

#include "dbconv/connect.h"
#include "frame/dialogs.h"
#include "frame/logs.h"
#include "resources/string_ids.h"

namespace {

// A twip is 1/1440 inch, so at 96 dpi the width 4470 gives 4470 * 96 / 1440 = 298 pixels;
// fractions are cut off.
int Pixels(const QWidget& widget, int twips) { return twips * widget.logicalDpiX() / 1440; }

}  // namespace

frmSelectOutDB::frmSelectOutDB(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmSelectOutDB"));
  setWindowTitle(QStringLiteral("选定转换写入数据库"));
  setFixedSize(Pixels(*this, 4470), Pixels(*this, 3705));
  const auto place = [this](QWidget* widget, int left, int top, int width, int height) {
    widget->setGeometry(Pixels(*this, left), Pixels(*this, top), Pixels(*this, width),
                        Pixels(*this, height));
  };
  lstDB = new QListWidget(this);
  lstDB->setObjectName(QStringLiteral("lstDB"));
  place(lstDB, 420, 420, 2235, 2790);
  cmdOK = new QPushButton(QStringLiteral("确定"), this);
  cmdOK->setObjectName(QStringLiteral("cmdOK"));
  cmdOK->setDefault(true);
  place(cmdOK, 3000, 1020, 1095, 495);
  cmdCancel = new QPushButton(QStringLiteral("取消"), this);
  cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
  place(cmdCancel, 3000, 1740, 1095, 495);
  connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(lstDB, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
}

bool frmSelectOutDB::ShowSelect(vok::DbConnection& pCnt, QString& pvOutDB, QWidget* parent) {
  try {
    const QStringList names = pCnt.databases();
    frmSelectOutDB picker(parent);
    picker.lstDB->addItems(names);
    // The current output is chosen to begin with.
    if (const auto current = picker.lstDB->findItems(pvOutDB, Qt::MatchExactly); !current.isEmpty())
      picker.lstDB->setCurrentItem(current.first());
    if (vok::dialogs().execDialog(picker) != QDialog::Accepted) return false;
    // OK without a chosen database counts as Cancel.
    const QListWidgetItem* chosen = picker.lstDB->currentItem();
    // A list can have a current item that is not selected, for example after merely taking the
    // keyboard focus; that is no choice.
    if (!chosen || !chosen->isSelected()) return false;
    pvOutDB = chosen->text();
    return true;
  } catch (...) {
    vok::LogAndShowDbFailure("frmSelectOutDB_ShowSelect", vok::kDbOpenFailed);
    return false;
  }
}
