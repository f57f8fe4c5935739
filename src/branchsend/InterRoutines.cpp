/*
 * Turns the text of boxes and cells into numbers and back, splits scanned labels and sends the
 * print command of a saved document. Value drops the separators that the formatting routines put
 * in, so a box can be formatted and then read again. Printing reads the total from the stored
 * header, so the document must be saved first.
 */
#include "branchsend/InterRoutines.h"

#include <QApplication>
#include <QLineEdit>
#include <cmath>

#include "core/ConnectionScope.h"
#include "core/MessageBox.h"
#include "core/Numeric.h"
#include "core/TextRoutines.h"
#include "core/SharedState.h"
#include "core/mduConvert.h"
#include "core/mduPublicMethod_lookups.h"
#include "core/mduShellCommand.h"
#include "platform/Grid.h"

namespace branchsend {

double Value(const QString& text) { return Numeric::NumericPrefix(MainModule::RemoveCommas(text)); }

QString Plain(double value) {
  if (value == 0) return QStringLiteral("0");
  return QString::number(value, 'g', 15);
}

QString Shown(double value) {
  return MainModule::GroupThousands(value, Plain(value).contains(u'.') ? 2 : 0);
}

QString FormatPattern(double value, bool decimals) {
  // Rounding comes before the zero test, so 0.0004 counts as zero and -0.0004 leaves no lone minus
  // sign.
  const double rounded = decimals ? std::round(value * 1000.0) / 1000.0 : std::round(value);
  if (rounded == 0) return {};
  // The sign is put back only at the end, so it is not counted in the groups of three: 1234.5 goes
  // through "1234.500" to "1234" and "5", then "1,234.5".
  QString text = QString::number(std::fabs(rounded), 'f', decimals ? 3 : 0);
  QString fraction;
  const qsizetype point = text.indexOf(u'.');
  if (point >= 0) {
    fraction = text.mid(point + 1);
    text.truncate(point);
    while (fraction.endsWith(u'0')) fraction.chop(1);
  }
  QString grouped;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (i > 0 && (text.size() - i) % 3 == 0) grouped += u',';
    grouped += text[i];
  }
  if (grouped == QLatin1String("0")) grouped.clear();
  if (!fraction.isEmpty()) grouped += u'.' + fraction;
  return rounded < 0 ? u'-' + grouped : grouped;
}

void FormatAmountBox(QLineEdit* box) {
  MainModule::FormatNumberBox(box);
  if (box->text().contains(u'.')) box->setText(FormatPattern(Value(box->text()), true));
}

InterLabel ParseLabel(const QString& text, const QString& weightCode) {
  InterLabel label;
  const QString code = text.trimmed();
  if (!weightCode.isEmpty() && code.size() == 13 && code.startsWith(weightCode, Qt::CaseInsensitive)) {
    label.weighed = true;
    // With the prefix "21", the label "2100123004507" gives the good "00123" and the grams
    // "00450"; the last character is not used.
    label.barcode = code.mid(2, 5);
    label.grams = code.mid(7, 5);
  } else {
    label.barcode = code;
  }
  return label;
}

namespace {

double DocSumOf(double code, QWidget* reporter) {
  double sum = 0;
  MainModule::WithConnection(reporter, QStringLiteral("GetDocSum"), [&] {
    const QVariant value = MainModule::gConnection->Scalar(
        QStringLiteral("SELECT DocSum FROM Whs_QTYDocHInternal WHERE Code = ?"), {code});
    if (value.isValid() && !value.isNull()) sum = value.toDouble();
  });
  return sum;
}

}  // namespace

void PrintDocument(double code, QWidget* reporter) {
  using namespace MainModule;
  // The fields carry no names, so their order tells them apart. A missing header or a NULL total
  // goes into words as 0.
  const QStringList fields{mduShellCommand::Number(code), gCompanyName,
                           mduConvert::NumberToWords(DocSumOf(code, reporter)), gFishNote, gCompanyAddress,
                           gCompanyTel};
  mduShellCommand::SendCommand(QStringLiteral("mnuRptPrintSaleInter"), fields);
}

}  // namespace branchsend
