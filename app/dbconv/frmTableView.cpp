#include "dbconv/frmTableView.h"

#include <QHeaderView>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>
#include <QVBoxLayout>

#include "frame/dialogs.h"
#include "frame/logs.h"

namespace {

constexpr int kViewTimeout = 5;

int Pixels(const QWidget& widget, int twips) { return twips * widget.logicalDpiX() / 1440; }

}  // namespace

frmTableView::frmTableView(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmTableView"));
  setWindowTitle(QStringLiteral("数据库文件浏览"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  fg1 = new QTableView(this);
  fg1->setObjectName(QStringLiteral("fg1"));
  fg1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  fg1->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
  layout->addWidget(fg1);
  resize(Pixels(*this, 6525), Pixels(*this, 5730));
}

frmTableView::~frmTableView() {
  // The model's query belongs to the viewer's connection: it goes first.
  delete model_;
  model_ = nullptr;
}

bool frmTableView::Open(const vok::ConnectionSettings& settings, const QString& pvTable) {
  cnt_ = std::make_unique<vok::DbConnection>();
  cnt_->open(settings, kViewTimeout);
  model_ = new QSqlQueryModel;
  QSqlQuery query(cnt_->database());
  query.setForwardOnly(false);
  if (!query.exec(QStringLiteral("SELECT * FROM ") + pvTable))
    vok::Fail(vok::DbFailure(query.lastError(), pvTable));
  model_->setQuery(std::move(query));
  if (model_->lastError().isValid()) vok::Fail(vok::DbFailure(model_->lastError(), pvTable));
  fg1->setModel(model_);
  return model_->rowCount() > 0;
}

void frmTableView::ShowTable(const vok::DbConnection& pCnt, const QString& pvTable,
                             QWidget* parent) {
  try {
    frmTableView view(parent);
    if (view.Open(pCnt.settings(), pvTable)) vok::dialogs().execDialog(view);
  } catch (...) {
    LogError("frmTableView_ShowTable");
  }
}
