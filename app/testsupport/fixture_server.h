// The server of the throwaway test cluster (tools/pg_fixture.sh), read from
// the state file the fixture wrote: PGHOST, PGPORT, PGUSER and PGPASSWORD.
// Empty settings (no user) when the file is missing. And the server connection
// dialog answered with a database of the cluster.
#ifndef VOKAPP_TESTSUPPORT_FIXTURE_SERVER_H_
#define VOKAPP_TESTSUPPORT_FIXTURE_SERVER_H_

#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <functional>

#include "dbconv/db_connection.h"

namespace vok {

inline ConnectionSettings FixtureServer(const QString& stateFile, const QString& database = {}) {
  ConnectionSettings settings{kServerDriver, {}, database, {}, {}};
  QFile state(stateFile);
  QString host, port;
  if (state.open(QIODevice::ReadOnly)) {
    for (const QByteArray& line : state.readAll().split('\n')) {
      const QString text = QString::fromUtf8(line);
      const QString value = text.section('=', 1);
      if (text.startsWith("PGHOST=")) host = value;
      if (text.startsWith("PGPORT=")) port = value;
      if (text.startsWith("PGUSER=")) settings.user = value;
      if (text.startsWith("PGPASSWORD=")) settings.password = value;
    }
  }
  settings.dataSource = host + ':' + port;
  return settings;
}

// A database of the cluster the test program was given (VOK_PG_ENV names its state file).
inline ConnectionSettings FixtureDatabase(const QString& database = {}) {
  return FixtureServer(qEnvironmentVariable("VOK_PG_ENV"), database);
}

// The server connection dialog answered with a database of the cluster.
inline std::function<int(QDialog&)> ConnectTo(const ConnectionSettings& server) {
  return [server](QDialog& dialog) {
    dialog.findChild<QComboBox*>("cboServer")->setEditText(server.dataSource);
    dialog.findChild<QComboBox*>("cboDB")->setEditText(server.database);
    dialog.findChild<QLineEdit*>("txtUserID")->setText(server.user);
    dialog.findChild<QLineEdit*>("txtPassword")->setText(server.password);
    dialog.findChild<QPushButton*>("cmdOK")->click();
    return dialog.result();
  };
}

}  // namespace vok

#endif  // VOKAPP_TESTSUPPORT_FIXTURE_SERVER_H_
