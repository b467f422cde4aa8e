// Protected secrets: round trips, the key file's creation and rights, and the
// difference between a clear field and a protected field that cannot be opened.
#include "frame/secret_store.h"

#include <sys/stat.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include "frame/failure.h"
#include "testsupport/test_folder.h"

using vok::TestConfigHome;

namespace {

// Keeps the permission bits together with set-id and sticky bits. It gives -1 when stat fails, so
// a missing path cannot equal an expected mode such as 0600.
int ModeOf(const QString& path) {
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return -1;
  return int(st.st_mode & 07777);
}

}  // namespace

// Tests make a TestConfigHome before any secret call, because the key file's path lies under it,
// so each such home starts without a key. Functions ending in _data supply the rows that QFETCH
// reads in the function of the same name.
class SecretStoreTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void protectedFieldsOpenToTheirText_data() {
    QTest::addColumn<QString>("secret");
    QTest::newRow("ascii") << "s3cret;Pwd=x";
    QTest::newRow("chinese") << QString::fromUtf8("密碼；中文 password");
    QTest::newRow("empty") << "";
    // A secret that itself begins with the prefix must still be wrapped, and must come back with
    // that prefix intact.
    QTest::newRow("looks protected") << "vk1:abc";
    QTest::newRow("long") << QString(5000, QChar(0x4E7E));
  }
  void protectedFieldsOpenToTheirText() {
    QFETCH(QString, secret);
    TestConfigHome home;
    const QString field = vok::ProtectSecret(secret);
    QVERIFY(field.startsWith("vk1:"));
    QVERIFY(vok::IsProtectedField(field));
    // An empty string is contained in every string, so the check is skipped for the empty secret.
    QVERIFY(!secret.isEmpty() ? !field.contains(secret) : true);
    for (QChar c : {QChar(','), QChar('\t'), QChar(';'), QChar('\r'), QChar('\n')})
      QVERIFY(!field.contains(c));
    const auto opened = vok::RevealSecret(field);
    QCOMPARE(opened.kind, vok::RevealedSecret::kOpened);
    QCOMPARE(opened.text, secret);
  }

  void eachProtectionUsesAFreshNonceAndOneKey() {
    TestConfigHome home;
    const QString a = vok::ProtectSecret("same");
    const QString b = vok::ProtectSecret("same");
    // Equal secrets must give different fields, yet both open afterwards, so the second call must
    // not have replaced the key that the first one used.
    QVERIFY(a != b);
    QCOMPARE(vok::RevealSecret(a).text, QString("same"));
    QCOMPARE(vok::RevealSecret(b).text, QString("same"));
  }

  void theKeyFileIsPrivateAndMadeOnce() {
    TestConfigHome home;
    QCOMPARE(vok::SecretKeyFile(), home.path() + "/vokline/secret.key");
    QVERIFY(!QFile::exists(vok::SecretKeyFile()));
    // The first protection creates both the folder and the key; asking for the path above created
    // neither.
    vok::ProtectSecret("x");
    QCOMPARE(ModeOf(home.path() + "/vokline"), 0700);
    QCOMPARE(ModeOf(vok::SecretKeyFile()), 0600);
    const QByteArray key = vok::ReadBytes(vok::SecretKeyFile());
    QCOMPARE(key.size(), 32);
    vok::ProtectSecret("y");
    QCOMPARE(vok::ReadBytes(vok::SecretKeyFile()), key);
    // Hidden files are counted too, so a temporary file left behind while the key was written
    // would make this 2.
    QCOMPARE(QDir(home.path() + "/vokline").entryList(QDir::Files | QDir::Hidden).size(), 1);
  }

  void clearFieldsPassThrough_data() {
    QTest::addColumn<QString>("field");
    QTest::newRow("password") << "sa-password";
    QTest::newRow("empty") << "";
    // Only a prefix at the very start marks a protected field.
    QTest::newRow("prefix in the middle") << "xvk1:AAAA";
  }
  void clearFieldsPassThrough() {
    QFETCH(QString, field);
    TestConfigHome home;
    const auto revealed = vok::RevealSecret(field);
    QCOMPARE(revealed.kind, vok::RevealedSecret::kClear);
    QCOMPARE(revealed.text, field);
    QVERIFY(!QFile::exists(vok::SecretKeyFile()));
  }

  void damagedOrForeignFieldsAreUnopenable() {
    QString field;
    {
      TestConfigHome home;
      field = vok::ProtectSecret("secret");
      QString flipped = field;
      const int at = flipped.size() / 2;  // inside the box, never in the padding bits
      flipped[at] = flipped[at] == 'A' ? QChar('B') : QChar('A');
      // In turn: one changed character, nothing after the prefix, characters outside base64, a box
      // of only 3 bytes, and a field cut short by 8 characters.
      const QStringList damaged = {flipped, "vk1:", "vk1:not base64!", "vk1:AAAA",
                                   field.left(field.size() - 8)};
      for (const QString& bad : damaged) {
        const auto revealed = vok::RevealSecret(bad);
        QCOMPARE(revealed.kind, vok::RevealedSecret::kUnopenable);
        QVERIFY(revealed.text.isEmpty());
      }
    }
    {
      TestConfigHome other;  // no key file: not opened, and no key made
      QCOMPARE(vok::RevealSecret(field).kind, vok::RevealedSecret::kUnopenable);
      QVERIFY(!QFile::exists(vok::SecretKeyFile()));
      // A key now exists in this home, so the second refusal comes from a key that does not fit,
      // not from a missing one.
      vok::ProtectSecret("another key");
      QCOMPARE(vok::RevealSecret(field).kind, vok::RevealedSecret::kUnopenable);
    }
  }

  void aBrokenKeyFileIsNeverReplaced() {
    TestConfigHome home;
    QVERIFY(QDir().mkpath(home.path() + "/vokline"));
    // Five bytes stand where a key has 32. Replacing the file would make every field protected
    // with the earlier key impossible to open, so protecting must fail and leave the bytes alone.
    QVERIFY(vok::WriteBytes(vok::SecretKeyFile(), "short"));
    bool failed = false;
    try {
      vok::ProtectSecret("x");
    } catch (const vok::AppFailure& f) {
      failed = f.failure().number != 0;
    }
    QVERIFY(failed);
    QCOMPARE(vok::ReadBytes(vok::SecretKeyFile()), QByteArray("short"));
    // Revealing reports the unusable key through its result kind, where protecting throws.
    QCOMPARE(vok::RevealSecret("vk1:" + QByteArray(60, 'A')).kind,
             vok::RevealedSecret::kUnopenable);
  }

  void anUnwritableConfigFolderFails() {
    TestConfigHome home;
    // A plain file holding the folder's name blocks creation even for root, whom permission bits
    // would not stop.
    QVERIFY(vok::WriteBytes(home.path() + "/vokline", "a file, not a folder"));
    QVERIFY_THROWS_EXCEPTION(vok::AppFailure, vok::ProtectSecret("x"));
  }
};

QTEST_GUILESS_MAIN(SecretStoreTest)
#include "secret_store_test.moc"
