/*
 * Lets the user pick one saved server connection from a table. ShowDialog builds a window for a
 * single call, fill loads the saved lines into model_, and after OK the chosen row is read back
 * from the model by column position. The password stays in its stored form while it is in the
 * model and is opened only for the chosen row. Columns 0 to 3 must therefore keep the order
 * server, database, login name, password.
 */
#include "dbconv/frmSQLDBList.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include "dbconv/saved_connections.h"
#include "frame/dialogs.h"
#include "frame/logs.h"
#include "frame/secret_store.h"

frmSQLDBList::frmSQLDBList(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmSQLDBList"));
  setWindowTitle(QStringLiteral("PostgreSQL 联机参数信息表"));
  model_ = new QStandardItemModel(0, 4, this);
  model_->setHorizontalHeaderLabels({QStringLiteral("服务器"), QStringLiteral("数据库"),
                                     QStringLiteral("登录User ID"), QStringLiteral("口令")});
  fg1_ = new QTableView(this);
  fg1_->setObjectName(QStringLiteral("fg1"));
  fg1_->setModel(model_);
  // Hidden in the view only: ShowDialog still reads the password from column 3 of the model.
  fg1_->setColumnHidden(3, true);
  fg1_->setSelectionBehavior(QAbstractItemView::SelectRows);
  fg1_->setSelectionMode(QAbstractItemView::SingleSelection);
  fg1_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  fg1_->verticalHeader()->hide();
  fg1_->horizontalHeader()->setStretchLastSection(true);
  fg1_->setColumnWidth(0, 160);
  fg1_->setColumnWidth(1, 140);

  cmdOK_ = new QPushButton(QStringLiteral("确定"), this);
  cmdOK_->setObjectName(QStringLiteral("cmdOK"));
  cmdOK_->setDefault(true);
  auto* cmdCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
  cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmdOK_);
  buttons->addWidget(cmdCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(fg1_);
  layout->addLayout(buttons);
  resize(520, 300);

  connect(cmdOK_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// A file that does not exist leaves the table empty, which makes ShowDialog hide OK.
void frmSQLDBList::fill(const QString& psInFile) {
  if (!QFileInfo::exists(psInFile)) return;
  model_->removeRows(0, model_->rowCount());
  fg1_->setUpdatesEnabled(false);
  // From here on only the folder of psInFile counts: ConnParamFile is given that folder, not the
  // file's own path.
  vok::ConnParamFile file(QFileInfo(psInFile).absolutePath());
  for (const QString& line : file.lines()) {
    QList<QStandardItem*> cells;
    // A line with fewer than four fields still makes a row; its absent cells read back as empty
    // strings.
    for (const QString& field : vok::ConnParamFile::fields(line)) cells << new QStandardItem(field);
    if (model_->columnCount() < cells.size()) model_->setColumnCount(int(cells.size()));
    model_->appendRow(cells);
  }
  fg1_->setUpdatesEnabled(true);
}

bool frmSQLDBList::ShowDialog(const QString& psInFile, QWidget* pForm,
                              std::array<QString, 4>& pvaBuf) {
  try {
    frmSQLDBList window(pForm);
    window.fill(psInFile);
    if (window.model_->rowCount() == 0)
      window.cmdOK_->hide();
    else
      window.fg1_->selectRow(0);
    if (vok::dialogs().execDialog(window) != QDialog::Accepted) return false;
    // Without a current cell the first row is taken.
    const int row = window.fg1_->currentIndex().isValid() ? window.fg1_->currentIndex().row() : 0;
    // Filled apart from pvaBuf, so an exception on the way leaves the caller's array as it was.
    std::array<QString, 4> chosen;
    for (int column = 0; column < 4; ++column)
      chosen[size_t(column)] = window.model_->index(row, column).data().toString();
    const vok::RevealedSecret password = vok::RevealSecret(chosen[3]);
    chosen[3] = password.text;  // "" when it cannot be opened
    pvaBuf = chosen;
    return true;
  } catch (...) {
    LogError("frmSQLDBList_ShowDialog");
    return false;
  }
}
