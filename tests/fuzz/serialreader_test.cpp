// Fuzzed bytes of the serial barcode reader, cut into reads where the bytes say: the
// buffer gives the lines of the whole stream in order, every line up to the bound
// whatever the cuts, keeps no more than the bound waiting, and costs linear time.

#include "fuzz/Fuzz.h"
#include "shell/SerialDevices.h"

TEST(Fuzz, SerialReaderLines) {
  const qsizetype bound = shell::SerialLineBuffer::kLongestLine;
  fuzz::Run("serialreader", 3000, [&](const QByteArray& input) {
    // The lines of the stream read whole, with their length as received.
    QList<QPair<QString, qsizetype>> whole;
    qsizetype from = 0;
    for (qsizetype i = 0; i < input.size(); ++i) {
      if (input.at(i) != '\r' && input.at(i) != '\n') continue;
      const QString line = QString::fromUtf8(input.mid(from, i - from)).trimmed();
      if (!line.isEmpty()) whole.append({line, i - from});
      from = i + 1;
    }
    shell::SerialLineBuffer buffer;
    QStringList lines;
    qsizetype at = 0;
    while (at < input.size()) {
      const qsizetype size = 1 + static_cast<unsigned char>(input.at(at)) % 97;
      buffer.Append(input.mid(at, size));
      at += size;
      while (std::optional<QString> line = buffer.TakeLine()) {
        shell::IsScannedCode(*line);
        shell::ShownLine(*line);
        lines << *line;
      }
      ASSERT_LE(buffer.Size(), bound + 2);
    }
    // In order, none made up; the short ones all there.
    qsizetype next = 0;
    for (const QString& line : lines) {
      while (next < whole.size() && whole.at(next).first != line) {
        EXPECT_GT(whole.at(next).second, bound) << "a line within the bound went missing";
        ++next;
      }
      ASSERT_LT(next, whole.size()) << "a line the stream does not hold: " << line.toStdString();
      ++next;
    }
    for (; next < whole.size(); ++next) EXPECT_GT(whole.at(next).second, bound);
  });
}
