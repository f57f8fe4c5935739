/*
 * Turns typed quantities, prices, discounts and taxes into document lines: the entry row's
 * controls, their arithmetic, the barcode look-up and the lines grid. Boxes and cells store an
 * unrounded number next to the text they show, and the reading helpers use it while that text is
 * unchanged, so calculations do not pick up display rounding. A Body is built first, then given
 * its columns and wired; from there signals and the event filter lead into the window's own
 * routines. Database work passes through Run, whose failures reach Report, and the loss counter
 * and outcome flag set there decide in DocumentCurrent whether a saved document may be changed.
 */
#include "core/DocumentLines.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidgetItem>
#include <cmath>

#include "core/BarcodeLabels.h"
#include "core/ConnectionScope.h"
#include "core/ConnectionTrouble.h"
#include "core/ErrorReport.h"
#include "core/KeyFilter.h"
#include "core/MainModule.h"
#include "core/MessageBox.h"
#include "core/Numeric.h"
#include "core/Openers.h"
#include "core/PriceCheck.h"
#include "core/SharedState.h"
#include "core/TextRoutines.h"
#include "core/WindowRegistry.h"
#include "core/mduPublicMethod_lookups.h"
#include "core/mduPublicMethod_settings.h"
#include "database/WriteLocks.h"
#include "platform/Controls.h"
#include "platform/ErrObject.h"
#include "platform/Grid.h"

using namespace MainModule;

namespace DocumentLines {

namespace {

constexpr int kRight = MessageBox::vbMsgBoxRight | MessageBox::vbMsgBoxRtlReading;
const QString kWarning = QStringLiteral("اخطار!");
const QString kNotFound = QStringLiteral(" !كالاي مورد نظر يافت نشد ");

// Pending events run inside this call, so other slots may be entered before it returns; the
// caller's state must already be consistent.
void Yield(int times) {
  for (int i = 0; i < times; ++i) QCoreApplication::processEvents();
}
// The two roles work as a pair: one has the number, the other the text shown when it was stored.
// The number counts only while the cell's text still equals that second value.
constexpr int kValueRole = Qt::UserRole + 40;
constexpr int kShownRole = Qt::UserRole + 41;

}  // namespace

// ---- numbers in boxes and cells ----

QString Shown(double value) {
  // Negative zero also compares equal to 0, so it is shown without a sign.
  if (value == 0) return QStringLiteral("0");
  // A whole number such as 1250 gets no decimals; 1250.5 gets as many as the settings ask for.
  return GroupThousands(value, value == std::floor(value) ? 0 : mduPublicMethod::GetQtyDecimals());
}

// The box must exist. The text is set before the two properties, so a slot on textChanged still
// finds the old pair and reads the new text instead. setText does not emit textEdited, so a value
// written here does not count as typed by the user.
void SetBox(QLineEdit* box, double value) {
  const QString shown = Shown(value);
  box->setText(shown);
  box->setProperty("plainValue", value);
  box->setProperty("shownText", shown);
}

double BoxValue(const QLineEdit* box) {
  if (!box) return 0;
  // The validity test matters for a box that was never filled: its missing shownText reads as an
  // empty string and equals the empty box, yet there is no kept number to return.
  if (box->property("shownText").toString() == box->text() && box->property("plainValue").isValid())
    return box->property("plainValue").toDouble();
  return Numeric::NumericPrefix(RemoveCommas(box->text()).trimmed());
}

void ClearBoxes(std::initializer_list<QLineEdit*> boxes) {
  for (QLineEdit* b : boxes) {
    if (!b) continue;
    b->clear();
    // Dropping the kept number makes the box read from its text again, even if the same text as
    // before is typed later.
    b->setProperty("plainValue", QVariant());
  }
}

// Call this after the cell's text is set, because the current text is stored as the key to the
// value. A cell without an item keeps nothing and is later read from its text.
void KeepCellValue(platform::Grid* grid, int row, int col, double value) {
  QTableWidgetItem* item = grid->item(row, col);
  if (!item) return;
  item->setData(kValueRole, value);
  item->setData(kShownRole, item->text());
}

double CellValue(const platform::Grid* grid, int row, int col) {
  const QTableWidgetItem* item = grid->item(row, col);
  if (item && item->data(kValueRole).isValid() && item->data(kShownRole).toString() == item->text())
    return item->data(kValueRole).toDouble();
  return Numeric::NumericPrefix(RemoveCommas(grid->TextMatrix(row, col)).trimmed());
}

QString SumQty(const platform::Grid* grid, int qtyCol) {
  double s = 0;
  // Row 0 is the heading row, so the sum starts at 1.
  for (int r = 1; r < grid->Rows(); ++r) s += CellValue(grid, r, qtyCol);
  // Whether decimals appear is decided on the text ValueText gives for the sum, not on the double
  // itself.
  return platform::Grid::ValueText(QVariant(s)).contains(QLatin1Char('.')) ? GroupThousands(s, 2) : GroupThousands(s, 0);
}

// ---- line arithmetic ----

double RoundEven(double value, int decimals) {
  const double scale = std::pow(10.0, decimals);
  const double scaled = value * scale;
  // Values that are a half only through binary noise still count as a half.
  const double nearest = std::nearbyint(scaled);  // default rounding mode: to even
  // For example 1.015 to two decimals scales to just under 101.5, which nearbyint would take down
  // to 101. The tolerance treats it as a half, and since 101 is odd the result is 102, that is
  // 1.02.
  if (std::fabs(std::fabs(scaled - std::trunc(scaled)) - 0.5) < 1e-9) {
    const double lower = std::floor(scaled);
    // floor goes downwards for negatives too, so the even neighbour is right on both sides of
    // zero: -2.5 has lower -3, which is odd, and gives -2.
    const double even = std::fmod(lower, 2.0) == 0 ? lower : lower + 1;
    return even / scale;
  }
  return nearest / scale;
}

double ToFixed4(double value) { return RoundEven(value, 4); }

double CalculateRowPrice(double fee, double qty, double discountPercent, double taxPercent) {
  // The fee is rounded before it is multiplied, which changes totals for large quantities: 0.33333
  // x 1000 gives 333.3, not 333.33. Keep the order of the roundings, or totals will differ from
  // those already computed this way.
  const double f = ToFixed4(fee);
  const double g = ToFixed4(f * qty);
  const double r = ToFixed4(g * discountPercent / 100);
  // With fee 10.5, quantity 3, discount 10 and tax 9 the gross is 31.5, the discount 3.15, the net
  // 28.35, the tax 2.5515 and the total 30.9015.
  const double n = g - r;
  const double s = ToFixed4(n * taxPercent / 100);
  return ToFixed4(n + s);
}

double LineTax(double fee, double qty, double discountPercent, double taxPercent) {
  // No step is rounded here, unlike in CalculateRowPrice, so the two can differ in the last
  // decimals.
  return (fee - discountPercent * fee / 100) * taxPercent * qty / 100;
}

LineAmounts ComputeLine(double price, double discount, Typed discountSide, double tax, Typed taxSide) {
  LineAmounts a;
  a.price = price;
  // A zero price would be a divisor below. The result then has zeros everywhere, including the
  // side the user typed.
  if (price == 0) return a;
  if (discountSide == Typed::Percent) {
    a.discountPercent = discount;
    a.discountFee = discount * price / 100;
  } else {
    a.discountFee = discount;
    // The percent is what is missing from 100 after the deduction: price 200 with discount 50
    // gives 100 - 150 x 100 / 200 = 25.
    a.discountPercent = discount == 0 ? 0 : 100 - (price - discount) * 100 / price;
  }
  a.afterDiscount = price - a.discountFee;
  // Tax is based on the discounted amount, so the discount has to be settled first.
  const double q = a.afterDiscount;
  if (taxSide == Typed::Percent) {
    a.taxPercent = tax;
    a.taxFee = q * tax / 100;
  } else if (q != 0) {
    // Reached only when something is left after the discount; with a full discount a typed tax
    // amount stays 0 and nothing is divided by zero. With 150 left and a tax of 15 the percent is
    // 100 - 135 x 100 / 150 = 10.
    a.taxFee = tax;
    a.taxPercent = tax == 0 ? 0 : 100 - (q - tax) * 100 / q;
  }
  a.withTax = q + a.taxFee;
  return a;
}

void LineBoxes::Recompute() {
  const double q = BoxValue(qty), f = BoxValue(fee);
  // Fifteen significant digits hide binary noise, so 0.1 + 0.2 is written as 0.3. The text has no
  // thousands separators.
  const auto plain = [this](double total) { price->setText(total == 0 ? QStringLiteral("0") : QString::number(total, 'g', 15)); };
  switch (rule) {
    case LineRule::Amounts:
      // The gross amount goes into its box first because Calculate reads it from there.
      SetBox(price, q * f);
      // An amount typed earlier gives way to the percent derived from it. If 50 was typed off a
      // gross of 200, the percent box holds 25, and a new gross of 400 gives a discount of 100.
      TypedPercents();
      Calculate();
      break;
    case LineRule::Plain: plain(q * f); break;
    // Quantity 2 at 500 with 10 percent off gives 2 x 90 x 500 / 100 = 900.
    case LineRule::LessDiscount: plain(q * (100 - BoxValue(discountPercent)) * f / 100); break;
    case LineRule::WithTax: plain(q * f + q * f * goodTax / 100); break;
  }
}

void LineBoxes::Calculate() {
  const double p = BoxValue(price);
  // The boxes keep what they show; percents typed before the price are therefore still there when
  // Recompute calls again with a gross amount.
  if (p == 0) return;
  const bool percent = discountSide == Typed::Percent;
  const bool byTaxPercent = taxSide == Typed::Percent;
  const LineAmounts a =
      ComputeLine(p, percent ? BoxValue(discountPercent) : BoxValue(discountFee), discountSide,
                  byTaxPercent ? BoxValue(taxPercent) : BoxValue(taxFee), taxSide);
  // The typed box is not among those written below, so the user's own text stays. Boxes the window
  // does not have are skipped.
  auto set = [](QLineEdit* box, double value) {
    if (box) SetBox(box, value);
  };
  set(percent ? discountFee : discountPercent, percent ? a.discountFee : a.discountPercent);
  set(afterDiscount, a.afterDiscount);
  set(byTaxPercent ? taxFee : taxPercent, byTaxPercent ? a.taxFee : a.taxPercent);
  set(withTax, a.withTax);
}

double LineBoxes::RowPrice() const {
  // A missing box counts as 0, so a window without tax boxes gets a line total without tax.
  return CalculateRowPrice(BoxValue(fee), BoxValue(qty), BoxValue(discountPercent), BoxValue(taxPercent));
}

void LineBoxes::TrackTypedSides(QObject* context) {
  // textEdited fires for the user's typing but not for setText, so the derived amounts that
  // Calculate writes do not switch the side. The slots hold a pointer to this struct, which must
  // live as long as the context object.
  auto track = [&](QLineEdit* box, Typed LineBoxes::*side, Typed typed) {
    if (box) QObject::connect(box, &QLineEdit::textEdited, context, [this, side, typed] { this->*side = typed; });
  };
  track(discountPercent, &LineBoxes::discountSide, Typed::Percent);
  track(discountFee, &LineBoxes::discountSide, Typed::Amount);
  track(taxPercent, &LineBoxes::taxSide, Typed::Percent);
  track(taxFee, &LineBoxes::taxSide, Typed::Amount);
}

// ---- the body ----

Body::Body(QWidget* window, QString& barcode, const Columns& columns, Routines routines)
    : QObject(window),
      notFoundFlags(MessageBox::vbInformation | kRight),
      window_(window),
      barcode_(barcode),
      columns_(columns),
      routines_(std::move(routines)) {}

QString ReadAgainText() {
  return QStringLiteral("فاکتور دوباره خوانده شد ، ثبت شدن تغيير قبلي را بررسي کنيد.");
}

void Body::Report(const platform::RuntimeError& error, const QString& routine) {
  // The count is raised before any box is shown; DocumentCurrent compares it before and after a
  // reading to learn whether the server was lost.
  if (db::IsConnectionLoss(error.Err())) ++connectionLosses_;
  // The flag stays set until DocumentCurrent has had the document read again, however many other
  // errors are reported in between.
  if (db::CommitUnknown(error.Err()) || db::CommitUnsettled(error.Err())) outcomeUnknown_ = true;
  if (connectionBox && MessageBox::ReportConnectionTrouble(error.Err(), window_, routine)) return;
  MessageBox::ReportFormError(error.Err(), window_, routine);
}

void Body::ActiveOnShow() { window_->installEventFilter(this); }

bool Body::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window_ && event->type() == QEvent::Show) gActiveForm = window_;
  if (watched == barcode && event->type() == QEvent::FocusOut && leaveLookUp_) {
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    // A look-up can open message boxes, so merely switching to another window or opening a context
    // menu must not start one.
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) RunLookUp(leaveLookUp_);
  }
  // The event is passed on after the look-up, so the box still handles its own loss of focus.
  return QObject::eventFilter(watched, event);
}

void Body::LookUpOnLeave(std::function<void()> lookUp) {
  // A later call replaces the look-up set before. Wire installs the default one, so a window with
  // its own look-up has to call this after Wire.
  leaveLookUp_ = lookUp ? std::move(lookUp) : [this] { LookUpBarcode(); };
  barcode->installEventFilter(this);
}

bool Body::Run(const QString& routine, const std::function<void(db::Connection&)>& work) {
  // gConnection is dereferenced inside the callback, when the connection is there to be used, not
  // when Run is entered.
  return RunOnConnection([&] { work(*gConnection); }, [&](const platform::RuntimeError& e) { Report(e, routine); });
}

bool Body::DocumentCurrent() {
  if (!outcomeUnknown_) return true;
  // readAgain returns nothing and reports its own failures, so a changed count is the sign that
  // the connection broke during the reading.
  const int losses = connectionLosses_;
  {
    // One connection for the whole reading: a server still away stops it at once.
    ConnectionScope connection;
    if (!connection.OpenOrShowError()) return false;
    if (readAgain) readAgain();
  }
  // The outcome stays unknown, and the next attempted change starts the reading anew.
  if (connectionLosses_ != losses) return false;
  outcomeUnknown_ = false;
  MessageBox::MsgBox(ReadAgainText(), MessageBox::vbInformation | kRight, kWarning);
  // False even after a good reading: the change was asked for against the old display, and the
  // clerk has to check the rows and ask again.
  return false;
}

qint64 Body::CountGoods(const QString& code) {
  // Stays -1 when the query fails. LookUpBarcode then stops without a word, as Run has already
  // shown the error, instead of calling the good unknown.
  qint64 count = -1;
  Run(QStringLiteral("txtBarcode_Validate"), [&](db::Connection& c) {
    // Blanks around the stored code are ignored here, whereas GoodExists trims just the code it is
    // given.
    count = c.Scalar(QStringLiteral("SELECT COUNT(*) FROM Goods WHERE TRIM(EAN_Code) = ?"), {code}).toLongLong();
  });
  return count;
}

bool Body::GoodExists(const QString& code) {
  // A failed query leaves 0, so after the error report the good counts as not existing.
  qint64 count = 0;
  Run(QStringLiteral("BarcodeExists"), [&](db::Connection& c) {
    count = c.Scalar(QStringLiteral("SELECT COUNT(*) FROM Goods WHERE EAN_Code = ?"), {code.trimmed()}).toLongLong();
  });
  return count > 0;
}

void Body::SayNotFound() {
  MessageBox::MsgBox(kNotFound, notFoundFlags, kWarning);
  barcode->setFocus(Qt::OtherFocusReason);
}

void Body::OfferGoodsBeside(const QString& code) {
  const int answer = MessageBox::MsgBox(kNotFound + QLatin1Char('\n') + QStringLiteral("آياميخواهيد به ليست كالاها اضافه كنيد؟"),
                                        MessageBox::vbYesNo | MessageBox::vbInformation | kRight, kWarning);
  if (answer != MessageBox::vbYes) {
    barcode->setFocus(Qt::OtherFocusReason);
    Yield(4);
    return;
  }
  if (QWidget* goods = WindowRegistry::Instance(QStringLiteral("frmGood"))) {
    // The method is found by name at run time, so renaming it or changing its parameter breaks
    // this call without a compile error. The direct call puts the code in before the window is
    // shown.
    QMetaObject::invokeMethod(goods, "NewBarcode", Qt::DirectConnection, Q_ARG(QString, code));
    WindowRegistry::ShowBeside(window_, goods);
    goods->setFocus(Qt::OtherFocusReason);
  }
  barcode_ = code;
  Yield(2);
}

void Body::Build(const Members& members, const EntryNames& names, QWidget* entryParent) {
  QWidget* in = entryParent ? entryParent : window_;
  // Each control is built under its name and handed on to the window's member.
  const auto box = [in](QLineEdit** member, const char* name) {
    // A null name builds nothing, and the window's member is then set to null as well. The
    // barcode, quantity, fee, OK, Delete and grid are used without a test elsewhere, so their
    // names must be given if Wire is to be called.
    QLineEdit* built = name ? platform::NewBox(in, name) : nullptr;
    if (member) *member = built;
    return built;
  };
  const auto button = [](QPushButton** member, QWidget* parent, const char* name, const QString& caption) {
    QPushButton* built = name ? platform::NewButton(parent, name, caption) : nullptr;
    if (member) *member = built;
    return built;
  };
  barcode = box(members.barcode, names.barcode);
  name = box(members.name, names.name);
  stock = box(members.stock, names.stock);
  unit = box(members.unit, names.unit);
  amounts.qty = box(members.qty, names.qty);
  amounts.fee = box(members.fee, names.fee);
  amounts.price = box(members.price, names.price);
  amounts.discountPercent = box(members.discountPercent, names.discountPercent);
  amounts.discountFee = box(members.discountFee, names.discountFee);
  amounts.afterDiscount = box(members.afterDiscount, names.afterDiscount);
  amounts.taxPercent = box(members.taxPercent, names.taxPercent);
  amounts.taxFee = box(members.taxFee, names.taxFee);
  amounts.withTax = box(members.withTax, names.withTax);
  sellPrice = box(members.sellPrice, names.sellPrice);
  goodList = button(members.goodList, in, names.goodList, QStringLiteral("..."));
  ok = button(members.ok, in, names.ok, QStringLiteral("تاييد"));
  del = button(members.del, window_, names.del, QStringLiteral("حذف"));
  grid = new platform::Grid(window_);
  grid->setObjectName(QStringLiteral("Grid1"));
  grid->SetStretchCol(columns_.name);  // the goods names take the width left
  if (members.grid) *members.grid = grid;
}

void Body::SetGridColumns(const QStringList& headings, std::initializer_list<int> widthsTwips) {
  // The headings set the number of columns but the loop below follows the widths, so both lists
  // should have the same length.
  grid->SetCols(static_cast<int>(headings.size()));
  grid->SetRows(2);
  grid->SetFixedRows(1);
  int c = 0;
  for (int width : widthsTwips) {
    grid->SetTextMatrix(0, c, headings.value(c));
    grid->SetColWidth(c, platform::TwipsToPixels(width));
    ++c;
  }
}

void Body::Wire() {
  const FieldOptions select = FieldOption::SelectAllOnFocus;
  KeyFilter::Attach(barcode, FieldKind::Text, select | FieldOption::EnglishKeyboard);
  // Discount and tax boxes may be missing and are tested; quantity and fee are connected further
  // down without a test.
  for (QLineEdit* b : {amounts.qty, amounts.fee, amounts.discountPercent, amounts.discountFee, amounts.taxPercent,
                       amounts.taxFee})
    if (b) KeyFilter::Attach(b, FieldKind::Numeric, select);
  if (sellPrice) {
    KeyFilter::Attach(sellPrice, FieldKind::Text, FieldOption::ThousandsWhileTyping);
    KeyFilter::Of(sellPrice)->SetEnterHandler([this] {
      routines_.ok();
      return true;
    });
  }
  for (QLineEdit* b : {name, stock, unit, amounts.price, amounts.afterDiscount, amounts.withTax}) {
    if (!b) continue;
    // These boxes show results or the good's data, so neither Tab nor a click stops at them.
    b->setReadOnly(true);
    b->setFocusPolicy(Qt::NoFocus);
  }
  platform::TabChain({barcode, amounts.qty, amounts.fee, amounts.discountPercent, amounts.discountFee,
                      amounts.taxPercent, amounts.taxFee, ok});
  // The window filters these two for its keys. Qt asks the filter installed last first, so the
  // body's own filter on the barcode box runs before the window's and lets the event through.
  barcode->installEventFilter(window_);
  ok->installEventFilter(window_);

  amounts.TrackTypedSides(this);
  LookUpOnLeave();
  for (QLineEdit* b : {amounts.qty, amounts.fee})
    connect(b, &QLineEdit::editingFinished, this, [this, b] {
      // Rewriting the box with its own value regroups the typed digits and turns an empty box into
      // 0, while an untouched box keeps its unrounded number. It comes before Recompute, which
      // reads the box.
      SetBox(b, BoxValue(b));
      amounts.Recompute();
    });
  for (QLineEdit* b : {amounts.discountPercent, amounts.discountFee, amounts.taxPercent, amounts.taxFee})
    if (b) connect(b, &QLineEdit::editingFinished, this, [this] { amounts.Calculate(); });
  WireCommands();
}

// The signals call the routines without testing them: ok, del and editRow must be set, and
// goodList too when its button exists, since calling an empty std::function throws.
void Body::WireCommands(bool editOnDoubleClick) {
  if (editOnDoubleClick) connect(grid, &QTableWidget::cellDoubleClicked, this, [this] { routines_.editRow(); });
  else connect(grid, &platform::Grid::Click, this, [this] { routines_.editRow(); });
  if (goodList) connect(goodList, &QPushButton::clicked, this, [this] { routines_.goodList(); });
  connect(ok, &QPushButton::clicked, this, [this] { routines_.ok(); });
  connect(del, &QPushButton::clicked, this, [this] { routines_.del(); });
}

void Body::ValidateBarcode() { RunLookUp([this] { LookUpBarcode(); }); }

void Body::RunLookUp(const std::function<void()>& lookUp) {
  // The message boxes and the entry row take the focus: the box is not looked up again meanwhile.
  if (validating_) return;
  validating_ = true;
  // The destructor lowers the flag however the look-up ends; after an exception a plain assignment
  // would be skipped and the barcode box would not look anything up again.
  const struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{validating_};
  lookUp();
}

void Body::LookUpBarcode() {
  const QString text = barcode->text().trimmed();
  if (unknownGood == UnknownGood::LookUp) {
    barcode->setText(text);
    // A code with an apostrophe is dropped without a message in this mode; OkAccepted refuses it
    // as well.
    if (text.contains(QLatin1Char('\''))) return;
  }
  if (text.isEmpty()) return;
  const qint64 count = CountGoods(text);
  if (count < 0) return;
  if (count > 0) {
    // The window's member is set before afterGood, so the routine can take the code from it.
    barcode_ = text;
    routines_.afterGood();
  } else if (unknownGood == UnknownGood::Refuse) {
    MessageBox::MsgBox(kNotFound, notFoundFlags, kWarning);
  } else if (unknownGood == UnknownGood::OfferBeside) {
    OfferGoodsBeside(text);
  } else {
    OfferLookUp(text);
  }
}

void Body::OfferLookUp(const QString& code) {
  const int answer = MessageBox::MsgBox(
      kNotFound + QStringLiteral("\n") + QStringLiteral("آيا ميخواهيد به ليست كالاها اضافه كنيد؟"),
      MessageBox::vbYesNo | MessageBox::vbInformation | kRight, kWarning);
  if (answer != MessageBox::vbYes) {
    barcode->setFocus();
    Yield(8);
    return;
  }
  // The right is checked after the clerk agrees, so a refusal appears just to those who asked to
  // add the good.
  if (!mduPublicMethod::UserPermisionCheck()) {
    MessageBox::MsgBox(QStringLiteral("دسترسي شما به اين بخش محدود شده است!"), MessageBox::vbInformation | kRight,
                       kWarning);
    return;
  }
  QWidget* goods = WindowRegistry::Instance(QStringLiteral("frmGood"));
  if (!goods) return;
  // LookUpResult recognises an answer by this tag, built from the window's object name; the name
  // must not change while the goods window is open.
  lookUpTag_ = window_->objectName() + QStringLiteral(" result");
  QMetaObject::invokeMethod(goods, "LookUp", Qt::DirectConnection, Q_ARG(QWidget*, window_));
  QMetaObject::invokeMethod(goods, "NewBarcode", Qt::DirectConnection, Q_ARG(QString, code));
  // The child boxes are looked up by object name, and one that is missing is skipped.
  if (auto* complex = goods->findChild<QLineEdit*>(QStringLiteral("txtComplexeCode"))) complex->setText(gLastComplexeCode);
  if (auto* name = goods->findChild<QLineEdit*>(QStringLiteral("txtName"))) name->setFocus();
  barcode_ = code;
}

bool Body::LookUpResult(const QString& value) {
  // Before the first look-up the tag is empty and cannot match, so a window that did not ask gets
  // false and its entry row is left alone.
  if (lookUpTag_.compare(window_->objectName() + QStringLiteral(" result"), Qt::CaseInsensitive) != 0) return false;
  if (sellPrice) sellPrice->setText(value);
  routines_.afterGood();
  return true;
}

void Body::GoodList() {
  Openers::ShowModal(QStringLiteral("frmGoodSearch"), window_);
  // barcode_ refers to the window's own member, which is how the choice made in the modal search
  // gets back here.
  barcode->setText(barcode_);
  if (!barcode_.isEmpty()) routines_.afterGood();
}

bool Body::HandleKey(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  const auto* key = static_cast<QKeyEvent*>(event);
  const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
  // A pointer to the routine lets one test cover both a key without a command and a routine the
  // window did not set; in either case the key goes on to the control.
  const std::function<void()>* command = nullptr;
  // Enter without Ctrl is not taken here, so the box handles it as usual.
  if (watched == barcode && (key->modifiers() & Qt::ControlModifier)) {
    if (key->key() == Qt::Key_L) command = &routines_.goodList;
    else if (key->key() == Qt::Key_S) command = &routines_.party;
    else if (enter) command = &routines_.save;
  } else if (watched == ok && enter) {
    command = &routines_.ok;
  }
  if (!command || !*command) return false;
  (*command)();
  return true;
}

bool Body::OkAccepted() {
  const QString text = barcode->text();
  // The tests run from left to right, so an empty code or one with an apostrophe is refused before
  // the database is asked.
  if (text.trimmed().isEmpty() || text.contains(QLatin1Char('\'')) || !mduPublicMethod::BarcodeExists(text.trimmed())) {
    barcode->setFocus();
    return false;
  }
  // The price is checked once the quantity has passed, so one refusal is shown at a time.
  return MainModule::QuantityAccepted(BoxValue(amounts.qty), amounts.qty) &&
         MainModule::PriceAccepted(BoxValue(amounts.fee), amounts.fee);
}

bool Body::LineTotalAccepted(double lineTotal, int replacedRow) {
  // The old total of the edited row is taken out so that it is not counted twice: lines of 1000 in
  // which a row of 200 becomes 300 are tested as 1100. Row 0 or a row outside the grid replaces
  // nothing.
  const double replaced = replacedRow >= 1 && replacedRow < grid->Rows() ? CellValue(replacedRow, columns_.price) : 0;
  return MainModule::AmountsAccepted({lineTotal, Sum().total - replaced + lineTotal}, amounts.fee);
}

void Body::LoadRow(int r) {
  barcode->setText(grid->TextMatrix(r, columns_.barcode));
  name->setText(grid->TextMatrix(r, columns_.name));
  // The cell's unrounded number goes into the box, so loading a line and putting it back does not
  // lose decimals.
  SetBox(amounts.qty, CellValue(r, columns_.qty));
  SetBox(amounts.fee, CellValue(r, columns_.fee));
  if (columns_.discount >= 0) SetBox(amounts.discountPercent, CellValue(r, columns_.discount));
  if (columns_.tax >= 0) SetBox(amounts.taxPercent, CellValue(r, columns_.tax));
  // The row supplies percents, so an amount typed for an earlier line must not remain the leading
  // side.
  amounts.TypedPercents();
  if (unit && columns_.unit >= 0) unit->setText(grid->TextMatrix(r, columns_.unit));
}

void Body::ShowRowAmounts() {
  // Works from the percents whatever side was typed. Quantity 2 at 100 with 10 percent discount
  // and 5 percent tax shows 200, 20, 180, 9 and 189. The window must have all the amount boxes, as
  // they are written without a test.
  const double price = BoxValue(amounts.qty) * BoxValue(amounts.fee);
  SetBox(amounts.price, price);
  const double discount = BoxValue(amounts.discountPercent);
  const double discountFee = discount > 0 && price > 0 ? discount * price / 100 : 0;
  // A zero amount leaves the box empty instead of showing 0.
  if (discountFee != 0) SetBox(amounts.discountFee, discountFee);
  else amounts.discountFee->clear();
  SetBox(amounts.afterDiscount, price - discountFee);
  const double tax = BoxValue(amounts.taxPercent);
  const double taxFee = tax > 0 && price > 0 ? tax * (price - discountFee) / 100 : 0;
  if (taxFee != 0) SetBox(amounts.taxFee, taxFee);
  else amounts.taxFee->clear();
  SetBox(amounts.withTax, price - discountFee + taxFee);
}

void Body::LoadRowText(int r) {
  const auto take = [&](QLineEdit* box, int col) {
    // Plain text is copied without the cell's kept number, so what is read from these boxes is
    // normally as rounded as the grid shows it.
    if (box && col >= 0) box->setText(grid->TextMatrix(r, col));
  };
  take(barcode, columns_.barcode);
  take(name, columns_.name);
  take(amounts.qty, columns_.qty);
  take(amounts.fee, columns_.fee);
  take(amounts.discountPercent, columns_.discount);
  take(unit, columns_.unit);
}

void Body::ResetEntry(bool stockZero) {
  // Discount and tax boxes and the typed sides are left as they are; ClearEntry resets those too.
  for (QLineEdit* b : {barcode, name, unit})
    if (b) b->clear();
  for (QLineEdit* b : {amounts.qty, amounts.fee, amounts.price})
    if (b) b->setText(QStringLiteral("0"));
  if (stock) {
    if (stockZero) stock->setText(QStringLiteral("0"));
    else stock->clear();
  }
}

void Body::ClearEntry() {
  ClearBoxes({sellPrice, barcode, stock, name, unit, amounts.qty, amounts.fee, amounts.price, amounts.taxPercent,
              amounts.taxFee, amounts.discountPercent, amounts.discountFee, amounts.afterDiscount, amounts.withTax});
  amounts.TypedPercents();
}

void Body::SetCell(int row, int col, double value) {
  // The text has to come first, because KeepCellValue stores the cell's current text beside the
  // number.
  grid->SetTextMatrix(row, col, Shown(value));
  KeepCellValue(grid, row, col, value);
}

double Body::CellValue(int row, int col) const { return DocumentLines::CellValue(grid, row, col); }

Body::Totals Body::Sum() const {
  Totals t;
  for (int r = 1; r < grid->Rows(); ++r) {
    // The total adds the stored line totals, while the tax is worked out again from fee, quantity
    // and percents; a column the grid lacks counts as 0 percent.
    t.total += CellValue(r, columns_.price);
    t.tax += LineTax(CellValue(r, columns_.fee), CellValue(r, columns_.qty),
                     columns_.discount >= 0 ? CellValue(r, columns_.discount) : 0,
                     columns_.tax >= 0 ? CellValue(r, columns_.tax) : 0);
  }
  return t;
}

QString Body::SumQty() const { return DocumentLines::SumQty(grid, columns_.qty); }

void Body::Renumber(int lastRow) {
  // lastRow itself is not numbered: 4 covers rows 1 to 3. A row without a barcode gets an empty
  // number, yet still uses up its place in the count.
  for (int r = 1; r < lastRow; ++r)
    grid->SetTextMatrix(r, columns_.no, grid->TextMatrix(r, columns_.barcode).isEmpty() ? QString() : QString::number(r));
}

void Body::PrintLabels() {
  try {
    BarcodeLabels::Print(grid, columns_.barcode, columns_.name, columns_.qty);
  } catch (const platform::RuntimeError& e) {
    Report(e, QStringLiteral("btnPrintBarcode_Click"));
  }
}

void EditDialog::BuildEntry(Body& body, QWidget* entryParent) {
  EntryNames names;
  // Null names keep Build from creating these boxes, so ShowRowAmounts, which needs several of
  // them, is not for a Body built here.
  names.unit = names.discountFee = names.afterDiscount = names.taxPercent = names.taxFee = names.withTax =
      names.sellPrice = nullptr;
  names.goodList = "cmdGood";
  names.ok = "cmdOK";
  body.Build({.barcode = &txtBarcode, .name = &txtName, .stock = &txtSTOCK, .qty = &txtQTY, .fee = &txtFEE,
              .price = &txtPRICE, .discountPercent = &txtDiscountPercent, .goodList = &cmdGood, .ok = &cmdOK,
              .del = &cmdDel, .grid = &Grid1},
             names, entryParent);
  // The body does not know this button, so the dialog has to connect its click itself.
  cmdNew = platform::NewButton(entryParent ? entryParent : body.window(), "cmdNew", QStringLiteral("جديد"));
  platform::TabChain({txtBarcode, cmdGood, txtName, txtQTY, txtFEE, txtDiscountPercent, txtPRICE, txtSTOCK, cmdOK, cmdNew});
}

}  // namespace DocumentLines
