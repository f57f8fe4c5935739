#include "platform/CodePage.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>

#include "platform/ErrObject.h"
#include "platform/Settings.h"

namespace platform {

namespace {

class Converter {
 public:
  Converter(const QString& to, const QString& from) {
    handle_ = iconv_open(to.toLatin1().constData(), from.toLatin1().constData());
    if (handle_ == reinterpret_cast<iconv_t>(-1))
      throw RuntimeError(errnum::kInvalidArgument, QStringLiteral("Unknown code page: ") + (to == QLatin1String("UTF-8") ? from : to),
                         QStringLiteral("CodePage"));
  }
  ~Converter() { iconv_close(handle_); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts in; an input sequence that cannot be converted is replaced by "?" and
  // skipped (a whole UTF-8 sequence when the input is UTF-8, else one byte). When
  // strict, such a sequence stops the conversion and sets *failed instead.
  // iconv is handed at most kWindow bytes at a time: after a sequence it refuses, it may
  // convert again all it was handed, so a longer window would make text full of such
  // sequences cost the square of its length.
  QByteArray Run(const QByteArray& in, bool utf8Input, bool* failed = nullptr) {
    constexpr size_t kWindow = 256;
    QByteArray out;
    char* src = const_cast<char*>(in.constData());
    size_t srcLeft = static_cast<size_t>(in.size());
    char buffer[4096];
    while (srcLeft > 0) {
      const size_t window = std::min(srcLeft, kWindow);
      size_t windowLeft = window;
      char* dst = buffer;
      size_t dstLeft = sizeof buffer;
      const size_t done = iconv(handle_, &src, &windowLeft, &dst, &dstLeft);
      out.append(buffer, static_cast<qsizetype>(sizeof buffer - dstLeft));
      srcLeft -= window - windowLeft;
      if (done != static_cast<size_t>(-1)) continue;
      if (errno == E2BIG) continue;
      // A sequence cut by the window's end: the next window begins with it.
      if (errno == EINVAL && windowLeft < window && window < srcLeft + (window - windowLeft)) continue;
      // EILSEQ, or EINVAL at the end of the input: one unconvertible or truncated sequence.
      if (failed != nullptr) {
        *failed = true;
        return {};
      }
      out.append('?');
      size_t length = 1;
      if (utf8Input)
        while (length < srcLeft && (static_cast<unsigned char>(src[length]) & 0xC0) == 0x80) ++length;
      src += length;
      srcLeft -= length;
    }
    return out;
  }

 private:
  iconv_t handle_;
};

}  // namespace

QByteArray ToCodePage(const QString& text, const QString& codePage) {
  Converter converter(codePage, QStringLiteral("UTF-8"));
  return converter.Run(text.toUtf8(), true);
}

QString FromCodePage(const QByteArray& bytes, const QString& codePage) {
  Converter converter(QStringLiteral("UTF-8"), codePage);
  return QString::fromUtf8(converter.Run(bytes, false));
}

bool TryFromCodePage(const QByteArray& bytes, const QString& codePage, QString& text) {
  try {
    Converter converter(QStringLiteral("UTF-8"), codePage);
    bool failed = false;
    const QByteArray utf8 = converter.Run(bytes, false, &failed);
    if (failed) return false;
    text = QString::fromUtf8(utf8);
    return true;
  } catch (const RuntimeError&) {
    return false;
  }
}

QString TransferCodePage() {
  const QString page =
      GetSetting(kAppName, QStringLiteral("TransferFile"), QStringLiteral("CodePage")).trimmed();
  return page.isEmpty() ? QString(kDefaultCodePage) : page;
}

}  // namespace platform
