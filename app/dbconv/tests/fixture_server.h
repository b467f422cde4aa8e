// The server of the throwaway test cluster (tools/pg_fixture.sh), read from
// the state file the fixture wrote: PGHOST, PGPORT, PGUSER and PGPASSWORD.
// Empty settings (no user) when the file is missing.
#ifndef VOKAPP_DBCONV_TESTS_FIXTURE_SERVER_H_
#define VOKAPP_DBCONV_TESTS_FIXTURE_SERVER_H_

#include <QFile>
#include <QString>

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

}  // namespace vok

#endif  // VOKAPP_DBCONV_TESTS_FIXTURE_SERVER_H_
