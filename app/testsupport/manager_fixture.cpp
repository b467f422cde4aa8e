/*
 * Brings up the engine, the global table arrays and the main window, then reads each of them back
 * as short strings that a test can compare. Open fills glPCTHandle, glPCTStatus and glPCTNum
 * before it builds the window, and the destructor empties them again, so two live fixtures would
 * overwrite each other's tables. Rows, Items and Select go through mgr and need an Open that
 * succeeded. The lists show different copies of the same tables, so comparing them tells whether
 * window, arrays, statement and saved file agree.
 */
#include "testsupport/manager_fixture.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QString>
#include <QStringList>
#include <QTableView>
#include <QTest>
#include <QWidget>

#include "frame/engine_binding.h"
#include "frame/shared_pictures.h"
#include "frame/user_folders.h"
#include "phrase/phrase_text.h"
#include "program/register_features.h"

namespace vok::test {

namespace {

// A used pair "ab" and "X" gives "ab>X", an unused one "!ab>X".
QString Item(const QByteArray& column0, const QByteArray& column1, bool used) {
  return (used ? QString() : QStringLiteral("!")) + QString::fromLatin1(column0) + '>' +
         QString::fromLatin1(column1);
}

// The status comes from the caller because Arrays shows the one kept in glPCTStatus, while
// DescribeTable asks the engine. An item that cannot be read becomes "?", so the items after it
// keep their places.
QString Describe(VokHandle table, int status, bool withItems) {
  QStringList parts{QFileInfo(ReadTablePath(table)).fileName(), QString::number(status)};
  if (withItems) {
    const int count = PhraseItemCount(table);
    for (int i = 0; i < count; ++i) {
      const std::optional<StoredItem> item = ReadPhraseItem(table, i);
      parts << (item ? Item(item->column0, item->column1, item->enabled) : QStringLiteral("?"));
    }
  }
  return parts.join(' ');
}

QStringList DescribeStatement(VokHandle stmt) {
  QStringList tables;
  int count = 0;
  VokC::_VokGetPCTNum(stmt, &count);
  for (int i = 0; i < count; ++i) {
    VokHandle table = nullptr;
    VokC::_VokGetPCT(stmt, i, &table);
    tables << DescribeTable(table);
  }
  return tables;
}

}  // namespace

QString DescribeTable(VokHandle table, bool withItems) {
  int status = -1;
  VokC::_VokGetPCTStatus(table, &status);
  return Describe(table, status, withItems);
}

ManagerFixture::ManagerFixture() = default;

ManagerFixture::~ManagerFixture() {
  // The window goes first, while the arrays are still filled; left to the member's own destruction
  // it would outlive them.
  main.reset();
  glPCTHandle.clear();
  glPCTStatus.clear();
  glPCTNum = 0;
  giCurPCT() = 0;
}

QString ManagerFixture::PathOf(const QString& name) const {
  return QDir::isAbsolutePath(name) ? name : folder.file(name);
}

bool ManagerFixture::WriteTable(const TableContents& table) const {
  return folder.WriteTableFile(PathOf(table.name), table.items);
}

bool ManagerFixture::Open() {
  if (!folder.missing().isEmpty()) {
    why = folder.missing();
    return false;
  }
  if (!folder.Start()) {
    why = QStringLiteral("the engine does not start");
    return false;
  }
  // The default limit keeps the statement already in ghStmt; another limit puts a new one there
  // before any table is loaded into it.
  if (limit != 1000 && VokC::_VokCreateStmt(ghEnv, &ghStmt, limit) != VOK_OK) return false;
  LoadSharedPictures();

  glPCTHandle.clear();
  glPCTStatus.clear();
  for (const TableContents& table : tables) {
    VokHandle handle = nullptr;
    if (!WriteTable(table) ||
        VokC::_VokLoadPCT(ghStmt, QFile::encodeName(PathOf(table.name)).constData(), &handle) !=
            VOK_OK) {
      why = QStringLiteral("cannot load ") + table.name;
      return false;
    }
    glPCTHandle << handle;
  }
  // The count is taken before the arrays grow. Two tables give glPCTNum 2 and arrays of four
  // entries, the last two null, and Arrays reports a spare entry that is no longer null.
  glPCTNum = static_cast<int>(glPCTHandle.size());
  glPCTHandle.resize(glPCTNum + 2);
  glPCTStatus.resize(glPCTNum + 2);
  giCurPCT() = 0;

  ProgramFeatures parts;
  main = std::make_unique<frmMain>(std::move(parts));
  main->show();
  mgr = qobject_cast<frmPhraseMgr*>(main->Child(QStringLiteral("frmPhraseMgr")));
  main->SwitchForm(mgr);
  return mgr && mgr->isVisible();
}

QStringList ManagerFixture::Rows() const {
  QStringList rows;
  PctListModel& model = mgr->tables();
  for (int row = 0; row < model.rowCount(); ++row) {
    const QModelIndex picture = model.index(row, PctListModel::kPictureColumn);
    rows << QFileInfo(model.Path(row)).fileName() + ' ' +
                model.data(picture, PctListModel::kPictureIdRole).toString() +
                (model.RowWord(row) & MASK_PCT_SELECT ? QStringLiteral(" *") : QString());
  }
  return rows;
}

QStringList ManagerFixture::Items() const {
  QStringList items;
  PhraseItemModel& model = mgr->items();
  for (int row = 0; row < model.rowCount(); ++row) {
    const PhraseItemModel::ItemRow& item = model.Row(row);
    items << Item(item.pair.traditional.toLatin1(), item.pair.simplified.toLatin1(), item.word);
  }
  return items;
}

QStringList ManagerFixture::EngineList() const { return DescribeStatement(ghStmt); }

// Loads the file into a statement of its own, so the result shows what was saved and not what
// ghStmt holds. Failures come back as a list entry, such as "load: " and the code, which shows up
// in a failed comparison.
QStringList ManagerFixture::SavedList() const {
  VokHandle stmt = nullptr;
  if (VokC::_VokCreateStmt(ghEnv, &stmt, 1000) != VOK_OK) return {QStringLiteral("no statement")};
  const int rc = VokC::_VokLoadLST(stmt, QFile::encodeName(TableListFile()).constData());
  QStringList tables = rc == VOK_OK ? DescribeStatement(stmt)
                                    : QStringList{QStringLiteral("load: ") + QString::number(rc)};
  // Closed only after its tables have been described, since their handles came from this
  // statement.
  VokC::_VokCloseHandle(stmt);
  return tables;
}

QStringList ManagerFixture::Arrays() const {
  QStringList arrays;
  for (int i = 0; i < glPCTNum; ++i) arrays << Describe(glPCTHandle[i], glPCTStatus[i], false);
  for (qsizetype i = glPCTNum; i < glPCTHandle.size(); ++i)
    if (glPCTHandle[i]) arrays << QStringLiteral("spare entry %1 not null").arg(i);
  return arrays;
}

QByteArray ManagerFixture::Convert(const QByteArray& text) const {
  // The result handle is a global, so the result of an earlier conversion is released before the
  // call below writes a new one over it.
  ReleaseResult(ghConvResult);
  if (VokC::_VokConvertStringDD(ghStmt, text.constData(), static_cast<int>(text.size()),
                                VOK_DIR_T2T, -1, &ghConvResult) != VOK_OK)
    return "failed";
  QByteArray converted(VokC::_VokGetDBLen(ghConvResult), '\0');
  // Goes in as the room in the buffer and comes back as the length used, to which the text is then
  // cut.
  int length = static_cast<int>(converted.size());
  VokC::_VokGetDBStr(ghConvResult, converted.data(), &length);
  return converted.left(length);
}

void ManagerFixture::Select(QTableView* list, int first, int last) const {
  mgr->TakeFocus(list);
  mgr->SelectBlock(list, {first, last});
}

}  // namespace vok::test
