// The phrase-table manager in a main window of its own, against the real
// engine in a program folder of the test's own (engine_folder.h).
//
//   ManagerFixture f;
//   f.tables = {{"a.pct", {{1, "ab", "X"}}}, {"b.pct", {}}};
//   QVERIFY(f.Open());        // loads the tables as start-up does and shows the window
//   f.mgr->MenuProc("IDM_EDIT_MOVEUP");
//   QCOMPARE(f.SavedList(), QStringList{...});
#ifndef VOKAPP_TESTSUPPORT_MANAGER_FIXTURE_H_
#define VOKAPP_TESTSUPPORT_MANAGER_FIXTURE_H_

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

#include "frame/frmMain.h"
#include "phrase/frmPhraseMgr.h"
#include "testsupport/engine_folder.h"
#include "testsupport/scripted_dialogs.h"

namespace vok::test {

struct TableContents {
  QString name;  // a file name in the program folder, or an absolute path
  QList<FileItem> items;
};

class ManagerFixture {
 public:
  ManagerFixture();
  ~ManagerFixture();

  // The tables start-up finds in the statement, in order.
  QList<TableContents> tables;
  // The statement's limit of user tables.
  int limit = 1000;

  // Starts the engine, writes and loads the tables, and switches to the
  // manager as start-up does. False when the engine cannot take part.
  bool Open();

  QString PathOf(const QString& name) const;
  bool WriteTable(const TableContents& table) const;

  // The lists and the engine, each table as "name status item item ..." and
  // each item as "column0>column1", with "!" in front when it is not used.
  QStringList Rows() const;        // the table list as shown
  QStringList Items() const;       // the item list as shown
  QStringList EngineList() const;  // the statement's tables, in its order
  QStringList SavedList() const;   // "PCTS.LST" as a fresh statement loads it
  QStringList Arrays() const;      // the shared arrays: the table of each handle and its status

  // A double-byte conversion of Traditional text by the user tables, as the
  // batch conversions see them.
  QByteArray Convert(const QByteArray& text) const;

  // Selects rows of a list (from 0) and gives it the focus.
  void Select(QTableView* list, int first, int last) const;

  EngineFolder folder;
  ScopedScriptedDialogs ui;
  std::unique_ptr<frmMain> main;
  frmPhraseMgr* mgr = nullptr;
  QString why;  // why Open failed
};

// A table described as the fixture does, from its handle.
QString DescribeTable(VokHandle table, bool withItems = true);

}  // namespace vok::test

#endif  // VOKAPP_TESTSUPPORT_MANAGER_FIXTURE_H_
