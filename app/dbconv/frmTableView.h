// The table viewer of the database window: the rows and columns of one table,
// read-only, in a grid over a query model, with the table's name in the
// title. The viewer opens a connection of its own from the caller's settings,
// so the caller's connection is never switched or held by the model, and
// closes it when the window closes.
//
// Values are shown as the database keeps them: a server's values as the
// server writes them as text (exact numbers, timestamps to the microsecond,
// infinity, ISO dates), binary values as their length and hexadecimal digits,
// NULL as a grey "NULL" (an empty text stays an empty cell). Numbers are shown
// whole, their columns as wide as they need. The window opens wide and tall
// enough for a page of rows and, when the screen allows, every column.
//
// A table is never read whole: the viewer shows a page of at most RowLimit()
// rows and, when the table has more, which rows these are, with buttons for
// the page before and the page after. The rows come in the order of the
// primary key; a database file's table without one in the order of its row
// ids, a server's table without one in the order of all its columns, left to
// right (or, when one of its types cannot be ordered, of the whole row's text),
// so that a page holds the same rows each time and the pages hold every row
// once. An empty table is an empty grid.
#ifndef VOKAPP_DBCONV_FRMTABLEVIEW_H_
#define VOKAPP_DBCONV_FRMTABLEVIEW_H_

#include <QDialog>
#include <QIdentityProxyModel>
#include <memory>

#include "dbconv/db_connection.h"

class QLabel;
class QPushButton;
class QSqlQueryModel;
class QTableView;

namespace vok {

// The text a stored value is shown as ("NULL" for NULL).
QString ShownValue(const QVariant& value);

// The query model's values as ShownValue writes them, its rows numbered
// from the page's first row of the table.
class StoredValueModel final : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  void setFirstRow(qint64 row);  // 0-based

 private:
  qint64 firstRow_ = 0;
};

}  // namespace vok

class frmTableView final : public QDialog {
  Q_OBJECT

 public:
  explicit frmTableView(QWidget* parent = nullptr);
  ~frmTableView() override;

  // Shows the table named by pvTable (a quoted identifier) modally. A
  // failure is logged under "frmTableView_ShowTable" and shown.
  static void ShowTable(const vok::DbConnection& pCnt, const QString& pvTable,
                        QWidget* parent = nullptr);

  // Opens the query on a connection of its own and shows the first page;
  // false for an empty table. Throws AppFailure.
  bool open(const vok::ConnectionSettings& settings, const QString& pvTable);

  // Shows the page (0-based); the page after the last shows no rows. Throws AppFailure.
  void showPage(int page);
  int page() const { return page_; }

  // The most rows a page shows (10,000); tests set a smaller one.
  static int RowLimit();
  static void SetRowLimit(int rows);

  QTableView* fg1 = nullptr;
  QLabel* lblMore = nullptr;  // which rows the page shows, when the table has more
  QPushButton* cmdPrevious = nullptr;
  QPushButton* cmdNext = nullptr;
  QSqlQueryModel* model() const { return model_; }

 private:
  // The select list: a server's columns as text, binary ones as they are.
  QString selectList(const QString& pvTable);
  // The order the pages follow, as an ORDER BY list over the alias kRow.
  QString rowOrder(const QString& pvTable);
  bool hasRowsAfter(qint64 rows);
  // Shows the page, reporting a failure instead of throwing.
  void turnTo(int page);
  void fitToContents();

  std::unique_ptr<vok::DbConnection> cnt_;
  QSqlQueryModel* model_ = nullptr;
  vok::StoredValueModel* shown_ = nullptr;
  QWidget* pager_ = nullptr;
  QString table_;   // the quoted name
  QString select_;  // the ordered query without its page
  int page_ = 0;
  QList<int> numberColumns_;  // shown whole, however wide
};

#endif  // VOKAPP_DBCONV_FRMTABLEVIEW_H_
