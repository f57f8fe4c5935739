#pragma once

// Passwords of table Users.
//
// Two stored forms exist. The old form is the substitution encoding below
// (EncodeText/DecodeText), reversible, kept only so that rows written in it still
// sign in. Every password written now is a salted PBKDF2-SHA256 hash:
//
//   pbkdf2-sha256$<iterations>$<salt, base64>$<derived key, base64>
//
// Passwords are compared without regard to letter case in both forms: the old form
// always did, so the hash is taken of the case-folded text.

#include <QString>

namespace MainModule {

// The substitution encoding: each character of the table becomes its three-character
// code (looked up without regard to case), any other character is copied unchanged.
QString EncodeText(const QString& text);
// The reverse, in groups of three from the start; a group that is no code is copied.
QString DecodeText(const QString& text);

inline constexpr int kPasswordIterations = 120000;
inline constexpr int kPasswordSaltBytes = 16;
inline constexpr int kPasswordKeyBytes = 32;

// The stored form of a new or changed password. iterations is for tests only.
QString HashPassword(const QString& plain, int iterations = kPasswordIterations);

// True when stored (blanks around it ignored) is a well-formed hash.
bool IsHashedPassword(const QString& stored);

// Whether plain is the password of the stored value, in either form. An empty or
// blank plain never matches, nor does an empty or malformed stored value.
// needsUpgrade (optional) is set when the match was against the old form, or a hash
// of fewer iterations than kPasswordIterations: the row should be rewritten.
bool VerifyPassword(const QString& plain, const QString& stored, bool* needsUpgrade = nullptr);

// Rewrites the Password of Users row userId as HashPassword(plain), through the
// shared connection. With verifiedStored given, the row is rewritten only while it
// still holds that value, so a password changed meanwhile at another station is
// not overwritten. False when nothing was written.
bool UpgradePassword(qint64 userId, const QString& plain, const QString& verifiedStored = {});

}  // namespace MainModule
