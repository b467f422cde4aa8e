// The table viewer of the database window: every row and column of one table,
// read-only, in a grid over a query model. The viewer opens a connection of
// its own from the caller's settings, so the caller's connection is never
// switched or held by the model, and closes it when the window closes.
//
// Values are shown as the database keeps them: a server's values as the
// server writes them as text (exact numbers, timestamps to the microsecond,
// infinity, ISO dates), binary values as their length and hexadecimal digits,
// NULL as a grey "NULL" (an empty text stays an empty cell). Numbers are shown
// whole, their columns as wide as they need. The window opens wide and tall
// enough for a page of rows and, when the screen allows, every column.
//
// A table is never read whole: the viewer reads its first RowLimit() rows
// and, when there are more, says so above the grid. An empty table is an
// empty grid.
#ifndef VOKAPP_DBCONV_FRMTABLEVIEW_H_
#define VOKAPP_DBCONV_FRMTABLEVIEW_H_

#include <QDialog>
#include <QIdentityProxyModel>
#include <memory>

#include "dbconv/db_connection.h"

class QLabel;
class QSqlQueryModel;
class QTableView;

namespace vok {

// The text a stored value is shown as ("NULL" for NULL).
QString ShownValue(const QVariant& value);

// The query model's values as ShownValue writes them.
class StoredValueModel final : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;
  QVariant data(const QModelIndex& index, int role) const override;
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

  // Opens the query on a connection of its own; false for an empty table.
  // Throws AppFailure.
  bool open(const vok::ConnectionSettings& settings, const QString& pvTable);

  // The most rows a viewer reads (10,000); tests set a smaller one.
  static int RowLimit();
  static void SetRowLimit(int rows);

  QTableView* fg1 = nullptr;
  QLabel* lblMore = nullptr;  // "only the first N rows", shown when the table has more
  QSqlQueryModel* model() const { return model_; }

 private:
  // The select list: a server's columns as text, binary ones as they are.
  QString selectList(const QString& pvTable);
  bool hasMoreRows(const QString& pvTable);
  void fitToContents();

  std::unique_ptr<vok::DbConnection> cnt_;
  QSqlQueryModel* model_ = nullptr;
  vok::StoredValueModel* shown_ = nullptr;
  QList<int> numberColumns_;  // shown whole, however wide
};

#endif  // VOKAPP_DBCONV_FRMTABLEVIEW_H_
