/*
 * Wraps DbConnection::open, which throws, in functions that return a bool. The three openers build
 * settings from a connection string, from server fields or from a file path, hand them to OpenInto
 * and catch what it throws. They differ in how they log the failure. The other functions split
 * table names and show failures.
 */
#include "dbconv/connect.h"

#include "dbconv/db_failure.h"
#include "frame/app_state.h"
#include "frame/dialogs.h"
#include "frame/logs.h"
#include "frame/wait_cursor.h"
#include "resources/resources.h"

namespace vok {

TableName TableNameFromText(const QString& text, const QString& database) {
  const QString prefix = database + '.';
  // With database "a.b" the text "a.b.c.d" gives table "c.d". With no known database it splits at
  // the last dot, into "a.b.c" and "d". A text without a dot leaves both parts empty.
  if (!database.isEmpty() && text.startsWith(prefix)) return {database, text.mid(prefix.size())};
  const int dot = text.lastIndexOf('.');
  return {dot < 0 ? QString() : text.left(dot), getTableName(text)};
}

void ShowDbFailure(StringId what, const Failure& failure) {
  if (gbSchedRun) return;
  MsgBox(ResString(what) + failure.text, MsgButtons::kOK, MsgIcon::kExclamation, AppTitle());
}

void LogAndShowDbFailure(const QString& procedure, StringId what, const Failure& failure) {
  LogError(procedure, failure);
  ShowDbFailure(what, failure);
}

}  // namespace vok

namespace {

bool OpenInto(vok::DbConnectionPtr& cnt, const vok::ConnectionSettings& settings, int timeout) {
  // Replacing the pointer destroys, and so closes, the connection the caller held before, even
  // when the open below then fails.
  cnt = std::make_unique<vok::DbConnection>();
  cnt->open(settings, timeout);
  return true;
}

}  // namespace

bool ConnectADO(const QString& connectionString, vok::DbConnectionPtr& cnt) {
  try {
    // Made before the string is parsed, so that an unreadable string still leaves the caller a
    // connection object; OpenInto puts a fresh one in its place.
    cnt = std::make_unique<vok::DbConnection>();
    const auto settings = vok::ParseConnectionString(connectionString);
    if (!settings) vok::Fail(vok::kInvalidCall, QStringLiteral("connection string not readable"));
    return OpenInto(cnt, *settings, vok::kConnectADOTimeout);
  } catch (...) {
    LogErrorQuiet("ConnectADO");
    return false;
  }
}

bool ConnectSQL(const QString& server, const QString& database, const QString& login,
                const QString& password, vok::DbConnectionPtr& cnt) {
  try {
    vok::WaitCursor hourglass;
    return OpenInto(cnt, {vok::kServerDriver, server, database, login, password},
                    vok::kConnectSQLTimeout);
  } catch (...) {
    const vok::Failure failure = vok::CurrentFailure();
    LogErrorAsk("ConnectSQL" + server + "-" + database, failure);
    return false;
  }
}

bool ConnectMDB(const QString& path, vok::DbConnectionPtr& cnt, vok::Failure* failure,
                vok::FailureSide side) {
  try {
    return OpenInto(cnt, {vok::kFileDriver, path, {}, {}, {}}, vok::kConnectMDBTimeout);
  } catch (...) {
    const vok::Failure placed = vok::PlacedFailure(side, {path});
    if (failure) *failure = placed;
    LogError("ConnectMDB", placed);
    return false;
  }
}

QString getTableName(const QString& qualified) {
  try {
    const int dot = qualified.lastIndexOf('.');
    return dot < 0 ? QString() : qualified.mid(dot + 1);
  } catch (...) {
    LogError("Utility_getTableName");
    return {};
  }
}
