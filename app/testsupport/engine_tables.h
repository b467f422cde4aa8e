// The real engine with the generated character tables, for the tests and
// benchmarks that need them: which files a folder lacks, and the engine
// started from a folder as start-up starts it.
#ifndef VOKAPP_TESTSUPPORT_ENGINE_TABLES_H_
#define VOKAPP_TESTSUPPORT_ENGINE_TABLES_H_

#include <QString>
#include <QStringList>

namespace vok::test {

// The character-table files in slot order.
QStringList CharTableFiles();

// "the build has no NAME" for the first of libVokC.so and the ten character
// tables that the folder lacks; "" when it has them all.
QString MissingEngineFile(const QString& folder);

// Creates ghEnv and ghStmt (room for 1000 user tables) and loads the ten
// character slots from the folder's tables. False when any step fails.
bool StartEngine(const QString& folder);

// Closes the engine library and forgets what the program knew of it: the
// handles, the table arrays and the project path, as before start-up.
void ForgetEngine();

}  // namespace vok::test

#endif  // VOKAPP_TESTSUPPORT_ENGINE_TABLES_H_
