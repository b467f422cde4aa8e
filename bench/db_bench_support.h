// The throwaway PostgreSQL cluster of the database benchmarks
// (tools/pg_fixture.sh): started by the benchmark's set-up, stopped with it.
#ifndef VOKLINE_BENCH_DB_BENCH_SUPPORT_H_
#define VOKLINE_BENCH_DB_BENCH_SUPPORT_H_

#include <QString>
#include <cstdlib>

#include "dbconv/db_connection.h"
#include "testsupport/fixture_server.h"

class BenchServer {
 public:
  // Starts a cluster whose state file lives in folder; ends the program when
  // the cluster cannot start.
  explicit BenchServer(const QString& folder) : stateFile_(folder + "/pg.env") {
    if (std::system(Command("start").constData()) != 0) std::abort();
    server_ = vok::FixtureServer(stateFile_);
  }
  ~BenchServer() { std::system(Command("stop").constData()); }
  BenchServer(const BenchServer&) = delete;
  BenchServer& operator=(const BenchServer&) = delete;

  // The settings of a database of the cluster.
  vok::ConnectionSettings Database(const QString& name) const {
    vok::ConnectionSettings settings = server_;
    settings.database = name;
    return settings;
  }

 private:
  QByteArray Command(const char* verb) const {
    return QStringLiteral("bash '%1/tools/pg_fixture.sh' %2 '%3'")
        .arg(QStringLiteral(VOK_BENCH_SOURCE_DIR), QString::fromLatin1(verb), stateFile_)
        .toLocal8Bit();
  }

  QString stateFile_;
  vok::ConnectionSettings server_;
};

#endif  // VOKLINE_BENCH_DB_BENCH_SUPPORT_H_
