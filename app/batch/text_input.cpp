#include "batch/text_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>

#include "batch/staged_output.h"
#include "frame/state_files.h"
#include "resources/resources.h"
#include "resources/string_ids.h"

namespace vok {

namespace {

QString EncodingName(InputEncoding encoding) {
  switch (encoding) {
    case InputEncoding::kBig5:
      return QStringLiteral("Big5");
    case InputEncoding::kGb2312:
      return QStringLiteral("GB2312");
    case InputEncoding::kUcs2:
      break;
  }
  return QStringLiteral("Unicode");
}

// How many characters are outside the code page and where the first is.
QString Strays(const InputCheck& check, const QString& chosen) {
  return ResString(kStraysNote)
      .arg(check.strays)
      .arg(chosen)
      .arg(check.firstStrayLine)
      .arg(check.firstStray + 1);
}

QString NoteOf(const InputCheck& check, InputEncoding encoding) {
  const QString chosen = EncodingName(encoding);
  if (!check.looksLike) {
    if (check.strays == 0) return {};
    return ResString(kStraysConvertedNote).arg(Strays(check, chosen));
  }
  if (!check.looksLike->isEmpty())
    return ResString(kOtherEncodingNote).arg(*check.looksLike, chosen);
  if (check.strays == 0) return ResString(kNotChosenEncodingNote).arg(chosen);
  return ResString(kNotChosenStraysNote).arg(chosen, Strays(check, chosen));
}

// The whole file; nullopt when it cannot be read through (a folder, a read error).
std::optional<QByteArray> ReadWhole(const QString& path) {
  // Opening a FIFO would wait for a writer.
  Failure failure;
  const OpenedFile file = OpenRegularFile(path, O_RDONLY, &failure, LastName::kFollow);
  if (!file.valid()) return std::nullopt;
  const int fd = file.fd();
  struct stat st {};
  if (::fstat(fd, &st) != 0) return std::nullopt;
  // The file as large as it is now: what is checked is what the engine is
  // about to read.
  QByteArray bytes(static_cast<qsizetype>(st.st_size), Qt::Uninitialized);
  qsizetype got = 0;
  while (got < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + got, static_cast<size_t>(bytes.size() - got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    got += n;
  }
  bytes.truncate(got);
  return bytes;
}

}  // namespace

TextInput ReadTextInput(const QString& path, InputEncoding chosen) {
  TextInput input;
  std::optional<QByteArray> bytes = ReadWhole(path);
  if (!bytes) return input;
  input.bytes = std::move(*bytes);
  const InputCheck check = CheckInputEncoding(input.bytes, chosen);
  input.refused = check.looksLike.has_value();
  input.note = NoteOf(check, chosen);
  input.utf8 = check.utf8;
  if (!input.utf8) input.bytes.clear();
  return input;
}

Failure TextInputFailure(const QString& shown, const TextInput& input) {
  return InputFailure(kWrongEncoding, shown + QLatin1Char(' ') + input.note);
}

std::optional<Failure> StraysFailure(const QString& input, const TextInput& text) {
  if (text.note.isEmpty()) return std::nullopt;
  return TextInputFailure(input, text);
}

}  // namespace vok
