#include "core/ConnectionScope.h"
#include "core/Passwords.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>
#include <array>
#include <new>

#include "core/MainModule.h"
#include "core/MessageBox.h"
#include "core/SharedState.h"
#include "platform/ErrObject.h"

namespace MainModule {

namespace {

struct Substitution {
  char16_t plain;
  const char16_t* code;
};

// The installation's table: rows written with it need exactly this table to sign
// in again, so it never changes. Lookups ignore case, so the upper-case letters
// after the lower-case ones are reached only when decoding their own codes.
constexpr std::array<Substitution, 93> kTable{{
    {u'0', u"5RR"}, {u'1', u"KNR"}, {u'2', u"X4T"}, {u'3', u"B5D"}, {u'4', u"5VW"}, {u'5', u"VFA"},
    {u'6', u"JGG"}, {u'7', u"ZNA"}, {u'8', u"G3H"}, {u'9', u"DCP"}, {u'a', u"6Z6"}, {u'b', u"9KC"},
    {u'c', u"59R"}, {u'd', u"PR7"}, {u'e', u"SKH"}, {u'f', u"45F"}, {u'g', u"GRC"}, {u'h', u"68V"},
    {u'i', u"933"}, {u'j', u"VCR"}, {u'k', u"2PP"}, {u'l', u"QH5"}, {u'm', u"Y43"}, {u'n', u"347"},
    {u'o', u"FAJ"}, {u'p', u"EEP"}, {u'q', u"A27"}, {u'r', u"DUL"}, {u's', u"2XV"}, {u't', u"MA7"},
    {u'u', u"VML"}, {u'v', u"WS9"}, {u'w', u"PHL"}, {u'x', u"TC6"}, {u'y', u"LUW"}, {u'z', u"K76"},
    {u'A', u"FQM"}, {u'B', u"EAD"}, {u'C', u"76Y"}, {u'D', u"7ZZ"}, {u'E', u"HLZ"}, {u'F', u"QG3"},
    {u'G', u"9FQ"}, {u'H', u"FPQ"}, {u'I', u"S2V"}, {u'J', u"E4B"}, {u'K', u"Z9D"}, {u'L', u"23D"},
    {u'M', u"7CT"}, {u'N', u"NKW"}, {u'O', u"GV5"}, {u'P', u"MW5"}, {u'Q', u"GSL"}, {u'R', u"TNT"},
    {u'S', u"5CQ"}, {u'T', u"FZM"}, {u'U', u"RWK"}, {u'V', u"CCC"}, {u'W', u"3ZY"}, {u'X', u"MSW"},
    {u'Y', u"GLN"}, {u'Z', u"XBF"}, {u' ', u"9PE"}, {u'!', u"W64"}, {u'#', u"RMZ"}, {u'$', u"SL8"},
    {u'%', u"PRU"}, {u'&', u"JT9"}, {u'\'', u"M97"}, {u'(', u"5YX"}, {u')', u"HLR"}, {u'*', u"A8V"},
    {u'+', u"BYX"}, {u',', u"TZX"}, {u'-', u"SES"}, {u'.', u"42R"}, {u'/', u"KQP"}, {u':', u"5GH"},
    {u';', u"Y8N"}, {u'<', u"CX7"}, {u'=', u"UNM"}, {u'>', u"PGU"}, {u'?', u"DA6"}, {u'@', u"6V8"},
    {u'[', u"CMU"}, {u'\\', u"CQ5"}, {u']', u"NTJ"}, {u'^', u"BDZ"}, {u'_', u"7SD"}, {u'{', u"5ZP"},
    {u'|', u"YR9"}, {u'}', u"EFM"}, {u'~', u"PD3"},
}};

constexpr int kCodeLength = 3;

const QString kScheme = QStringLiteral("pbkdf2-sha256");
// A row naming more rounds than this is refused rather than hashed for minutes.
constexpr int kMaxIterations = 10'000'000;

// Keeps the window painted during a long text; user input waits, so a click
// cannot start a second check inside this one.
void Yield() {
  if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

const Substitution* FindPlain(QChar c) {
  const char32_t folded = QChar::toCaseFolded(c.unicode());
  for (const Substitution& entry : kTable)
    if (QChar::toCaseFolded(entry.plain) == folded) return &entry;
  return nullptr;
}

const Substitution* FindCode(QStringView group) {
  if (group.size() != kCodeLength) return nullptr;
  for (const Substitution& entry : kTable)
    if (group.compare(QStringView(entry.code), Qt::CaseInsensitive) == 0) return &entry;
  return nullptr;
}

QString ShowProgramError(const platform::ErrObject& err) {
  MessageBox::MsgBox(QStringLiteral("Error# = ") + QString::number(err.Number) + QStringLiteral("\r\n") +
                         QStringLiteral("Description = ") + err.Description + QStringLiteral("\r\n") +
                         QStringLiteral("Source = ") + err.Source,
                     MessageBox::vbCritical, QStringLiteral("Program Error!"));
  return {};
}

const platform::ErrObject kOutOfMemory{7, QStringLiteral("Out of memory"), QStringLiteral("MainModule")};

// The text every hash is taken of: passwords match without regard to case.
QByteArray HashInput(const QString& plain) { return plain.toCaseFolded().toUtf8(); }

QByteArray DeriveKey(const QString& plain, const QByteArray& salt, int iterations, int keyBytes) {
  return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, HashInput(plain), salt, iterations,
                                            keyBytes);
}

struct ParsedHash {
  int iterations = 0;
  QByteArray salt;
  QByteArray key;
};

bool HasSchemePrefix(const QString& stored) { return stored.startsWith(kScheme + u'$'); }

bool DecodeBase64(const QString& text, QByteArray* out) {
  auto result = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  if (!result || result.decoded.isEmpty()) return false;
  *out = std::move(result.decoded);
  return true;
}

bool ParseHash(const QString& stored, ParsedHash* out) {
  if (!HasSchemePrefix(stored)) return false;
  const QStringList parts = stored.split(u'$');
  if (parts.size() != 4) return false;
  bool ok = false;
  const int iterations = parts[1].toInt(&ok);
  if (!ok || iterations < 1 || iterations > kMaxIterations || parts[1] != QString::number(iterations)) return false;
  ParsedHash parsed;
  parsed.iterations = iterations;
  if (!DecodeBase64(parts[2], &parsed.salt) || !DecodeBase64(parts[3], &parsed.key)) return false;
  if (parsed.key.size() < 16 || parsed.key.size() > 64) return false;
  *out = std::move(parsed);
  return true;
}

// Same-length keys compared without an early exit.
bool ConstantTimeEqual(const QByteArray& a, const QByteArray& b) {
  if (a.size() != b.size()) return false;
  unsigned char difference = 0;
  for (qsizetype i = 0; i < a.size(); ++i)
    difference |= static_cast<unsigned char>(a[i]) ^ static_cast<unsigned char>(b[i]);
  return difference == 0;
}

}  // namespace

QString EncodeText(const QString& text) {
  try {
    QString result;
    result.reserve(text.size() * kCodeLength);
    for (const QChar c : text) {
      Yield();
      if (const Substitution* entry = FindPlain(c))
        result += QStringView(entry->code);
      else
        result += c;
      Yield();
    }
    return result;
  } catch (const platform::RuntimeError& e) {
    return ShowProgramError(e.Err());
  } catch (const std::bad_alloc&) {
    return ShowProgramError(kOutOfMemory);
  }
}

QString DecodeText(const QString& text) {
  try {
    QString result;
    result.reserve(text.size() / kCodeLength + 1);
    for (qsizetype i = 0; i < text.size(); i += kCodeLength) {
      Yield();
      const QStringView group = QStringView(text).mid(i, kCodeLength);
      if (const Substitution* entry = FindCode(group))
        result += QChar(entry->plain);
      else
        result += group;
      Yield();
    }
    return result;
  } catch (const platform::RuntimeError& e) {
    return ShowProgramError(e.Err());
  } catch (const std::bad_alloc&) {
    return ShowProgramError(kOutOfMemory);
  }
}

QString HashPassword(const QString& plain, int iterations) {
  std::array<quint32, kPasswordSaltBytes / sizeof(quint32)> words{};
  QRandomGenerator::system()->fillRange(words.data(), static_cast<qsizetype>(words.size()));
  const QByteArray salt(reinterpret_cast<const char*>(words.data()), kPasswordSaltBytes);
  const QByteArray key = DeriveKey(plain, salt, iterations, kPasswordKeyBytes);
  return kScheme + u'$' + QString::number(iterations) + u'$' + QString::fromLatin1(salt.toBase64()) + u'$' +
         QString::fromLatin1(key.toBase64());
}

bool IsHashedPassword(const QString& stored) {
  ParsedHash parsed;
  return ParseHash(stored.trimmed(), &parsed);
}

bool VerifyPassword(const QString& plain, const QString& stored, bool* needsUpgrade) {
  if (needsUpgrade) *needsUpgrade = false;
  if (plain.trimmed().isEmpty()) return false;
  const QString value = stored.trimmed();
  if (value.isEmpty()) return false;

  if (HasSchemePrefix(value)) {
    ParsedHash parsed;
    if (!ParseHash(value, &parsed)) return false;
    const bool match = ConstantTimeEqual(DeriveKey(plain, parsed.salt, parsed.iterations, parsed.key.size()), parsed.key);
    if (match && needsUpgrade) *needsUpgrade = parsed.iterations < kPasswordIterations;
    return match;
  }

  // The old form, without decoding it: the typed text encodes to the stored one,
  // ignoring case. For every row that decodes cleanly this is the decoded text
  // equal to the typed one ignoring case; a group that is no code (a character
  // outside the table) matches only the password it came from, never its own text.
  const bool match = QString::compare(EncodeText(plain), value, Qt::CaseInsensitive) == 0;
  if (match && needsUpgrade) *needsUpgrade = true;
  return match;
}

bool UpgradePassword(qint64 userId, const QString& plain, const QString& verifiedStored) {
  if (plain.trimmed().isEmpty()) return false;
  // Hashed before the connection is taken: it is held only for the statement.
  const QString hash = HashPassword(plain);
  ConnectionScope scope;
  if (!scope.IsOpen()) return false;
  long affected = 0;
  try {
    if (verifiedStored.isNull())
      gConnection->Execute(QStringLiteral("UPDATE Users SET Password = ? WHERE ID = ?"), {hash, userId}, &affected);
    else
      gConnection->Execute(QStringLiteral("UPDATE Users SET Password = ? WHERE ID = ? AND Password = ?"),
                           {hash, userId, verifiedStored}, &affected);
  } catch (const platform::RuntimeError& e) {
    // The row keeps its old form and still signs in; the next sign-in tries again.
    qWarning("password of user %lld not rewritten: %s", static_cast<long long>(userId), e.what());
    affected = 0;
  }
  return affected > 0;
}

}  // namespace MainModule
