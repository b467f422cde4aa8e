#include "dbconv/frmTableView.h"

#include <QBrush>
#include <QColor>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QScrollBar>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QVBoxLayout>

#include "dbconv/connect.h"
#include "frame/dialogs.h"
#include "frame/logs.h"
#include "resources/resources.h"
#include "resources/string_ids.h"

namespace {

constexpr int kViewTimeout = 5;
// Bytes of a binary value written out in the grid; the length tells the rest.
constexpr int kShownBytes = 32;
// Rows a page shows at least, and the widest a column opens.
constexpr int kPageRows = 20;
constexpr int kWidestColumn = 320;

bool IsNumber(int type) {
  switch (type) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
      return true;
    default:
      return false;
  }
}

}  // namespace

namespace vok {

QString ShownValue(const QVariant& value) {
  if (value.isNull()) return QStringLiteral("NULL");
  if (value.typeId() == QMetaType::QByteArray) {
    const QByteArray bytes = value.toByteArray();
    QString text = QStringLiteral("(%1) ").arg(bytes.size()) +
                   QString::fromLatin1(bytes.left(kShownBytes).toHex(' '));
    if (bytes.size() > kShownBytes) text += QStringLiteral(" …");
    return text;
  }
  if (value.typeId() == QMetaType::Double)
    return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
  return value.toString();
}

QVariant StoredValueModel::data(const QModelIndex& index, int role) const {
  if (role == Qt::ForegroundRole) {
    if (QIdentityProxyModel::data(index, Qt::DisplayRole).isNull()) return QBrush(QColor(Qt::gray));
    return QIdentityProxyModel::data(index, role);
  }
  const QVariant value = QIdentityProxyModel::data(index, role);
  if (role != Qt::DisplayRole) return value;
  return ShownValue(value);
}

}  // namespace vok

frmTableView::frmTableView(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmTableView"));
  setWindowTitle(QStringLiteral("数据库文件浏览"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  fg1 = new QTableView(this);
  fg1->setObjectName(QStringLiteral("fg1"));
  fg1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  fg1->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
  lblMore = new QLabel(this);
  lblMore->setObjectName(QStringLiteral("lblMore"));
  lblMore->hide();
  layout->addWidget(lblMore);
  layout->addWidget(fg1);
  shown_ = new vok::StoredValueModel(this);
}

namespace {
int g_rowLimit = 10000;
}  // namespace

int frmTableView::RowLimit() { return g_rowLimit; }
void frmTableView::SetRowLimit(int rows) { g_rowLimit = rows; }

bool frmTableView::hasMoreRows(const QString& pvTable) {
  QSqlQuery more = cnt_->query(QStringLiteral("SELECT 1 FROM ") + pvTable +
                               QStringLiteral(" LIMIT 1 OFFSET %1").arg(g_rowLimit));
  return more.next();
}

frmTableView::~frmTableView() {
  // The model's query belongs to the viewer's connection: it goes first.
  shown_->setSourceModel(nullptr);
  delete model_;
  model_ = nullptr;
}

QString frmTableView::selectList(const QString& pvTable) {
  if (!cnt_->isServer()) return QStringLiteral("*");
  // Qt would read numbers as doubles and timestamps as local date-times; the
  // server's own text keeps every digit, the microseconds and infinity. Texts
  // stay as they are (a cast would cut char(n)'s padding), binary values too.
  QSqlQuery columns =
      cnt_->query(QStringLiteral("SELECT * FROM ") + pvTable + QStringLiteral(" WHERE false"));
  const QSqlRecord record = columns.record();
  QStringList selected;
  for (int i = 0; i < record.count(); ++i) {
    const QString name = vok::QuoteName(record.fieldName(i));
    const int type = record.field(i).metaType().id();
    if (IsNumber(type)) numberColumns_ << i;
    selected << (type == QMetaType::QByteArray || type == QMetaType::QString
                     ? name
                     : name + QStringLiteral("::text AS ") + name);
  }
  return selected.join(QStringLiteral(", "));
}

bool frmTableView::open(const vok::ConnectionSettings& settings, const QString& pvTable) {
  cnt_ = std::make_unique<vok::DbConnection>();
  cnt_->open(settings, kViewTimeout);
  const QString columns = selectList(pvTable);
  model_ = new QSqlQueryModel;
  QSqlQuery query(cnt_->database());
  query.setForwardOnly(false);
  if (!query.exec(QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ") + pvTable +
                  QStringLiteral(" LIMIT %1").arg(g_rowLimit)))
    vok::Fail(vok::DbFailure(query.lastError(), pvTable));
  model_->setQuery(std::move(query));
  if (model_->lastError().isValid()) vok::Fail(vok::DbFailure(model_->lastError(), pvTable));
  if (!cnt_->isServer()) {
    const QSqlRecord record = model_->record();
    for (int i = 0; i < record.count(); ++i)
      if (IsNumber(record.field(i).metaType().id())) numberColumns_ << i;
  }
  if (hasMoreRows(pvTable)) {
    lblMore->setText(vok::ResString(vok::kViewerFirstRows).arg(g_rowLimit));
    lblMore->show();
  }
  shown_->setSourceModel(model_);
  fg1->setModel(shown_);
  fitToContents();
  return model_->rowCount() > 0;
}

void frmTableView::fitToContents() {
  fg1->resizeColumnsToContents();
  int width = fg1->verticalHeader()->sizeHint().width() + 2 * fg1->frameWidth() +
              fg1->verticalScrollBar()->sizeHint().width();
  for (int column = 0; column < shown_->columnCount(); ++column) {
    if (fg1->columnWidth(column) > kWidestColumn && !numberColumns_.contains(column))
      fg1->setColumnWidth(column, kWidestColumn);
    width += fg1->columnWidth(column);
  }
  const int rows = qMax(kPageRows, qMin(int(shown_->rowCount()), kPageRows * 2));
  const int height = fg1->horizontalHeader()->sizeHint().height() +
                     rows * fg1->verticalHeader()->defaultSectionSize() + 2 * fg1->frameWidth() +
                     fg1->horizontalScrollBar()->sizeHint().height();
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  const QMargins margins = layout()->contentsMargins();
  resize(qBound(480, width + margins.left() + margins.right(), screen.width() * 9 / 10),
         qBound(360, height + margins.top() + margins.bottom(), screen.height() * 8 / 10));
}

void frmTableView::ShowTable(const vok::DbConnection& pCnt, const QString& pvTable,
                             QWidget* parent) {
  try {
    frmTableView view(parent);
    view.open(pCnt.settings(), pvTable);
    vok::dialogs().execDialog(view);
  } catch (...) {
    vok::LogAndShowDbFailure("frmTableView_ShowTable", vok::kDbOpenFailed);
  }
}
