/*
 * Reads one table page by page through a private connection and shows it in a grid. open()
 * connects, builds the ordered SELECT once in select_ and shows page 0; showPage() then only adds
 * LIMIT and OFFSET to that text, and the buttons reach it through turnTo(). The rows pass from the
 * query model through StoredValueModel, which turns values into text and numbers the rows, to the
 * grid. The order in rowOrder() is what keeps pages from overlapping, since each page is a query
 * of its own.
 */
#include "dbconv/frmTableView.h"

#include <QBrush>
#include <QColor>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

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
// The table's alias in the viewer's queries: the order refers to the stored
// columns through it, never to the select list's columns of the same names.
constexpr char kRow[] = "vok_row";

// The name a quoted identifier stands for.
QString PlainName(const QString& quoted) {
  // A lone quote both starts and ends with one, hence the length test. "a""b" gives a"b, and a
  // name without quotes around it comes back unchanged.
  if (quoted.size() < 2 || !quoted.startsWith('"') || !quoted.endsWith('"')) return quoted;
  return quoted.mid(1, quoted.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
}

// On a server the select list names its text casts like the columns, and a bare name in ORDER BY
// would mean that text, putting 10 before 9. The alias makes it sort by the stored number.
QString RowColumn(const QString& name) {
  return QString::fromLatin1(kRow) + '.' + vok::QuoteName(name);
}

// Decides only which columns fitToContents leaves uncut, not how a value is written.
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
  // Tested before the types, because a null variant still carries the type of its column.
  if (value.isNull()) return QStringLiteral("NULL");
  if (value.typeId() == QMetaType::QByteArray) {
    const QByteArray bytes = value.toByteArray();
    // The bytes 01 02 ff become "(3) 01 02 ff"; a value of 40 bytes shows "(40)", its first 32
    // bytes and the ellipsis.
    QString text = QStringLiteral("(%1) ").arg(bytes.size()) +
                   QString::fromLatin1(bytes.left(kShownBytes).toHex(' '));
    if (bytes.size() > kShownBytes) text += QStringLiteral(" …");
    return text;
  }
  // The shortest digits that read back as the same double: 0.1 stays 0.1 and does not become
  // 0.10000000000000001.
  if (value.typeId() == QMetaType::Double)
    return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
  return value.toString();
}

void StoredValueModel::setFirstRow(qint64 row) {
  firstRow_ = row;
  // The view must be told to redraw the numbers. On the first page the proxy has no source model
  // yet, so there are no rows and the number is only stored.
  if (rowCount() > 0) headerDataChanged(Qt::Vertical, 0, rowCount() - 1);
}

QVariant StoredValueModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // With 10,000 rows to a page, the top row of page 1 is numbered 10000 + 0 + 1 = 10001.
  if (orientation == Qt::Vertical && role == Qt::DisplayRole) return firstRow_ + section + 1;
  return QIdentityProxyModel::headerData(section, orientation, role);
}

QVariant StoredValueModel::data(const QModelIndex& index, int role) const {
  if (role == Qt::ForegroundRole) {
    // Asks the base class for the stored value: this class's own display text for NULL is the word
    // "NULL", which is not null.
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
  pager_ = new QWidget(this);
  auto* pager = new QHBoxLayout(pager_);
  pager->setContentsMargins(0, 0, 0, 0);
  lblMore = new QLabel(pager_);
  lblMore->setObjectName(QStringLiteral("lblMore"));
  cmdPrevious = new QPushButton(vok::ResString(vok::kViewerPreviousPage), pager_);
  cmdPrevious->setObjectName(QStringLiteral("cmdPrevious"));
  cmdNext = new QPushButton(vok::ResString(vok::kViewerNextPage), pager_);
  cmdNext->setObjectName(QStringLiteral("cmdNext"));
  // Push buttons in a dialog are auto-default, so Enter in the grid could otherwise turn the page.
  for (QPushButton* button : {cmdPrevious, cmdNext}) button->setAutoDefault(false);
  pager->addWidget(lblMore, 1);
  pager->addWidget(cmdPrevious);
  pager->addWidget(cmdNext);
  pager_->hide();
  layout->addWidget(pager_);
  layout->addWidget(fg1);
  shown_ = new vok::StoredValueModel(this);
  connect(cmdPrevious, &QPushButton::clicked, this, [this] { turnTo(page_ - 1); });
  connect(cmdNext, &QPushButton::clicked, this, [this] { turnTo(page_ + 1); });
}

namespace {
// Shared by all viewers and read anew for each page, so a change while a viewer is open moves the
// place where its next page begins.
int g_rowLimit = 10000;
}  // namespace

int frmTableView::RowLimit() { return g_rowLimit; }
void frmTableView::SetRowLimit(int rows) { g_rowLimit = rows; }

bool frmTableView::hasRowsAfter(qint64 rows) {
  // Only asks whether a row exists, so no order is needed. With a limit of 10,000, page 0 asks for
  // offset 10000: a table of exactly 10,000 rows has no next page.
  QSqlQuery more = cnt_->query(QStringLiteral("SELECT 1 FROM ") + table_ +
                               QStringLiteral(" LIMIT 1 OFFSET %1").arg(rows));
  return more.next();
}

QString frmTableView::rowOrder(const QString& pvTable) {
  const QList<vok::DbColumn> columns = cnt_->columns(PlainName(pvTable));
  QList<vok::DbColumn> key;
  for (const vok::DbColumn& column : columns)
    if (column.keyPosition > 0) key << column;
  // The key's own order counts, not the columns': for columns a, b with PRIMARY KEY (b, a) the
  // pages follow b, then a.
  std::sort(key.begin(), key.end(), [](const vok::DbColumn& a, const vok::DbColumn& b) {
    return a.keyPosition < b.keyPosition;
  });
  QStringList order;
  for (const vok::DbColumn& column : key) order << RowColumn(column.name);
  if (!order.isEmpty()) return order.join(QStringLiteral(", "));
  if (!cnt_->isServer()) {
    // A table without a key has row ids, under the first of their names that
    // no column takes.
    for (const char* rowId : {"rowid", "_rowid_", "oid"}) {
      const bool taken = std::any_of(columns.begin(), columns.end(), [&](const vok::DbColumn& c) {
        return c.name.compare(QLatin1String(rowId), Qt::CaseInsensitive) == 0;
      });
      if (!taken) return QString::fromLatin1(kRow) + '.' + QString::fromLatin1(rowId);
    }
  }
  // A server's row has no lasting position: all the columns give the order,
  // or, when a type has no order (json, say), the whole row's text.
  for (const vok::DbColumn& column : columns) order << RowColumn(column.name);
  // A file table gets here only when its columns take all three row id names. SQLite can order
  // values of every type, so no probe is needed.
  if (!cnt_->isServer()) return order.join(QStringLiteral(", "));
  // LIMIT 0 fetches nothing, yet the server must still resolve the ordering and refuses a type
  // that has none. A failed exec is an answer here, not an error to report.
  QSqlQuery probe(cnt_->database());
  if (probe.exec(QStringLiteral("SELECT 1 FROM ") + pvTable + QStringLiteral(" AS ") +
                 QString::fromLatin1(kRow) + QStringLiteral(" ORDER BY ") +
                 order.join(QStringLiteral(", ")) + QStringLiteral(" LIMIT 0")))
    return order.join(QStringLiteral(", "));
  return QString::fromLatin1(kRow) + QStringLiteral("::text");
}

frmTableView::~frmTableView() {
  // The model's query belongs to the viewer's connection: it goes first.
  shown_->setSourceModel(nullptr);
  // The model has no parent, so nothing else deletes it; cnt_ is a member and is destroyed only
  // after this body. The proxy, a child of the dialog, outlives the model and is therefore
  // detached first.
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
  // The query returns no rows, but its record still describes every column with its type before
  // the cast.
  const QSqlRecord record = columns.record();
  QStringList selected;
  for (int i = 0; i < record.count(); ++i) {
    const QString name = vok::QuoteName(record.fieldName(i));
    const int type = record.field(i).metaType().id();
    // Must be noted here: after the cast the model sees only texts. The index fits the grid
    // because each column gets exactly one entry in the list.
    if (IsNumber(type)) numberColumns_ << i;
    selected << (type == QMetaType::QByteArray || type == QMetaType::QString
                     ? name
                     : name + QStringLiteral("::text AS ") + name);
  }
  return selected.join(QStringLiteral(", "));
}

// Meant for one call per viewer, since it creates model_ and adds to numberColumns_. The steps
// depend on each other: selectList and rowOrder ask through cnt_, showPage fills model_, and
// fitToContents needs the number columns and a grid that has its model.
bool frmTableView::open(const vok::ConnectionSettings& settings, const QString& pvTable) {
  setWindowTitle(QStringLiteral("数据库文件浏览 - ") + PlainName(pvTable));
  cnt_ = std::make_unique<vok::DbConnection>();
  cnt_->open(settings, kViewTimeout);
  table_ = pvTable;
  const QString columns = selectList(pvTable);
  select_ = QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ") + pvTable +
            QStringLiteral(" AS ") + QString::fromLatin1(kRow) + QStringLiteral(" ORDER BY ") +
            rowOrder(pvTable);
  model_ = new QSqlQueryModel;
  showPage(0);
  // A file is read with SELECT *, so the model's record has the real types and the number columns
  // can be taken from it.
  if (!cnt_->isServer()) {
    const QSqlRecord record = model_->record();
    for (int i = 0; i < record.count(); ++i)
      if (IsNumber(record.field(i).metaType().id())) numberColumns_ << i;
  }
  shown_->setSourceModel(model_);
  fg1->setModel(shown_);
  fitToContents();
  return model_->rowCount() > 0;
}

void frmTableView::showPage(int page) {
  // Previous on the first page asks for page -1, which changes nothing.
  if (page < 0) return;
  // Widened before multiplying: page 300,000 of 10,000 rows starts at 3,000,000,000, beyond a
  // 32-bit int.
  const qint64 first = qint64(page) * g_rowLimit;
  QSqlQuery query(cnt_->database());
  // QSqlQueryModel moves back and forth in its result and refuses a forward-only query.
  query.setForwardOnly(false);
  if (!query.exec(select_ + QStringLiteral(" LIMIT %1 OFFSET %2").arg(g_rowLimit).arg(first)))
    vok::Fail(vok::DbFailure(query.lastError(), table_));
  model_->setQuery(std::move(query));
  if (model_->lastError().isValid()) vok::Fail(vok::DbFailure(model_->lastError(), table_));
  // A query that fails to run has thrown before the model was touched, so the old page and its
  // number stay.
  page_ = page;
  while (model_->canFetchMore()) model_->fetchMore();
  const bool more = hasRowsAfter(first + g_rowLimit);
  // Complete only after the fetching above: for a driver that cannot tell the result's size, the
  // model loads rows in portions.
  const int rows = model_->rowCount();
  // The last page has nothing after it but still needs the button back.
  const bool paged = page > 0 || more;
  pager_->setVisible(paged);
  lblMore->setVisible(paged);
  shown_->setFirstRow(first);
  // With 10,050 rows, page 1 reports 10001 to 10050. A page past the end stays without text, as it
  // would count from 10001 to 10000.
  lblMore->setText(
      rows == 0
          ? QString()
          : vok::ResString(vok::kViewerPageRows).arg(first + 1).arg(first + rows).arg(g_rowLimit));
  cmdPrevious->setEnabled(page > 0);
  cmdNext->setEnabled(more);
  fg1->scrollToTop();
}

void frmTableView::turnTo(int page) {
  // Called from button clicks, and an exception must not escape into Qt's event loop.
  try {
    showPage(page);
  } catch (...) {
    vok::LogAndShowDbFailure(QStringLiteral("frmTableView_ShowTable"), vok::kDbOpenFailed);
  }
}

// Runs once, from open(), so turning pages leaves the window's size alone.
void frmTableView::fitToContents() {
  fg1->resizeColumnsToContents();
  int width = fg1->verticalHeader()->sizeHint().width() + 2 * fg1->frameWidth() +
              fg1->verticalScrollBar()->sizeHint().width();
  for (int column = 0; column < shown_->columnCount(); ++column) {
    if (fg1->columnWidth(column) > kWidestColumn && !numberColumns_.contains(column))
      fg1->setColumnWidth(column, kWidestColumn);
    width += fg1->columnWidth(column);
  }
  // Height for 20 to 40 rows: a table of 5 rows gets 20, one of 30 gets 30, a full page 40.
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
    // The result is ignored on purpose: an empty table is shown as well.
    view.open(pCnt.settings(), pvTable);
    vok::dialogs().execDialog(view);
  } catch (...) {
    vok::LogAndShowDbFailure("frmTableView_ShowTable", vok::kDbOpenFailed);
  }
}
