// The user's own folders: the whole program started from a read-only copy of
// the program folder with a fresh home keeps everything it saves under that
// home and writes nothing into the program folder; two homes see nothing of
// each other; files an earlier version left in a writable program folder are
// taken over once.
#include "frame/user_folders.h"

#include <unistd.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>

#include "batch/schedule_list.h"
#include "dbconv/saved_connections.h"
#include "frame/app_state.h"
#include "frame/engine_binding.h"
#include "frame/features.h"
#include "frame/frmMain.h"
#include "frame/last_folders.h"
#include "frame/program_folder.h"
#include "frame/project_commands.h"
#include "frame/secret_store.h"
#include "frame/startup.h"
#include "frame/table_list.h"
#include "office/profile_slot.h"
#include "phrase/pct_list.h"
#include "program/register_features.h"
#include "resources/resources.h"
#include "resources/string_ids.h"
#include "testsupport/engine_tables.h"
#include "testsupport/scripted_dialogs.h"
#include "testsupport/test_folder.h"

namespace {

QString Built(const QString& name) { return QDir(VOK_BUILT_PROGRAM_DIR).filePath(name); }
QString Default(const QString& name) { return QDir(VOK_DEFAULTS_DIR).filePath(name); }

// Every file and folder under `root` with a hash of its bytes and its
// modification time: any write, new file or removal changes it.
QMap<QString, QString> Snapshot(const QString& root) {
  QMap<QString, QString> entries;
  QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QFileInfo info(it.next());
    QString value = QString::number(info.lastModified().toMSecsSinceEpoch());
    if (info.isFile()) {
      QFile file(info.filePath());
      if (file.open(QIODevice::ReadOnly))
        value += ' ' + QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1).toHex();
    }
    entries.insert(QDir(root).relativeFilePath(info.filePath()), value);
  }
  return entries;
}

// Makes a folder and everything under it read-only.
void MakeReadOnly(const QString& root) {
  QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QFileInfo info(it.next());
    QFile::setPermissions(info.filePath(), info.isDir() ? QFile::ReadOwner | QFile::ExeOwner |
                                                              QFile::ReadOther | QFile::ExeOther
                                                        : QFile::ReadOwner | QFile::ReadOther);
  }
  QFile::setPermissions(root, QFile::ReadOwner | QFile::ExeOwner);
}

// A home of its own for the scope: HOME points at a new empty folder and the
// XDG variables are unset, so that the user's folders are the usual ones under HOME.
class FreshHome {
 public:
  FreshHome() {
    for (const char* name : kNames) previous_.append(qgetenv(name));
    qputenv("HOME", QFile::encodeName(dir_.path()));
    for (const char* name : kNames)
      if (qstrcmp(name, "HOME") != 0) qunsetenv(name);
  }
  ~FreshHome() {
    for (int i = 0; i < int(std::size(kNames)); ++i) {
      if (previous_[i].isEmpty())
        qunsetenv(kNames[i]);
      else
        qputenv(kNames[i], previous_[i]);
    }
  }
  QString file(const QString& name) const { return dir_.filePath(name); }

 private:
  static constexpr const char* kNames[] = {"HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME",
                                           "XDG_DATA_HOME"};
  QTemporaryDir dir_;
  QList<QByteArray> previous_;
};

// The real program, started as main() starts it.
struct Program {
  std::unique_ptr<frmMain> main;
  vok::StartupResult result;

  void start() {
    vok::ProgramFeatures parts;
    main = std::make_unique<frmMain>(std::move(parts));
    result = vok::Startup(*main);
  }
};

QStringList ItemsOf(VokHandle table) {
  QStringList items;
  int count = 0;
  VokC::_VokPCTGetItemNum(table, &count);
  for (int i = 0; i < count; ++i) {
    char one[256] = {}, two[256] = {};
    int oneLength = sizeof one, twoLength = sizeof two, enabled = 0;
    VokC::_VokPCTGetItem(table, i, one, &oneLength, two, &twoLength, &enabled);
    items << QString::fromLatin1(one) + '>' + QString::fromLatin1(two);
  }
  return items;
}

QString HelpPage(const QString& name) {
  return QString::fromUtf8(vok::ReadBytes(QStringLiteral(VOK_HELP_SOURCE_DIR "/") + name));
}

// The profile folder the office would use now.
QString OfficeProfile() {
  const QString profile = vok::TakeProfileSlot();
  vok::ReleaseProfileSlot();
  return profile;
}

QString SettingsFile() {
  vok::RememberFolder(QStringLiteral("help-check"), QDir::tempPath());
  return vok::ConfigFolder() + QStringLiteral("/vokapp.conf");
}

// Each file the program keeps for the user, with where the program puts it now.
struct UserFile {
  QString name;
  std::function<QString()> path;
};
const UserFile kUserFiles[] = {
    {"PCTS.LST", vok::TableListFile},
    {"Sched.lst", vok::ScheduleListFile},
    {"ConnParam.sys", vok::SavedConnectionsFile},
    {"secret.key", vok::SecretKeyFile},
    {"vokapp.conf", SettingsFile},
    {"vokapp.ERR", [] { return vok::LogFileOf(".ERR"); }},
    {"vokapp.LOG", [] { return vok::LogFileOf(".LOG"); }},
    {"SchedLog.txt", vok::ScheduleLogFile},
    {"default.qmj", vok::DefaultProjectFile},
    {"outputs.lst", vok::OutputLedgerFile},
    {"vokapp.lock", vok::InstanceLockFile},
    {"tmp", vok::DefaultOutputFolderPath},
    {"DBOUT.db", vok::DefaultOutputDatabase},
    {"office-1", OfficeProfile},
};

// The sections of a help page, in order: each heading with the first cells
// of its table's rows.
QList<std::pair<QString, QStringList>> FileSections(const QString& html) {
  static const QRegularExpression heading("<h[12]>([^<]*)</h[12]>");
  static const QRegularExpression firstCell("<tr><td>([^<]*)</td>");
  QList<std::pair<QString, QStringList>> sections;
  QList<QRegularExpressionMatch> headings;
  for (auto it = heading.globalMatch(html); it.hasNext();) headings << it.next();
  for (int i = 0; i < headings.size(); ++i) {
    const qsizetype end = i + 1 < headings.size() ? headings[i + 1].capturedStart() : html.size();
    const QString body = html.mid(headings[i].capturedEnd(), end - headings[i].capturedEnd());
    QStringList cells;
    for (auto it = firstCell.globalMatch(body); it.hasNext();) cells << it.next().captured(1);
    sections.append({headings[i].captured(1), cells});
  }
  return sections;
}

// True when one of the cells names the file ("tmp、DBOUT.db", "office-1 等").
bool NamesFile(const QStringList& cells, const QString& name) {
  for (const QString& cell : cells)
    if (cell.split(QRegularExpression("[、\\s]+")).contains(name)) return true;
  return false;
}

}  // namespace

class UserFoldersTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir programCopy_;
  QString program_;

  void ResetProgram() { vok::test::ForgetEngine(); }

 private Q_SLOTS:
  // Every sentence of a help page that names a user's file and a folder names
  // the folder the program keeps that file in.
  void helpPagesPutEachFileInItsFolder() {
    FreshHome home;
    const QMap<QString, QString> folderWords{{vok::ConfigFolder(), "设置文件夹"},
                                             {vok::StateFolder(), "状态文件夹"},
                                             {vok::DataFolder(), "数据文件夹"}};
    const QStringList allWords{"程序文件夹", "设置文件夹", "状态文件夹", "数据文件夹"};
    const QStringList pages = QDir(VOK_HELP_SOURCE_DIR).entryList({"*.html"}, QDir::Files);
    QVERIFY(!pages.isEmpty());
    int checked = 0;
    for (const QString& page : pages) {
      QString text = HelpPage(page);
      text.remove(QRegularExpression("<[^>]*>"));
      for (const QString& sentence : text.split(QRegularExpression("[。；\n]"))) {
        for (const UserFile& f : kUserFiles) {
          if (!sentence.contains(f.name)) continue;
          const QString folder = QFileInfo(f.path()).path();
          const QString own = folderWords.value(folder);
          for (const QString& word : allWords) {
            if (!sentence.contains(word)) continue;
            ++checked;
            QVERIFY2(word == own, qPrintable(page + ": " + sentence.trimmed()));
          }
        }
      }
    }
    QVERIFY(checked > 0);
  }

  // The files page lists every file the program keeps for the user under the
  // heading of its folder, and the heading says where that folder is, with the
  // variable set and without it; every other page that names a folder says
  // the same.
  void helpFilesPageTellsWhereEachUserFileLives() {
    FreshHome home;
    const QString html = HelpPage("files.html");
    const QRegularExpression folderHeading("^(\\S+) \\$(XDG_[A-Z_]+)/(\\S+)（~/(\\S+)）$");
    QStringList listed;
    QMap<QString, QString> locations;  // folder word -> location as written
    for (const auto& [heading, cells] : FileSections(html)) {
      const QRegularExpressionMatch m = folderHeading.match(heading);
      if (!m.hasMatch()) continue;
      const QString variable = m.captured(2), under = m.captured(3), usual = m.captured(4);
      locations.insert(m.captured(1), heading.mid(m.captured(1).size() + 1));
      QTemporaryDir chosen;
      for (const UserFile& f : kUserFiles) {
        const bool here = QFileInfo(f.path()).path() == home.file(usual);
        QVERIFY2(NamesFile(cells, f.name) == here, qPrintable(heading + ": " + f.name));
        if (!here) continue;
        listed << f.name;
        qputenv(variable.toLatin1(), QFile::encodeName(chosen.path()));
        const QString path = f.path();
        qunsetenv(variable.toLatin1());
        QCOMPARE(QFileInfo(path).path(), chosen.path() + '/' + under);
      }
    }
    QStringList all;
    for (const UserFile& f : kUserFiles) all << f.name;
    QCOMPARE(listed, all);

    for (const QString& page : QDir(VOK_HELP_SOURCE_DIR).entryList({"*.html"}, QDir::Files)) {
      const QString text = HelpPage(page);
      for (auto it = locations.cbegin(); it != locations.cend(); ++it)
        QVERIFY2(!text.contains(it.key()) || text.contains(it.key() + ' ' + it.value()),
                 qPrintable(page + ": " + it.key()));
    }
  }

  // The program files' table says where the install puts each file, and names
  // every file the install makes.
  void helpFilesPageTellsWhereTheInstallPutsEachFile() {
    const QString html = HelpPage("files.html");
    static const QRegularExpression row("<tr><td>([^<]*)</td><td>DIR/([^<]*)</td>");
    static const QRegularExpression fileName("^[A-Za-z0-9_-][A-Za-z0-9_.-]*$");
    QSet<QString> named;       // "folder/name"
    QStringList tableFolders;  // folders of rows naming every table file (".cct/.CCT")
    for (QRegularExpressionMatchIterator it = row.globalMatch(html); it.hasNext();) {
      const QRegularExpressionMatch m = it.next();
      const QString folder = m.captured(2);
      if (m.captured(1).contains(".cct/.CCT")) tableFolders << folder;
      for (const QString& token : m.captured(1).split(QRegularExpression("[、\\s]+"))) {
        if (!fileName.match(token).hasMatch()) continue;
        QVERIFY2(QFileInfo::exists(VOK_INSTALL_PREFIX "/" + folder + '/' + token),
                 qPrintable("DIR/" + folder + '/' + token));
        named.insert(folder + '/' + token);
      }
    }
    QVERIFY(named.contains("lib/libVokC.so"));
    QDirIterator it(VOK_INSTALL_PREFIX, QDir::Files, QDirIterator::Subdirectories);
    int installed = 0;
    while (it.hasNext()) {
      const QFileInfo file(it.next());
      const QString relative = QDir(VOK_INSTALL_PREFIX).relativeFilePath(file.filePath());
      if (relative.contains("/help/")) continue;  // the help folder is named as a whole
      const QString folder = QFileInfo(relative).path();
      ++installed;
      QVERIFY2(
          named.contains(relative) || (file.suffix().compare("cct", Qt::CaseInsensitive) == 0 &&
                                       tableFolders.contains(folder)),
          qPrintable(relative));
    }
    QVERIFY(installed > 0);
  }

  // A read-only program folder holding only what ships, copied from the build.
  void initTestCase() {
    const QString missing = vok::test::MissingEngineFile(VOK_BUILT_PROGRAM_DIR);
    QVERIFY2(missing.isEmpty(), qPrintable(missing));
    program_ = programCopy_.filePath("vokline");
    QVERIFY(QDir().mkpath(program_ + "/help"));
    const QStringList files = QStringList{"libVokC.so", "master.cpt"} + vok::test::CharTableFiles();
    for (const QString& name : files) QVERIFY(QFile::copy(Built(name), program_ + '/' + name));
    for (const char* name : {"PCTS.LST", "regional.pct"})
      QVERIFY(QFile::copy(Default(name), program_ + '/' + QString::fromLatin1(name)));
    for (const QFileInfo& page : QDir(Built("help")).entryInfoList(QDir::Files))
      QVERIFY(QFile::copy(page.filePath(), program_ + "/help/" + page.fileName()));
    MakeReadOnly(program_);
    qputenv(vok::kProgramFolderVariable, QFile::encodeName(program_));
  }

  void init() { ResetProgram(); }
  void cleanup() { ResetProgram(); }

  void everythingSavedLandsUnderTheHome() {
    const QMap<QString, QString> before = Snapshot(program_);
    FreshHome home;
    vok::ScopedScriptedDialogs ui;
    Program run;
    run.start();
    QVERIFY(run.result.running);
    QVERIFY2(ui->messages.isEmpty(), qPrintable(ui->messages.value(0).text));

    // The shipped list became the user's, and its table is the shipped one.
    QCOMPARE(vok::TableListFile(), home.file(".config/vokline/PCTS.LST"));
    QVERIFY(QFile::exists(vok::TableListFile()));
    QCOMPARE(glPCTNum, 1);
    const QString regional = home.file(".local/share/vokline/regional.pct");
    QCOMPARE(QFileInfo(regional).canonicalFilePath(), program_ + "/regional.pct");

    // An edit of the shipped table, saved as the phrase manager saves.
    const QStringList shippedItems = ItemsOf(glPCTHandle[0]);
    QCOMPARE(VokC::_VokPCTAppendItem(glPCTHandle[0], "vokline-a", "vokline-b", 0), 0);
    QCOMPARE(vok::SaveTableList(), 0);
    QVERIFY(!QFileInfo(regional).isSymLink());

    vok::ConnParamFile().save({"server-a", "db-a", "login-a", "secret-a"});
    vok::WriteSchedLst(vok::SchedLstPath(), {vok::NewSchedEntry(vok::DefaultProjectFile())});
    QVERIFY(run.main->features().PrjFileSave(vok::DefaultProjectFile()));

    ui->answerMessage(vok::kAnswerNo);  // the project is saved already
    QVERIFY(vok::Shutdown(*run.main));
    run.main.reset();

    for (const char* name :
         {".config/vokline/PCTS.LST", ".config/vokline/ConnParam.sys", ".config/vokline/Sched.lst",
          ".config/vokline/secret.key", ".local/state/vokline/default.qmj",
          ".local/share/vokline/regional.pct"})
      QVERIFY2(QFileInfo(home.file(name)).isFile(), name);
    QCOMPARE(Snapshot(program_), before);

    // The next start reads the edited copy; the shipped table is as it shipped.
    ResetProgram();
    Program again;
    again.start();
    QVERIFY(again.result.running);
    QCOMPARE(ItemsOf(glPCTHandle[0]), shippedItems + QStringList{"vokline-a>vokline-b"});
    VokHandle shipped = nullptr;
    QCOMPARE(VokC::_VokLoadPCT(ghStmt, QFile::encodeName(program_ + "/regional.pct"), &shipped), 0);
    QCOMPARE(ItemsOf(shipped), shippedItems);
    again.main.reset();
    QCOMPARE(Snapshot(program_), before);
  }

  void twoHomesSeeNothingOfEachOther() {
    auto startAndSave = [&](const QString& server) {
      ResetProgram();
      vok::ScopedScriptedDialogs ui;
      Program run;
      run.start();
      QVERIFY(run.result.running);
      const QStringList connections = vok::ConnParamFile().lines();
      QVERIFY2(connections.isEmpty(), qPrintable(connections.join('\n')));
      QVERIFY(!QFile::exists(vok::SchedLstPath()));
      QVERIFY(!QFile::exists(vok::DefaultProjectFile()));
      QCOMPARE(ItemsOf(glPCTHandle[0]).filter("vokline").size(), 0);
      vok::ConnParamFile().save({server, "db", "login", "secret"});
      vok::WriteSchedLst(vok::SchedLstPath(), {vok::NewSchedEntry("/" + server + ".qmj")});
      QVERIFY(run.main->features().PrjFileSave(vok::DefaultProjectFile()));
      QCOMPARE(VokC::_VokPCTAppendItem(glPCTHandle[0], "vokline", qPrintable(server), 0), 0);
      QCOMPARE(vok::SaveTableList(), 0);
      ui->answerMessage(vok::kAnswerNo);
      QVERIFY(vok::Shutdown(*run.main));
    };
    FreshHome first;
    startAndSave("server-first");
    {
      FreshHome second;
      startAndSave("server-second");
    }
    QCOMPARE(vok::ConnParamFile().lines().size(), 1);
    QVERIFY(vok::ConnParamFile().lines()[0].startsWith("server-first,"));
  }

  // A link to a shipped table that leads nowhere (the program was moved) is
  // made again at start-up, and the table loads.
  void aDeadLinkToAShippedTableIsRemade() {
    FreshHome home;
    const QString regional = home.file(".local/share/vokline/regional.pct");
    QVERIFY(QDir().mkpath(QFileInfo(regional).path()));
    QVERIFY(QFile::link("/nonexistent/vokline/regional.pct", regional));
    vok::ScopedScriptedDialogs ui;
    Program run;
    run.start();
    QVERIFY(run.result.running);
    QCOMPARE(QFileInfo(regional).canonicalFilePath(), program_ + "/regional.pct");
    QCOMPARE(glPCTNum, 1);
    QVERIFY2(ui->messages.isEmpty(), qPrintable(ui->messages.value(0).text));
    run.main.reset();
  }

  // A per-user folder that cannot be written is named at start-up; the program runs.
  void anUnwritableUserFolderIsNamed() {
    FreshHome home;
    qputenv("XDG_DATA_HOME", "/proc");
    vok::ScopedScriptedDialogs ui;
    Program run;
    run.start();
    QVERIFY(run.result.running);
    QVERIFY(!ui->messages.isEmpty());
    QCOMPARE(ui->messages[0].text, vok::ResString(vok::kUserFolderUnwritable) + "/proc/vokline");
    QCOMPARE(ui->messages[0].icon, vok::MsgIcon::kExclamation);
    run.main.reset();
    qunsetenv("XDG_DATA_HOME");
  }

  // Files an earlier version kept in a writable program folder go to the
  // first user who starts and become that user's own, with their bytes and
  // times, also where another account made them; the list is copied, since it
  // is also the one that ships.
  void filesOfAWritableProgramFolderArePickedUpOnce() {
    vok::TestProgramFolder folder;
    for (const QString& name :
         QStringList{"libVokC.so", "master.cpt"} + vok::test::CharTableFiles())
      QVERIFY(QFile::link(Built(name), folder.file(name)));
    QVERIFY(QFile::copy(Default("PCTS.LST"), folder.file("PCTS.LST")));
    QVERIFY(QFile::copy(Default("regional.pct"), folder.file("regional.pct")));
    const QMap<QString, QByteArray> old = {
        {"ConnParam.sys", "old-server,db,sa,\r\n"},
        {"Sched.lst", "1,/old.qmj,1,08:00,,\r\n"},
        {"SchedLog.txt", "an old run\r\n"},
        {"default.qmj", "an old project"},
        {"default.DBL", "an old side file"},
        {vok::ExecutableName() + ".ERR", "an old failure\r\n"},
        {"DBOUT.db", "an old database"},
        {"tmp/out.txt", "an old output"},
    };
    QVERIFY(QDir(folder.path()).mkdir("tmp"));
    const QDateTime written(QDate(2020, 1, 2), QTime(3, 4, 5));
    for (auto it = old.begin(); it != old.end(); ++it) {
      QVERIFY(vok::WriteBytes(folder.file(it.key()), it.value()));
      QFile file(folder.file(it.key()));
      QVERIFY(file.open(QIODevice::ReadWrite));
      QVERIFY(file.setFileTime(written, QFileDevice::FileModificationTime));
      QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
    }
    // Another account's files, where the test may give them away (it runs as root in CI).
    constexpr uid_t kOtherAccount = 4242;
    if (::geteuid() == 0) {
      QStringList given = old.keys();
      given << "tmp";
      for (const QString& name : given)
        QCOMPARE(
            ::chown(QFile::encodeName(folder.file(name)).constData(), kOtherAccount, kOtherAccount),
            0);
    }

    vok::ScopedScriptedDialogs ui;
    Program run;
    run.start();
    QVERIFY(run.result.running);
    const QMap<QString, QString> movedTo = {
        {"ConnParam.sys", vok::SavedConnectionsFile()},
        {"Sched.lst", vok::ScheduleListFile()},
        {"SchedLog.txt", vok::ScheduleLogFile()},
        {"default.qmj", vok::DefaultProjectFile()},
        {"default.DBL", vok::StateFolder() + "/default.DBL"},
        {vok::ExecutableName() + ".ERR", vok::LogFileOf(".ERR")},
        {"DBOUT.db", vok::DefaultOutputDatabase()},
        {"tmp/out.txt", vok::DefaultOutputFolderPath() + "/out.txt"},
    };
    for (auto it = movedTo.begin(); it != movedTo.end(); ++it) {
      const QFileInfo taken(it.value());
      QVERIFY2(vok::ReadBytes(it.value()).startsWith(old[it.key()]), qPrintable(it.key()));
      QVERIFY2(!QFile::exists(folder.file(it.key())), qPrintable(it.key()));
      QCOMPARE(taken.ownerId(), ::geteuid());
      QVERIFY2(taken.isWritable(), qPrintable(it.key()));
      if (!it.key().endsWith(".ERR")) QCOMPARE(taken.lastModified(), written);  // the log grew
    }
    QCOMPARE(QFileInfo(vok::DefaultOutputFolderPath()).ownerId(), ::geteuid());
    QVERIFY(!QFile::exists(folder.file("tmp")));
    for (const QString& user : {vok::ConfigFolder(), vok::StateFolder(), vok::DataFolder()})
      QCOMPARE(QDir(user).entryList({".*.part-*"}, QDir::AllEntries | QDir::Hidden), QStringList());
    QCOMPARE(vok::ReadBytes(vok::TableListFile()), vok::ReadBytes(folder.file("PCTS.LST")));
    QCOMPARE(glPCTNum, 1);
    run.main.reset();
  }
};

QTEST_MAIN(UserFoldersTest)
#include "user_folders_test.moc"
