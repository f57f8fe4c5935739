#pragma once

// Text in a workstation's ANSI code page (the transfer file between centre and
// branches), converted through iconv.

#include <QByteArray>
#include <QString>

namespace platform {

// The code page the setting names when it is empty: Windows-1256 (Arabic script).
inline constexpr QLatin1String kDefaultCodePage("CP1256");

// The text in the code page. A character the code page cannot hold becomes "?".
// Raises a runtime error (5, invalid procedure call) when iconv does not know the
// code page.
QByteArray ToCodePage(const QString& text, const QString& codePage);

// Bytes of the code page as text. Raises as ToCodePage.
QString FromCodePage(const QByteArray& bytes, const QString& codePage);

// Strict reading: false (text untouched) when the code page is unknown or the bytes
// are no valid text in it.
bool TryFromCodePage(const QByteArray& bytes, const QString& codePage, QString& text);

// The code page of the transfer files between the centre and its branches: setting
// TransferFile/CodePage, kDefaultCodePage when empty.
QString TransferCodePage();

}  // namespace platform
