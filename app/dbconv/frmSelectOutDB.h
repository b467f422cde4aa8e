// The output-database picker of the database window: the user databases of
// the server the source connection reaches, one to choose. The server's own
// databases are not offered.
#ifndef VOKAPP_DBCONV_FRMSELECTOUTDB_H_
#define VOKAPP_DBCONV_FRMSELECTOUTDB_H_

#include <QDialog>

class QListWidget;
class QPushButton;

namespace vok {
class DbConnection;
}

class frmSelectOutDB final : public QDialog {
  Q_OBJECT

 public:
  explicit frmSelectOutDB(QWidget* parent = nullptr);

  // Lists the server's user databases and shows the picker modally. True with
  // the chosen name in pvOutDB; false after Cancel, after OK without a choice,
  // or after a failure (logged under "frmSelectOutDB_ShowSelect"), pvOutDB untouched.
  static bool ShowSelect(vok::DbConnection& pCnt, QString& pvOutDB, QWidget* parent = nullptr);

  QListWidget* lstDB = nullptr;
  QPushButton* cmdOK = nullptr;
  QPushButton* cmdCancel = nullptr;
};

#endif  // VOKAPP_DBCONV_FRMSELECTOUTDB_H_
