/*
 * Seals texts into printable fields and opens them again with a key kept in a file of the user's
 * configuration folder. ProtectSecret reads the key, creating it when there is none, and encrypts
 * under a fresh nonce; RevealSecret reverses this but only ever reads the key. Failures differ by
 * direction: protecting lets them reach the caller, while revealing turns them into kUnopenable.
 */
#include "frame/secret_store.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <array>
#include <cerrno>
#include <optional>

#include "frame/failure.h"
#include "frame/state_files.h"
#include "frame/user_folders.h"

namespace vok {
namespace {

using Key = std::array<unsigned char, crypto_secretbox_KEYBYTES>;

// Wipes the key from memory when it goes out of scope.
struct KeyHolder {
  Key key{};
  ~KeyHolder() { sodium_memzero(key.data(), key.size()); }
};

QString KeyFolder() { return ConfigFolder(); }

void InitSodium() {
  if (sodium_init() < 0) Fail(kInternal, "libsodium");
}

// Reads a key file of exactly the key's size; nothing when it is missing.
std::optional<Key> ReadKey(const QString& path) {
  Failure failure;
  OpenedFile opened = OpenRegularFile(path, O_RDONLY, &failure);
  if (!opened.valid()) {
    // Only a missing file counts as "no key yet". Other failures are thrown, so KeyForProtecting
    // does not go on to create a key when one exists but cannot be read.
    if (failure.number == kFileNotFound) return std::nullopt;
    Fail(failure);
  }
  const int fd = opened.release();
  Key key{};
  unsigned char extra = 0;
  const ssize_t got = ::read(fd, key.data(), key.size());
  // Tries one byte past the key to tell a longer file from an exact one: 32 bytes and then 0
  // passes, while a 33-byte file gives 1 and is refused.
  const ssize_t more = got == static_cast<ssize_t>(key.size()) ? ::read(fd, &extra, 1) : 0;
  // Saved first, because close may overwrite errno.
  const int err = errno;
  ::close(fd);
  if (got < 0 || more < 0) Fail(ErrnoFailure(err, path));
  if (got != static_cast<ssize_t>(key.size()) || more != 0) {
    sodium_memzero(key.data(), key.size());
    Fail(kPathFileAccess, path);
  }
  return key;
}

// Writes a new random key beside the key file and links it into place, which
// fails when another program made the key file first: the first key stays.
void CreateKey(const QString& folder, const QString& path) {
  const QByteArray nativeFolder = QFile::encodeName(folder);
  QDir().mkpath(QFileInfo(folder).path());
  // mkpath made just the parents, so that this folder gets mode 0700 from the start; one that
  // already exists is accepted.
  if (::mkdir(nativeFolder.constData(), 0700) != 0 && errno != EEXIST)
    Fail(ErrnoFailure(errno, folder));

  QByteArray temp = QFile::encodeName(folder + "/.secret.key.XXXXXX");
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);  // exclusive, mode 0600
  if (fd < 0) Fail(ErrnoFailure(errno, folder));
  KeyHolder fresh;
  randombytes_buf(fresh.key.data(), fresh.key.size());
  // The key is complete and flushed before it gets its final name, so no reader finds half a key.
  const bool written =
      ::fchmod(fd, 0600) == 0 &&
      ::write(fd, fresh.key.data(), fresh.key.size()) == static_cast<ssize_t>(fresh.key.size()) &&
      ::fsync(fd) == 0;
  int err = errno;
  ::close(fd);
  if (!written) {
    ::unlink(temp.constData());
    Fail(ErrnoFailure(err, path));
  }
  const QByteArray native = QFile::encodeName(path);
  const int linked = ::link(temp.constData(), native.constData());
  err = errno;
  ::unlink(temp.constData());
  // EEXIST counts as success: the other program's key is in place and the caller reads that one.
  if (linked != 0 && err != EEXIST) Fail(ErrnoFailure(err, path));
}

Key KeyForProtecting() {
  const QString path = SecretKeyFile();
  if (auto key = ReadKey(path)) return *key;
  CreateKey(KeyFolder(), path);
  // Read back instead of using the generated key, since the file may hold another program's.
  if (auto key = ReadKey(path)) return *key;
  Fail(kFileNotFound, path);
}

}  // namespace

QString SecretKeyFile() { return KeyFolder() + "/secret.key"; }

QString ProtectSecret(const QString& clear) {
  InitSodium();
  KeyHolder holder;
  holder.key = KeyForProtecting();
  const QByteArray message = clear.toUtf8();
  // Nonce first, then MAC and ciphertext: a 5-byte text takes 24 + 16 + 5 = 45 bytes, which become
  // 60 Base64 characters.
  QByteArray sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + message.size(),
                    Qt::Uninitialized);
  auto* nonce = reinterpret_cast<unsigned char*>(sealed.data());
  // A nonce must not repeat under one key, so each field draws its own; equal texts therefore give
  // different fields.
  randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
  crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                        reinterpret_cast<const unsigned char*>(message.constData()),
                        static_cast<unsigned long long>(message.size()), nonce, holder.key.data());
  return QString::fromLatin1(kProtectedPrefix) + QString::fromLatin1(sealed.toBase64());
}

bool IsProtectedField(const QString& field) {
  return field.startsWith(QLatin1String(kProtectedPrefix));
}

RevealedSecret RevealSecret(const QString& field) {
  if (!IsProtectedField(field)) return {RevealedSecret::kClear, field};
  const RevealedSecret unopenable{RevealedSecret::kUnopenable, {}};

  const auto decoded =
      QByteArray::fromBase64Encoding(field.mid(int(qstrlen(kProtectedPrefix))).toLatin1(),
                                     QByteArray::AbortOnBase64DecodingErrors);
  const QByteArray& sealed = decoded.decoded;
  // 40 bytes is the box of an empty text; anything shorter would make the message size below
  // negative.
  if (!decoded || sealed.size() < int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES))
    return unopenable;

  KeyHolder holder;
  try {
    InitSodium();
    const auto key = ReadKey(SecretKeyFile());
    if (!key) return unopenable;
    holder.key = *key;
  } catch (const AppFailure&) {
    return unopenable;
  }
  const auto* nonce = reinterpret_cast<const unsigned char*>(sealed.constData());
  const qsizetype boxSize = sealed.size() - qsizetype(crypto_secretbox_NONCEBYTES);
  QByteArray message(boxSize - qsizetype(crypto_secretbox_MACBYTES), Qt::Uninitialized);
  // The MAC is verified as part of opening, so a wrong key or an altered byte ends here.
  if (crypto_secretbox_open_easy(
          reinterpret_cast<unsigned char*>(message.data()), nonce + crypto_secretbox_NONCEBYTES,
          static_cast<unsigned long long>(boxSize), nonce, holder.key.data()) != 0)
    return unopenable;
  RevealedSecret opened{RevealedSecret::kOpened, QString::fromUtf8(message)};
  sodium_memzero(message.data(), size_t(message.size()));
  return opened;
}

}  // namespace vok
