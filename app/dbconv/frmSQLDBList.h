// The list of saved server connections: one row per line of the saved-connection
// file, whatever its fields; the password column is hidden. OK hands the
// chosen row back to the connection dialog.
#ifndef VOKAPP_DBCONV_FRMSQLDBLIST_H_
#define VOKAPP_DBCONV_FRMSQLDBLIST_H_

#include <QDialog>
#include <array>

class QPushButton;
class QStandardItemModel;
class QTableView;

class frmSQLDBList : public QDialog {
  Q_OBJECT

 public:
  explicit frmSQLDBList(QWidget* parent = nullptr);

  // Shows the lines of psInFile, owned by pForm. True after OK on a row: pvaBuf
  // holds its server, database, login name and opened password ("" when it
  // cannot be opened). False after Cancel, pvaBuf untouched. A failure is
  // logged under "frmSQLDBList_ShowDialog" and gives false.
  static bool ShowDialog(const QString& psInFile, QWidget* pForm, std::array<QString, 4>& pvaBuf);

  QTableView* fg1() const { return fg1_; }

 private:
  void fill(const QString& psInFile);

  QStandardItemModel* model_ = nullptr;
  QTableView* fg1_ = nullptr;
  QPushButton* cmdOK_ = nullptr;
};

#endif  // VOKAPP_DBCONV_FRMSQLDBLIST_H_
