/*
 * Turns a receipt or a QR-code report into a command line, starts it through mduShellCommand and
 * returns the same line to the caller. Fields are passed as plain lists without names, so their
 * order must stay as the receiving report command expects. PrintReceipt gathers the rest of its
 * data from shared settings and look-ups, which must be loaded first.
 */
#include "sale/SaleReceipts.h"

#include "core/Numeric.h"
#include "core/SharedState.h"
#include "core/TextRoutines.h"
#include "core/mduConvert.h"
#include "core/mduPublicMethod_lookups.h"
#include "core/mduPublicMethod_settings.h"
#include "core/mduShellCommand.h"

namespace sale {

using namespace MainModule;

using mduShellCommand::Number;

QString PrintReceipt(double code, int copies, const QString& customerCode, const QString& customerName,
                     const QString& customerTel, const QString& customerMobile, const QString& customerAddress,
                     const QString& cashierName, const QString& layoutName, double balance, const QString& textA,
                     const QString& textB, const QString& textC) {
  // A negative balance is printed as 0.
  const QString shownBalance = Number(balance > 0 ? balance : 0);
  QString line;
  // gFishType chooses between two commands with different field lists. The first carries the
  // customer's details and a layout file; the second carries neither, but adds the invoice sum in
  // words.
  if (gFishType == 1) {
    // A layout name other than the two tested below, an empty one included, falls back to this
    // file.
    QString layout = QStringLiteral("RptFish.rpt");
    if (layoutName.compare(QStringLiteral("RptFish3"), Qt::CaseInsensitive) == 0) layout = QStringLiteral("RptFish3.rpt");
    else if (layoutName.compare(QStringLiteral("RptFish2"), Qt::CaseInsensitive) == 0) layout = QStringLiteral("RptFish2.rpt");
    line = mduShellCommand::CommandLine(
        QStringLiteral("mnuRptFish"),
        {gCompanyTel, gCompanyAddress, customerCode, customerName, customerTel, customerMobile, customerAddress,
         cashierName, textA, mduPublicMethod::GetSentences(), textB, Number(mduPublicMethod::GetFactorSalePrice()),
         shownBalance, Number(copies), Number(code), gCompanyName, gFishNote, layout});
  } else {
    // The separators are removed before the number is read, so that a sum such as "12,500" is put
    // into words as 12500.
    const QString words = mduConvert::NumberToWords(Numeric::NumericPrefix(RemoveCommas(mduPublicMethod::GetDocSum(code)))) + QStringLiteral(" ") +
                          (mduPublicMethod::IsRial() ? QStringLiteral("ريال") : QStringLiteral("تومان"));
    line = mduShellCommand::CommandLine(QStringLiteral("mnuRptFish4"),
                                        {gCompanyAddress, gCompanyTel, gFishNote, shownBalance, Number(code),
                                         gCompanyName, words, Number(copies),
                                         mduShellCommand::Field(textC) + QStringLiteral(" : ")});
  }
  mduShellCommand::StartDovrinAcc(line);
  return line;
}

QString RunQRCodeReport(const QStringList& texts) {
  const QString line = mduShellCommand::CommandLine(QStringLiteral("mnuRptQRCode"), texts);
  mduShellCommand::StartDovrinAcc(line);
  return line;
}

// The texts are positional, so RunQRCodeReport passes them on in exactly this order.
QStringList QRCodeSampleTexts() {
  return {QStringLiteral("1"),          QStringLiteral("4110000000"), QStringLiteral("10101010"),
          QStringLiteral("A1B2C3D4E5"), QStringLiteral("2024"),       QStringLiteral("0000000001"),
          QStringLiteral("123456"),     QStringLiteral("9876543210"), QStringLiteral("1000"),
          QStringLiteral("90"),         QStringLiteral("1090"),       QStringLiteral("IR00"),
          QStringLiteral("77"),         QStringLiteral("Dovrin")};
}

}  // namespace sale
