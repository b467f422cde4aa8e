/*
 * Assembles a folder from which the real engine can run, and writes phrase tables in the engine's
 * file format. The constructor checks the build, learns the mask byte, brings in the library and
 * character tables and writes the master table. Trouble on the way is kept as text in missing_,
 * and Start() then refuses to run.
 */
#include "testsupport/engine_folder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QtEndian>

#include "frame/code_page.h"
#include "frame/engine_binding.h"
#include "table_files.h"
#include "testsupport/engine_tables.h"

namespace vok::test {

namespace {

QString Built(const QString& name) { return QDir(VOK_BUILT_PROGRAM_DIR).filePath(name); }

constexpr int kHeaderSize = 152;

// Callers name T because its size sets the number of bytes written: a plain literal would be an
// int and spill over a 16-bit field. The offset plus that size must lie within the array.
template <class T>
void Put(QByteArray& bytes, int offset, T value) {
  qToLittleEndian(value, bytes.data() + offset);
}

}  // namespace

QList<std::pair<QString, QString>> MasterPhrases() {
  return {{QStringLiteral("電腦"), QStringLiteral("計算機")},
          {QStringLiteral("軟體"), QStringLiteral("軟件")}};
}

QByteArray Big5(const QString& text) { return EncodeDoubleByte(text, CodePage::kBig5); }

EngineFolder::EngineFolder() {
  missing_ = MissingEngineFile(QStringLiteral(VOK_BUILT_PROGRAM_DIR));
  if (!missing_.isEmpty()) return;
  // Every engine file is scrambled with one mask byte, and a file's first
  // byte is a zero before scrambling: any table of the build gives the mask.
  const QByteArray first = ReadBytes(Built(CharTableFiles().first())).left(1);
  if (first.isEmpty()) {
    missing_ = "cannot read " + CharTableFiles().first();
    return;
  }
  mask_ = static_cast<unsigned char>(first[0]);

  QFile::copy(Built("libVokC.so"), folder_.file("libVokC.so"));
  for (const QString& name : CharTableFiles()) QFile::link(Built(name), folder_.file(name));
  QList<FileItem> master;
  for (const auto& [traditional, simplified] : MasterPhrases())
    master.append({1, Big5(traditional), Big5(simplified)});
  // Needs mask_, so it comes after the mask has been read.
  if (!WriteTableFile(folder_.file(kMasterTableFile), master, 2))
    missing_ = "cannot write master.cpt";
}

bool EngineFolder::WriteTableFile(const QString& path, const QList<FileItem>& items,
                                  int kind) const {
  // Each item takes three CRLF lines: flags 1 with columns A and B gives "1\r\nA\r\nB\r\n".
  QByteArray body;
  for (const FileItem& item : items)
    body += QByteArray::number(item.flags) + "\r\n" + item.column0 + "\r\n" + item.column1 + "\r\n";
  QByteArray file(kHeaderSize, '\0');
  const qint32 now = static_cast<qint32>(QDateTime::currentSecsSinceEpoch());
  Put<qint32>(file, 24, 1);
  Put<qint16>(file, 28, 1);
  Put<qint16>(file, 30, static_cast<qint16>(kind));
  // Nine letters and the closing zero make ten bytes, the length replaced, so later offsets do not
  // shift.
  file.replace(32, 10, QByteArray("Quorlisan", 10));
  Put<qint32>(file, 96, now);
  Put<qint32>(file, 100, now);
  Put<qint32>(file, 144, 24);
  Put<qint32>(file, 148, kHeaderSize);
  file += body;
  // The sum covers everything from offset 24 on, with bytes taken as signed (0xFF counts as -1).
  // It must follow all other fields and precede the masking; its own field at 20 to 23 lies
  // outside the range.
  qint32 sum = 0;
  for (qsizetype i = 24; i < file.size(); ++i) sum += static_cast<signed char>(file[i]);
  Put<qint32>(file, 20, sum);
  for (char& byte : file) byte = static_cast<char>(byte ^ mask_);
  return WriteBytes(path, file);
}

bool EngineFolder::Start() {
  if (!missing_.isEmpty()) return false;
  // Handles from an earlier start belong to the library being closed, so they are dropped with it.
  EngineLibrary::instance().close();
  ghEnv = ghStmt = ghConvResult = nullptr;
  return StartEngine(folder_.path());
}

}  // namespace vok::test
