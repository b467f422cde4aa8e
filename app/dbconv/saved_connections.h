// The saved server connections of the connection dialog: "ConnParam.sys" in
// the user's config folder (frame/user_folders.h), one connection a line (server, database, login
// name, password joined by ","; UTF-8, CR LF), newest first, no two lines alike.
// A field that holds a comma or begins with a double quote is written between
// double quotes, a quote inside doubled; every other field is written bare,
// as older versions wrote them all, so their files read as before.
//
// Passwords are stored protected (secret_store.h). A password field in clear,
// from an older file, is still read, and is protected when its line is
// written again. A protected field this user cannot open is never used as a
// password and never protected a second time: its line is copied unchanged.
//
// Save and Remove write the next content into "TEMPOUT.TMP" beside it, flush
// it to disk and rename it over "ConnParam.sys", so that the list is either
// the old one or the new one, never half written. Both files are made 0600.
#ifndef VOKAPP_DBCONV_SAVED_CONNECTIONS_H_
#define VOKAPP_DBCONV_SAVED_CONNECTIONS_H_

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace vok {

// Server, database, login name, password (clear, in memory only).
using SavedConnection = std::array<QString, 4>;

class ConnParamFile {
 public:
  // The file in the given folder (the user's config folder when none is given).
  explicit ConnParamFile(const QString& folder = {});

  QString path() const { return path_; }
  QString rewritePath() const { return rewritePath_; }

  // Every line of the file, without its line end; none when the file is missing.
  // Throws AppFailure when it cannot be read.
  QStringList lines() const;

  // The fields of a line, quoted ones without their quotes.
  static QStringList fields(const QString& line);
  // A line's connection when it splits into exactly four fields, the password
  // opened; the password is "" and `unopenable` set when it cannot be opened.
  static std::optional<SavedConnection> parse(const QString& line, bool* unopenable = nullptr);

  // Saves the connection (fields trimmed, but the password kept byte for
  // byte) as the first line, without its earlier copies. Throws AppFailure;
  // the old file then stays as it was.
  void save(const SavedConnection& connection);
  // Removes the lines of the connection (trimmed as save trims it); without a file, makes an empty
  // one.
  void remove(const SavedConnection& connection);

 private:
  void rewrite(const std::optional<SavedConnection>& first, const SavedConnection& drop);

  QString path_;
  QString rewritePath_;
};

}  // namespace vok

#endif  // VOKAPP_DBCONV_SAVED_CONNECTIONS_H_
