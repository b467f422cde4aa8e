// The server connection dialog: server, database, login name and password,
// the server's database list, a connection test, and the saved connections
// (saved_connections.h) with their list window.
//
// The dialog opens with the newest saved connection as it was saved, and OK
// takes the boxes as shown: nothing is fetched or changed behind the user's
// back. The database list is fetched when the user opens the database box's
// drop-down, with the login typed at that moment; the database typed stays.
#ifndef VOKAPP_DBCONV_FRMSELECTADODB_H_
#define VOKAPP_DBCONV_FRMSELECTADODB_H_

#include <QDialog>

#include "dbconv/connect.h"
#include "dbconv/saved_connections.h"

class QComboBox;
namespace vok {
class DatabaseBox;
}
class QLineEdit;
class QPushButton;

class frmSelectADODB : public QDialog {
  Q_OBJECT

 public:
  explicit frmSelectADODB(QWidget* parent = nullptr);

  // Shows the dialog. True after OK when pCnt holds a new open connection to
  // the chosen database; false after Cancel, pCnt untouched (also after a
  // failed attempt). A connection that fails is reported by ConnectSQL and
  // the dialog comes back with what was typed.
  static bool SetConnection(vok::DbConnectionPtr& pCnt, QWidget* parent = nullptr);

  // The four boxes, trimmed: server, database, login name, password.
  vok::SavedConnection boxes() const;

  // The button handlers and the database list, as the user triggers them.
  // The database list fills the database box's drop-down; a failure is shown.
  void cboServer_Validate();
  void cmdTest_Click();
  void cmdSave_Click();
  void cmdRemove_Click();
  void cmdSQLDBList_Click();

 private:
  void Form_Load();

  vok::ConnParamFile file_;
  QComboBox* cboServer_ = nullptr;
  vok::DatabaseBox* cboDB_ = nullptr;
  QLineEdit* txtUserID_ = nullptr;
  QLineEdit* txtPassword_ = nullptr;
};

#endif  // VOKAPP_DBCONV_FRMSELECTADODB_H_
