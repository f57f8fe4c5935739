// The scale weight service and the networked scale baskets: the weight on the scale's
// plate applied to the line just entered, and a basket label turned into invoice lines.
// A basket goes into one saved invoice only: the baskets of the invoice are recorded
// as taken inside its save's transaction, and a label whose basket is taken is refused.

#include <QApplication>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>

#include "core/ConnectionScope.h"
#include "core/MainModule.h"
#include "core/MessageBox.h"
#include "core/Numeric.h"
#include "core/SharedState.h"
#include "core/mduDate.h"
#include "core/mduPublicMethod_settings.h"
#include "platform/Grid.h"
#include "platform/HttpGet.h"
#include "sale/SaleRoutines.h"
#include "sale/SaleScale.h"
#include "sale/frmSale.h"

using namespace MainModule;
using namespace sale;

namespace {

constexpr int kRightToLeft = MessageBox::vbMsgBoxRight | MessageBox::vbMsgBoxRtlReading;
const QString kWarning = QStringLiteral("اخطار!");
// What a failed request of the weight service raises.
constexpr int kWeightServiceFailed = -2147012867;
constexpr int kDefaultWeightTimeout = 5;  // seconds
constexpr qint16 kDefaultMaxWeight = 50;   // kilograms

// Scale/MaxWeight, the default when it is not above zero.
qint16 MaxWeight() {
  const qint16 bound = mduPublicMethod::GetScaleMaxWeight();
  return bound > 0 ? bound : kDefaultMaxWeight;
}

// A basket goes into the invoice whole or not at all: one item of a quantity no line
// may take refuses it, with a message naming the basket's label and the item.
bool BasketAccepted(const QString& label, const QVector<BasketItem>& items) {
  const qint16 bound = MaxWeight();
  const qsizetype bad = BadBasketItem(items, bound);
  if (bad < 0) return true;
  const BasketItem& item = items.at(bad);
  const QString rule = item.weighed ? QStringLiteral("مقدار هر قلم بايد بيشتر از صفر و حداکثر ") + QString::number(bound) +
                                          QStringLiteral(" کيلوگرم باشد")
                                    : QStringLiteral("تعداد هر کالاي شمارشي بايد بيشتر از صفر و حداکثر ") +
                                          QString::number(kMaxUsualCount) + QStringLiteral(" باشد");
  MessageBox::MsgBox(QStringLiteral("سبد ترازو ") + label + QStringLiteral(" پذيرفته نيست : ") + item.name +
                         QStringLiteral(" ") + QString::number(item.qty) + QStringLiteral("\r\n") + rule,
                     MessageBox::vbExclamation | kRightToLeft, kWarning);
  return false;
}

}  // namespace

void frmSale::BuildScaleAndGoodButtons() {
  connect(btnGetScaleWeight, &QPushButton::clicked, this, &frmSale::btnGetScaleWeight_Click);
  connect(btnGoodDefinition, &QPushButton::clicked, this, &frmSale::btnGoodDefinition_Click);
}

QString frmSale::GetScaleWeight() {
  try {
    QString address = mduPublicMethod::GetScaleWeightService();
    while (address.endsWith(u'/')) address.chop(1);
    if (address.isEmpty())
      throw platform::RuntimeError(kWeightServiceFailed, QStringLiteral("The scale weight service's address is not set."),
                                   QStringLiteral("msxml3.dll"));
    qint16 seconds = mduPublicMethod::GetScaleWeightTimeout();
    if (seconds <= 0) seconds = kDefaultWeightTimeout;
    const platform::HttpReply reply =
        platform::HttpGet(QUrl(address + QStringLiteral("/ScaleTools/GetWeight")), seconds * 1000,
                          {{"Content-Type", "application/x-www-form-urlencoded"}});
    if (!reply.ok) throw platform::RuntimeError(kWeightServiceFailed, reply.error, QStringLiteral("msxml3.dll"));
    return QString::fromUtf8(reply.body);
  } catch (const platform::RuntimeError& e) {
    ReportError(e, QStringLiteral("GetScaleWeight"));
    return QString();
  }
}

void frmSale::btnGetScaleWeight_Click() {
  try {
    const QString reply = GetScaleWeight().trimmed();
    const double weight = Numeric::StrictNumber(reply);
    if (!ScaleWeightAccepted(weight, reply)) return;
    // The line above the cursor: the line just added when the cursor is on the entry row.
    const int lineNo = Grid1->Row() - 1;
    if (Grid1->Rows() > 2 && lineNo >= 1 && lineNo <= lines_.Count()) {
      SaleLine line = lines_.Line(lineNo);
      line.qty = line.qty == 1 ? weight : line.qty + weight;
      line.weighed = true;
      if (!LineFits(lineNo, line)) return;
      lines_.Line(lineNo) = line;
      ShowLineQuantity(lineNo);
    }
    CalculateSum();
  } catch (const platform::RuntimeError& e) {
    ReportError(e, QStringLiteral("btnGetScaleWeight_Click"));
  }
}

bool frmSale::ScaleWeightAccepted(double weight, const QString& shown) {
  const qint16 bound = MaxWeight();
  if (WeightAccepted(weight, bound)) return true;
  MessageBox::MsgBox(QStringLiteral("وزن دريافت شده از ترازو پذيرفته نيست : ") + shown + QStringLiteral("\r\n") +
                         QStringLiteral("وزن بايد بيشتر از صفر و حداکثر ") + QString::number(bound) +
                         QStringLiteral(" کيلوگرم باشد"),
                     MessageBox::vbExclamation | kRightToLeft, kWarning);
  return false;
}

// ---- networked scale baskets

bool frmSale::BasketRefused(const QString& takenKey) {
  // A return takes back what was sold: only a sale takes a basket.
  if (mode_ != 2) return false;
  QString shown;
  if (takenBaskets_.contains(takenKey)) {
    shown = QStringLiteral("اين سبد ترازو قبلاً در همين فاکتور وارد شده است");
  } else {
    const QString docNo = BasketTakenBy(*gConnection, takenKey);
    if (docNo.isEmpty()) return false;
    shown = QStringLiteral("اين سبد ترازو قبلاً در فاکتور شماره ") + docNo + QStringLiteral(" فروخته شده است");
  }
  MessageBox::MsgBox(shown, MessageBox::vbExclamation | kRightToLeft, kWarning);
  return true;
}

void frmSale::AddBasketLines(const QVector<BasketItem>& items) {
  for (const BasketItem& item : items) {
    if (item.qty == 0) continue;
    // A new line or merged by barcode, never the line being edited nor a label weight.
    editRowNo_ = 0;
    labelGrams_.clear();
    entryBarcode_ = item.barcode;
    entryQty_ = item.qty;
    txtName->setText(item.name);
    entryUnitPrice_ = item.price;
    entryTax_ = item.tax;
    entryPrice_ = 0;
    entryUserName_.clear();
    entryUserId_ = 0;
    entryGType_ = 1;
    entryWeighed_ = item.weighed;
    AddToList();
  }
}

void frmSale::FinishBasket() {
  QCoreApplication::processEvents();
  CalculateSum();
  SendToDisPlay(txtSum->text());
}

bool frmSale::FillFactorDetailMizan(const QString& text) {
  try {
    // Today's date at the scan is part of the key.
    const QString key = MizanBasketKey(text, mduDate::Now().date());
    QString taken;
    QVector<BasketItem> items;
    bool refused = false;
    const bool read = RunOnConnection([&] {
      AttachScaleCatalogue(*gConnection, kMizanCatalogue);
      taken = MizanTakenKey(key);
      refused = BasketRefused(taken);
      if (!refused) items = ReadMizanBasket(*gConnection, key);
    });
    if (read) {
      if (refused || !BasketAccepted(text, items)) return true;
      AddBasketLines(items);
      if (!items.isEmpty()) takenBaskets_.append(taken);
    }
    FinishBasket();
    return true;
  } catch (const platform::RuntimeError& e) {
    ReportError(e, QStringLiteral("FillFactorDetailMizan"));
    return false;
  }
}

bool frmSale::FillFactorDetailTakin(const QString& text) {
  try {
    const TakinLabel label = ParseTakinLabel(text);
    // Today's Solar Hijri date at the scan, not the day the program started.
    const QString date = TakinDate(mduDate::ToPersianDate(mduDate::Now()));
    QString taken;
    QVector<BasketItem> items;
    bool refused = false;
    const bool read = RunOnConnection([&] {
      AttachScaleCatalogue(*gConnection, kTakinCatalogue);
      taken = TakinTakenKey(date, label);
      refused = BasketRefused(taken);
      if (!refused) items = ReadTakinBasket(*gConnection, date, label);
    });
    if (read) {
      if (refused || !BasketAccepted(text, items)) return true;
      AddBasketLines(items);
      if (!items.isEmpty()) {
        takenBaskets_.append(taken);
        // The receipt prints the basket's own receipt after the save.
        SetScaleBasket(label.scaleNo, label.scaleNo, label.receipt);
      }
    }
    FinishBasket();
    return true;
  } catch (const platform::RuntimeError& e) {
    ReportError(e, QStringLiteral("FillFactorDetailTakin"));
    return false;
  }
}
