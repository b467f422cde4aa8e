// Secrets kept in files (saved connection passwords, a project's database
// connection) are stored protected for the current user, never in clear.
//
// A protected field is "vk1:" followed by the Base64 of a random 24-byte nonce
// and the secret box of the UTF-8 text (libsodium secretbox, XSalsa20-Poly1305).
// The key is 32 random bytes in the user's key file
// $XDG_CONFIG_HOME/vokline/secret.key ($HOME/.config when the variable is unset):
// the folder is made 0700, the file 0600, and the file is created only once
// (exclusive creation), so two programs starting together agree on one key.
// Anyone who can read the user's key file can open the fields: the protection
// is against copying the data file elsewhere, not against the user's own account.
//
// The field holds no comma, TAB, semicolon or line break, so it fits any of the
// line formats that store it.
#ifndef VOKAPP_FRAME_SECRET_STORE_H_
#define VOKAPP_FRAME_SECRET_STORE_H_

#include <QString>

namespace vok {

inline constexpr char kProtectedPrefix[] = "vk1:";

// The key file of the current user (whether or not it exists yet).
QString SecretKeyFile();

// The protected field of a text. Creates the key file when there is none yet.
// Throws AppFailure when no key can be read or made (the caller logs it; it
// never falls back to storing the text in clear).
QString ProtectSecret(const QString& clear);

// True when the field has the protected form (whether or not it can be opened).
bool IsProtectedField(const QString& field);

struct RevealedSecret {
  enum Kind {
    kClear,       // the field was never protected: text is the field itself
    kOpened,      // a protected field, opened: text is the secret
    kUnopenable,  // a protected field that this user's key cannot open: text is ""
  };
  Kind kind = kClear;
  QString text;
};

// Opens a field written by ProtectSecret, or passes a clear field of an older
// file through. A protected field that is damaged, or was made with another
// key (another user, another computer, a lost key file), is kUnopenable; its
// secret is never guessed and the key file is never created here.
RevealedSecret RevealSecret(const QString& field);

}  // namespace vok

#endif  // VOKAPP_FRAME_SECRET_STORE_H_
