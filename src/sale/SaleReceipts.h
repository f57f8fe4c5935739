#pragma once

// The receipt command lines of an invoice, built field by field and sent to DovrinAcc.

#include <QString>
#include <QStringList>

namespace sale {

// The receipt of invoice `code`: "mnuRptFish" (receipt-printer layout, gFishType 1) or
// "mnuRptFish4" (the shop's own layout). Returns the command line it sent.
QString PrintReceipt(double code, int copies, const QString& customerCode, const QString& customerName,
                     const QString& customerTel, const QString& customerMobile, const QString& customerAddress,
                     const QString& cashierName, const QString& layoutName, double balance, const QString& textA,
                     const QString& textB, const QString& textC);
// "mnuRptQRCode," and the fourteen texts.
QString RunQRCodeReport(const QStringList& texts);
// The fourteen sample texts the sale window's QR receipt carries.
QStringList QRCodeSampleTexts();

}  // namespace sale
