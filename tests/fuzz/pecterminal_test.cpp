// Fuzzed texts of the Parsian terminal: its replies give a two-character code or none,
// and every code a message or none; a request is built only for an amount the terminal
// takes, with lengths that count what follows them.

#include <cmath>

#include "fuzz/Fuzz.h"
#include "platform/ErrObject.h"
#include "sale/PecTerminal.h"

TEST(Fuzz, PecTerminalReplies) {
  fuzz::Run("pecreply", 4000, [](const QByteArray& input) {
    const std::optional<QString> code = sale::PecResponseCode(input);
    if (!code) return;
    ASSERT_EQ(code->size(), 2);
    EXPECT_TRUE(input.contains("RS002" + code->toLatin1()) || code->toLatin1() != code->toUtf8());
    sale::PecResponseMessage(*code);
  });
}

TEST(Fuzz, PecTerminalRequests) {
  fuzz::Run("pecrequest", 3000, [](const QByteArray& input) {
    // The amount box and the invoice-number box, split at the first line end.
    const QString text = QString::fromUtf8(input);
    const qsizetype cut = text.indexOf(u'\n');
    const QString amountBox = cut < 0 ? text : text.left(cut);
    const QString invoiceNo = cut < 0 ? QString() : text.mid(cut + 1);
    const std::optional<double> amount = sale::PecAmount(amountBox);
    if (!amount) return;
    if (!sale::PecAmountSendable(*amount)) {
      EXPECT_THROW(sale::PecRequestFrame(*amount, invoiceNo), platform::RuntimeError);
      return;
    }
    EXPECT_TRUE(std::isfinite(*amount) && *amount >= 0 && *amount < 1e15);
    QString frame;
    try {
      frame = sale::PecRequestFrame(*amount, invoiceNo);
    } catch (const platform::RuntimeError& e) {
      EXPECT_EQ(e.Err().Number, platform::errnum::kInvalidArgument);  // an invoice number too long for its field
      return;
    }
    ASSERT_GE(frame.size(), 4);
    EXPECT_EQ(frame.left(4).toInt(), frame.size() - 4);
    const qsizetype am = frame.indexOf(QStringLiteral("AM"));
    ASSERT_GE(am, 0);
    const int length = frame.mid(am + 2, 3).toInt();
    const QString sent = frame.mid(am + 5, length);
    EXPECT_EQ(sent, QString::number(static_cast<qint64>(std::floor(*amount))));
    sale::PecRequestBytes(frame);
  });
}
