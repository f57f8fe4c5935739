// Passwords: the old substitution encoding and the salted hash that replaces it.

#include <QSet>
#include <QStringList>
#include <gtest/gtest.h>

#include "core/Passwords.h"
#include "support/TestSupport.h"

using namespace MainModule;

namespace {

// Every printable ASCII character the table holds (all but '"' and '`').
QString TableCharacters() {
  QString text;
  // Runs from the space up to '~', 95 characters, of which the two exceptions leave 93.
  for (char16_t c = 0x20; c < 0x7F; ++c)
    if (c != u'"' && c != u'`') text += QChar(c);
  return text;
}

// Stored rows depend on these codes: a change of the table locks every old user out.
TEST(SubstitutionEncoding, KnownEncodings) {
  // Each character in the table becomes a code of three, so "1234" gives twelve characters. One
  // outside it stays as it is, so "é1" gives é and then KNR, four in all.
  struct Case {
    QString plain;
    QString encoded;
  };
  const Case cases[] = {
      {QString(), QString()},
      {QStringLiteral("1234"), QStringLiteral("KNRX4TB5D5VW")},
      {QStringLiteral("0.9"), QStringLiteral("5RR42RDCP")},
      {QStringLiteral("abc"), QStringLiteral("6Z69KC59R")},
      {QStringLiteral("ABC"), QStringLiteral("6Z69KC59R")},  // letter case does not count
      {QStringLiteral("a b"), QStringLiteral("6Z69PE9KC")},
      {QStringLiteral("~\\"), QStringLiteral("PD3CQ5")},
      {QStringLiteral("é1"), QStringLiteral("éKNR")},         // outside the table: copied
      {QStringLiteral("رمز"), QStringLiteral("رمز")},
  };
  for (const Case& c : cases) EXPECT_EQ(EncodeText(c.plain), c.encoded) << c.plain.toStdString();
}

TEST(SubstitutionEncoding, KnownDecodings) {
  // Decoding cuts the text into threes from the start and copies any group that is no code.
  // "KNR5R" is KNR, giving 1, and a leftover "5R". In "éKNR" the copied é shifts the cut to "éKN"
  // and "R", so the 1 is not found: text with characters outside the table doesn't survive the
  // round trip.
  struct Case {
    QString encoded;
    QString plain;
  };
  const Case cases[] = {
      {QString(), QString()},
      {QStringLiteral("6Z69KC59R"), QStringLiteral("abc")},
      {QStringLiteral("6z69kc59r"), QStringLiteral("abc")},   // codes ignore case
      {QStringLiteral("FQM"), QStringLiteral("A")},           // an upper-case entry by its own code
      {QStringLiteral("KNR5R"), QStringLiteral("15R")},       // short last group copied
      {QStringLiteral("KNRX"), QStringLiteral("1X")},
      {QStringLiteral("éKNR"), QStringLiteral("éKNR")},       // groups read from the start
      {QStringLiteral("ZZZKNR"), QStringLiteral("ZZZ1")},     // no such code: copied
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeText(c.encoded), c.plain) << c.encoded.toStdString();
}

TEST(SubstitutionEncoding, RoundTripOverTheWholeTable) {
  const QString all = TableCharacters();
  const QString encoded = EncodeText(all);
  // Exactly three per character also proves that nothing in the list was copied unencoded.
  ASSERT_EQ(encoded.size(), all.size() * 3);
  EXPECT_EQ(DecodeText(encoded), all.toLower()) << "letters come back in the case of their entry";

  // Codes differ from each other also without regard to case.
  QSet<QString> codes;
  // Decoding ignores case, so two codes differing in case alone would clash; upper-casing them
  // before the insert would expose that.
  for (const QChar c : all.toLower()) codes.insert(EncodeText(QString(c)).toUpper());
  // Lower-casing turns the 26 capitals into repeats, which leaves 93 - 26 = 67 distinct codes.
  EXPECT_EQ(codes.size(), all.size() - 26);
}

TEST(PasswordHash, StoredForm) {
  const QString stored = HashPassword(QStringLiteral("1234"));
  // A stored hash has four parts between '$' signs: scheme, rounds, salt and key, the last two in
  // Base64. Base64 has no '$', so the split can't cut into them.
  const QStringList parts = stored.split(u'$');
  ASSERT_EQ(parts.size(), 4) << stored.toStdString();
  EXPECT_EQ(parts[0], QStringLiteral("pbkdf2-sha256"));
  EXPECT_EQ(parts[1], QString::number(kPasswordIterations));
  EXPECT_EQ(QByteArray::fromBase64(parts[2].toLatin1()).size(), kPasswordSaltBytes);
  EXPECT_EQ(QByteArray::fromBase64(parts[3].toLatin1()).size(), kPasswordKeyBytes);
  EXPECT_TRUE(IsHashedPassword(stored));
  // Blanks around a stored row don't hide its form.
  EXPECT_TRUE(IsHashedPassword(QStringLiteral("  ") + stored + QStringLiteral(" ")));
  EXPECT_FALSE(IsHashedPassword(EncodeText(QStringLiteral("1234"))));
  EXPECT_NE(HashPassword(QStringLiteral("1234")), stored) << "each hash has its own salt";
}

// PBKDF2-HMAC-SHA256("password", "salt", 1 round): the published test vector, so a
// hash written here verifies with any standard implementation and back.
TEST(PasswordHash, StandardVector) {
  // Built by hand rather than with HashPassword, so an error shared by hashing and verifying can't
  // cancel itself out. The salt is four bytes, so verifying must accept lengths other than the one
  // used for new hashes.
  const QString stored = QStringLiteral("pbkdf2-sha256$1$") + QString::fromLatin1(QByteArray("salt").toBase64()) +
                         u'$' +
                         QString::fromLatin1(QByteArray::fromHex("120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b").toBase64());
  bool upgrade = false;
  EXPECT_TRUE(VerifyPassword(QStringLiteral("password"), stored, &upgrade));
  EXPECT_TRUE(upgrade) << "fewer rounds than now asked for";
  // Folding leaves "password" unchanged, which is why the vector still applies; "PassWord" folds
  // to the same text. Blanks are kept, so the trailing one below makes another password.
  EXPECT_TRUE(VerifyPassword(QStringLiteral("PassWord"), stored)) << "hashed of the case-folded text";
  EXPECT_FALSE(VerifyPassword(QStringLiteral("password "), stored));
}

TEST(PasswordHash, VerifyBothForms) {
  // Holds Persian letters and digits, an accented letter and an emoji that takes two UTF-16 units,
  // none of which the substitution table covers.
  const QString outside = QStringLiteral("رمز۱۲۳-é😀");
  // 1000 rounds are fewer than the current setting, so a match must ask for an upgrade; hashedFull
  // uses the default count and must not.
  const QString hashedSecret = HashPassword(QStringLiteral("Secret.42"), 1000);
  const QString hashedOutside = HashPassword(outside, 1000);
  const QString hashedFull = HashPassword(QStringLiteral("1234"));
  const QString legacy = EncodeText(QStringLiteral("Secret.42"));
  // `upgrade` says whether a matching row should be stored anew; it stays false whenever the
  // password is refused.
  struct Case {
    const char* what;
    QString plain;
    QString stored;
    bool match;
    bool upgrade;
  };
  // Empty and blank passwords are refused even against their own hash or code. The old form must
  // be checked by encoding the typed text, not by decoding the row: "é1" is stored as "éKNR",
  // which decodes to itself, so a decoding check would accept "éKNR" as the password.
  const Case cases[] = {
      {"hash, same text", QStringLiteral("Secret.42"), hashedSecret, true, true},
      {"hash, other case", QStringLiteral("sECRET.42"), hashedSecret, true, true},
      {"hash, wrong", QStringLiteral("Secret.43"), hashedSecret, false, false},
      {"hash, blank added", QStringLiteral(" Secret.42"), hashedSecret, false, false},
      {"hash, empty", QString(), hashedSecret, false, false},
      {"hash, blanks", QStringLiteral("   "), hashedSecret, false, false},
      {"hash of blanks", QStringLiteral("  "), HashPassword(QStringLiteral("  "), 1), false, false},
      {"hash, full rounds", QStringLiteral("1234"), hashedFull, true, false},
      {"hash, outside the table", outside, hashedOutside, true, true},
      {"hash, outside the table, wrong", QStringLiteral("رمز۱۲۳-e😀"), hashedOutside, false, false},
      {"old form", QStringLiteral("Secret.42"), legacy, true, true},
      {"old form, other case", QStringLiteral("SECRET.42"), legacy, true, true},
      {"old form, blanks around the row", QStringLiteral("Secret.42"), QStringLiteral(" ") + legacy + QStringLiteral("  "), true, true},
      {"old form, codes in lower case", QStringLiteral("Secret.42"), legacy.toLower(), true, true},
      {"old form, wrong", QStringLiteral("Secret.4"), legacy, false, false},
      {"old form, the row's own text", legacy, legacy, false, false},
      {"old form, empty", QString(), EncodeText(QString()), false, false},
      {"old form, blanks typed, row empty", QStringLiteral(" "), QString(), false, false},
      {"old form of a blank", QStringLiteral(" "), EncodeText(QStringLiteral(" ")), false, false},
      {"old form, outside the table", QStringLiteral("é1"), EncodeText(QStringLiteral("é1")), true, true},
      {"old form, text that does not decode", QStringLiteral("éKNR"), EncodeText(QStringLiteral("é1")), false, false},
  };
  for (const Case& c : cases) {
    // Starts as the opposite of the expected value, so the check fails unless VerifyPassword
    // writes the flag, also when the password is wrong.
    bool upgrade = !c.upgrade;
    EXPECT_EQ(VerifyPassword(c.plain, c.stored, &upgrade), c.match) << c.what;
    EXPECT_EQ(upgrade, c.upgrade) << c.what;
  }
}

TEST(PasswordHash, MalformedHashesNeverMatch) {
  // One round keeps this quick; salt and key are then put into rows that each break the form in
  // one place or more.
  const QStringList parts = HashPassword(QStringLiteral("1234"), 1).split(u'$');
  ASSERT_EQ(parts.size(), 4);
  const QString salt = parts[2];
  const QString key = parts[3];
  ASSERT_TRUE(VerifyPassword(QStringLiteral("1234"), parts.join(u'$'))) << "the cases below differ only in form";
  // The round count must be plain decimal: 0, a leading zero, a plus sign and a number too large
  // for 32 bits are refused. An empty salt, a key that isn't Base64 and a fifth part fail too.
  // key.left(8) is valid Base64 but decodes to 6 bytes, and a shortened key must not match on its
  // first bytes.
  const QString rows[] = {
      QStringLiteral("pbkdf2-sha256$"),
      QStringLiteral("pbkdf2-sha256$1$") + salt,
      QStringLiteral("pbkdf2-sha1$1$") + salt + u'$' + key,
      QStringLiteral("pbkdf2-sha256$0$") + salt + u'$' + key,
      QStringLiteral("pbkdf2-sha256$01$") + salt + u'$' + key,
      QStringLiteral("pbkdf2-sha256$+1$") + salt + u'$' + key,
      QStringLiteral("pbkdf2-sha256$99999999999$") + salt + u'$' + key,
      QStringLiteral("pbkdf2-sha256$1$$") + key,
      QStringLiteral("pbkdf2-sha256$1$") + salt + QStringLiteral("$not*base64"),
      QStringLiteral("pbkdf2-sha256$1$") + salt + u'$' + key.left(8),
      QStringLiteral("pbkdf2-sha256$1$") + salt + u'$' + key + QStringLiteral("$x"),
  };
  for (const QString& row : rows) {
    EXPECT_FALSE(IsHashedPassword(row)) << row.toStdString();
    EXPECT_FALSE(VerifyPassword(QStringLiteral("1234"), row)) << row.toStdString();
    EXPECT_FALSE(VerifyPassword(row, row)) << "never read as the old form: " << row.toStdString();
  }
}

}  // namespace
