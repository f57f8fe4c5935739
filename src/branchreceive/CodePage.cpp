/*
 * Converts between UTF-8 and a named code page through one iconv loop that both directions share.
 * The output argument is set after the whole input has converted, so a failure leaves it as it
 * was.
 */
#include "branchreceive/CodePage.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>

#include "platform/Settings.h"

namespace branchreceive {

namespace {

bool Convert(const QByteArray& in, const char* to, const char* from, QByteArray& out) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(static_cast<intptr_t>(-1))) return false;
  QByteArray result;
  // Room for four bytes per input byte plus 16: 10 bytes of input get 56.
  result.resize(in.size() * 4 + 16);
  char* inPtr = const_cast<char*>(in.constData());
  size_t inLeft = static_cast<size_t>(in.size());
  char* outPtr = result.data();
  size_t outLeft = static_cast<size_t>(result.size());
  bool ok = true;
  while (inLeft > 0) {
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1)) {
      if (errno == E2BIG) {
        // resize() may move the buffer, so the write position is kept as an offset. iconv has
        // already advanced the input pointer, and the next turn goes on from there.
        const qsizetype used = outPtr - result.data();
        result.resize(result.size() * 2);
        outPtr = result.data() + used;
        outLeft = static_cast<size_t>(result.size() - used);
        continue;
      }
      // Other errors, such as an invalid or cut-off sequence, end the conversion.
      ok = false;
      break;
    }
  }
  iconv_close(cd);
  if (!ok) return false;
  result.resize(outPtr - result.data());
  out = result;
  return true;
}

}  // namespace

QString TransferCodePage() {
  const QString page =
      platform::GetSetting(platform::kBranchAppName, QStringLiteral("FC"), QStringLiteral("CodePage")).trimmed();
  return page.isEmpty() ? QStringLiteral("CP1256") : page;
}

bool DecodeCodePage(const QByteArray& bytes, const QString& codePage, QString& text) {
  QByteArray utf8;
  if (!Convert(bytes, "UTF-8", codePage.toLatin1().constData(), utf8)) return false;
  text = QString::fromUtf8(utf8);
  return true;
}

bool EncodeCodePage(const QString& text, const QString& codePage, QByteArray& bytes) {
  return Convert(text.toUtf8(), codePage.toLatin1().constData(), "UTF-8", bytes);
}

}  // namespace branchreceive
