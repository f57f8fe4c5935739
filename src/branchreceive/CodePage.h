#pragma once

// Text in a workstation code page (the transfer file is written in the centre's
// ANSI code page), converted with iconv.

#include <QByteArray>
#include <QString>

namespace branchreceive {

// The code page of transfer files: Ridevivoduzoro / FC / CodePage, CP1256 when unset.
QString TransferCodePage();

// The bytes decoded from the code page. False (and text untouched) when the code
// page is unknown or the bytes are no valid text in it.
bool DecodeCodePage(const QByteArray& bytes, const QString& codePage, QString& text);
// The text encoded into the code page; false when a character has no byte there.
bool EncodeCodePage(const QString& text, const QString& codePage, QByteArray& bytes);

}  // namespace branchreceive
