// The table viewer of the database window: every row and column of one table,
// read-only, in a grid over a query model. The viewer opens a connection of
// its own from the caller's settings, so the caller's connection is never
// switched or held by the model, and closes it when the window closes.
#ifndef VOKAPP_DBCONV_FRMTABLEVIEW_H_
#define VOKAPP_DBCONV_FRMTABLEVIEW_H_

#include <QDialog>
#include <memory>

#include "dbconv/db_connection.h"

class QSqlQueryModel;
class QTableView;

class frmTableView final : public QDialog {
  Q_OBJECT

 public:
  explicit frmTableView(QWidget* parent = nullptr);
  ~frmTableView() override;

  // Shows the table named by pvTable (a quoted identifier) modally; an empty
  // table shows nothing. A failure is logged under "frmTableView_ShowTable".
  static void ShowTable(const vok::DbConnection& pCnt, const QString& pvTable,
                        QWidget* parent = nullptr);

  // Opens the query on a connection of its own; false for an empty table.
  // Throws AppFailure.
  bool Open(const vok::ConnectionSettings& settings, const QString& pvTable);

  QTableView* fg1 = nullptr;
  QSqlQueryModel* model() const { return model_; }

 private:
  std::unique_ptr<vok::DbConnection> cnt_;
  QSqlQueryModel* model_ = nullptr;
};

#endif  // VOKAPP_DBCONV_FRMTABLEVIEW_H_
