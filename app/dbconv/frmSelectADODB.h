// The server connection dialog: server, database, login name and password,
// the server's database list, a connection test, and the saved connections
// (saved_connections.h) with their list window.
#ifndef VOKAPP_DBCONV_FRMSELECTADODB_H_
#define VOKAPP_DBCONV_FRMSELECTADODB_H_

#include <QDialog>

#include "dbconv/connect.h"
#include "dbconv/saved_connections.h"

class QComboBox;
class QLineEdit;
class QPushButton;

class frmSelectADODB : public QDialog {
  Q_OBJECT

 public:
  explicit frmSelectADODB(QWidget* parent = nullptr);

  // Shows the dialog. True after OK when pCnt holds a new open connection to
  // the chosen database; false after Cancel (pCnt untouched) or when the
  // connection failed (pCnt holds a new unopened connection).
  static bool SetConnection(DbConnectionPtr& pCnt, QWidget* parent = nullptr);

  // The four boxes, trimmed: server, database, login name, password.
  vok::SavedConnection boxes() const;

  // The button handlers and the server box's validation, as the user triggers them.
  void cboServer_Validate();
  void cmdTest_Click();
  void cmdSave_Click();
  void cmdRemove_Click();
  void cmdSQLDBList_Click();

 private:
  void Form_Load();
  void OnFocusChanged(QWidget* old, QWidget* now);

  vok::ConnParamFile file_;
  QComboBox* cboServer_ = nullptr;
  QComboBox* cboDB_ = nullptr;
  QLineEdit* txtUserID_ = nullptr;
  QLineEdit* txtPassword_ = nullptr;
};

#endif  // VOKAPP_DBCONV_FRMSELECTADODB_H_
