/*
 * Builds the order entry window once in the constructor and fills it afresh each time it opens
 * after a close. showEvent calls Form_Load, which resets the choices and ends in NewOrder;
 * closeEvent clears loaded_ so that the next showing does it again. From there editMode_ decides
 * how the window behaves: NewOrder turns it off and starts the clock, while LoadOrder turns it on
 * and stops the clock. The party search and the catalogue write their choice into counter_,
 * picCode_ and picPath_ while they are open, and the button handlers copy it into the boxes once
 * they return.
 */
#include "orders/frmOrders.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

#include "core/ConnectionScope.h"
#include "core/KeyFilter.h"
#include "core/KeyboardLayout.h"
#include "core/MainModule.h"
#include "core/MessageBox.h"
#include "core/Openers.h"
#include "core/SharedState.h"
#include "core/TextRoutines.h"
#include "core/mduDate.h"
#include "orders/OrderRecords.h"
#include "orders/OrderTexts.h"
#include "orders/OrderWidgets.h"
#include "platform/ErrObject.h"
#include "platform/MaskedBox.h"
#include "platform/WindowFit.h"

using namespace MainModule;
using OrderWidgets::NewBox;
using OrderWidgets::NewButton;
using OrderWidgets::NewTextArea;

const QColor frmOrders::kErrorColor = OrderWidgets::kErrorColor;
const QColor frmOrders::kNormalColor = OrderWidgets::kNormalColor;
// "&HDEEBEF", blue-green-red.
const QColor frmOrders::kBackColor(0xEF, 0xEB, 0xDE);

namespace {

// In milliseconds. The clock text has no seconds, so one tick a minute is enough to keep it about
// a minute behind at worst.
constexpr int kClockInterval = 60 * 1000;

// The members that hold these boxes are plain QLineEdit pointers, so this is where their real type
// is settled; the constructor's casts for the leave checks depend on it.
platform::MaskedBox* NewMaskedBox(QWidget* parent, const char* name, const QString& mask) {
  return new platform::MaskedBox(parent, name, mask);
}

// Two digits each on a 24-hour clock, so five past nine reads "09:05". SaveOrder writes a new
// order's time in the same form.
QString ClockText() { return mduDate::Now().toString(QStringLiteral("HH:mm")); }

}  // namespace

// Creates the widgets, their layout, their key handling and the connections, but loads no order
// data; that waits for Form_Load at the first showing. The boxes must come first, because the
// layout, the tab order and the filters all take their pointers.
frmOrders::frmOrders(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frmOrders"));
  setWindowTitle(QStringLiteral("ثبت سفارشات"));
  setLayoutDirection(Qt::RightToLeft);

  txtCustomerName = NewBox(this, "txtCustomerName", 50);
  txtCustomerTel = NewBox(this, "txtCustomerTel", 50);
  txtCustomerAdd = NewTextArea(this, "txtCustomerAdd", 150);
  txtDeliverDate = NewMaskedBox(this, "txtDeliverDate", OrderTexts::kDateMask);
  txtDeliverTime = NewMaskedBox(this, "txtDeliverTime", OrderTexts::kTimeMask);
  txtWeight = NewBox(this, "txtWeight", 8);
  txtDeposit = NewBox(this, "txtDeposit", 12);
  txtGetOrderName = NewBox(this, "txtGetOrderName", 50);
  txtNote = NewTextArea(this, "txtNote", 150);
  txtPicCode = NewBox(this, "txtPicCode");
  txtCode = NewBox(this, "txtCode");
  txtOrderDate = NewMaskedBox(this, "txtOrderDate", OrderTexts::kDateMask);
  txtOrderTime = NewMaskedBox(this, "txtOrderTime", OrderTexts::kTimeMask);
  // The three members are assigned while the list itself is built, so each box exists before the
  // loop body styles it. They stay hidden and out of the focus order until PrintLook shows them
  // for the printout.
  for (QLineEdit* box : {txtCompanyName = NewBox(this, "txtCompanyName"), txtCompanyTel = NewBox(this, "txtCompanyTel"),
                         txtCompanyAddress = NewBox(this, "txtCompanyAddress")}) {
    box->setReadOnly(true);
    box->setFrame(false);
    box->setAlignment(Qt::AlignCenter);
    box->setStyleSheet(QStringLiteral("background-color: white;"));
    box->setFocusPolicy(Qt::NoFocus);
    box->hide();
  }
  txtCompanyName->setToolTip(QStringLiteral("نام فروشگاه"));
  txtCompanyTel->setToolTip(QStringLiteral("تلفن فروشگاه"));
  txtCompanyAddress->setToolTip(QStringLiteral("آدرس فروشگاه"));

  Image1 = OrderWidgets::NewPictureBox(this, QStringLiteral("تصوير سفارش"), 260);

  btnTop = NewButton(this, "btnTop", QString(), QStringLiteral("ثبت سفارشات"));
  btnTop->setFlat(true);
  btnTop->setFocusPolicy(Qt::NoFocus);
  btnSave = NewButton(this, "btnSave", QStringLiteral("ثبت و چاپ"));
  btnRePrint = NewButton(this, "btnRePrint", QStringLiteral("چاپ مجدد"));
  btnNew = NewButton(this, "btnNew", QStringLiteral("جديد"));
  btnExit = NewButton(this, "btnExit", QStringLiteral("خروج"));
  btnAccountSelector = NewButton(this, "btnAccountSelector", QStringLiteral("..."), QStringLiteral("انتخاب مشتري"));
  btnSelectPic = NewButton(this, "btnSelectPic", QStringLiteral("..."), QStringLiteral("جستجوي عکس"));

  // Only created here. NewOrder starts it, so no tick can arrive before an order has been laid
  // out.
  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setInterval(kClockInterval);

  // Layout: the order's number and time at the top, the customer and the order on
  // the right, the picture on the left, the buttons below; the shop's name above and
  // its address and telephone at the foot appear only on the printout.
  const auto label = [this](const QString& caption, QWidget* buddy) {
    auto* l = new QLabel(caption, this);
    l->setBuddy(buddy);
    return l;
  };
  auto* header = new QHBoxLayout;
  header->addWidget(label(QStringLiteral("شماره سفارش :"), txtCode));
  header->addWidget(txtCode);
  header->addSpacing(12);
  header->addWidget(label(QStringLiteral("تاريخ سفارش :"), txtOrderDate));
  header->addWidget(txtOrderDate);
  header->addSpacing(12);
  header->addWidget(label(QStringLiteral("زمان سفارش :"), txtOrderTime));
  header->addWidget(txtOrderTime);
  header->addStretch();
  header->addWidget(btnTop);

  auto* fields = new QGridLayout;
  int row = 0;
  // Adds one row to the grid and moves row on, which is captured by reference and shared with pair
  // below; the calls therefore appear in screen order. A widget passed as after sits to the right
  // of the box in the same cell.
  const auto add = [&](const QString& caption, QWidget* box, QWidget* after = nullptr) {
    fields->addWidget(label(caption, box), row, 0, Qt::AlignTop);
    if (after) {
      auto* line = new QHBoxLayout;
      line->addWidget(box, 1);
      line->addWidget(after);
      fields->addLayout(line, row, 1);
    } else {
      fields->addWidget(box, row, 1);
    }
    ++row;
  };
  for (QLineEdit* box : {txtDeliverDate, txtDeliverTime, txtWeight, txtDeposit, txtCode, txtOrderDate, txtOrderTime})
    box->setFixedWidth(140);
  for (QPushButton* button : {btnAccountSelector, btnSelectPic}) button->setFixedWidth(36);
  add(QStringLiteral("نام مشتري :"), txtCustomerName, btnAccountSelector);
  add(QStringLiteral("تلفن مشتري :"), txtCustomerTel);
  add(QStringLiteral("آدرس :"), txtCustomerAdd);
  // Two short boxes a row, so the window shows every box and its buttons without
  // scrolling on a 1024×768 screen beside the explorer bar.
  const auto pair = [&](const QString& caption, QWidget* box, QWidget* unit, const QString& caption2, QWidget* box2) {
    // Only the first caption gets the grid's caption column; the second one goes inside the line
    // with its box, so the two-column grid stays intact.
    fields->addWidget(label(caption, box), row, 0, Qt::AlignTop);
    auto* line = new QHBoxLayout;
    line->addWidget(box);
    if (unit) line->addWidget(unit);
    line->addSpacing(12);
    line->addWidget(label(caption2, box2));
    line->addWidget(box2);
    line->addStretch(1);
    fields->addLayout(line, row, 1);
    ++row;
  };
  pair(QStringLiteral("تاريخ تحويل :"), txtDeliverDate, nullptr, QStringLiteral("زمان تحويل :"), txtDeliverTime);
  pair(QStringLiteral("وزن :"), txtWeight, new QLabel(QStringLiteral("گرم"), this), QStringLiteral("بيعانه :"), txtDeposit);
  add(QStringLiteral("سفارش گيرنده :"), txtGetOrderName);
  add(QStringLiteral("توضيحات :"), txtNote);
  fields->setColumnStretch(1, 1);

  auto* picture = new QVBoxLayout;
  picture->addWidget(Image1, 0, Qt::AlignHCenter);
  auto* picCode = new QHBoxLayout;
  picCode->addWidget(label(QStringLiteral("کد عکس"), txtPicCode));
  picCode->addWidget(txtPicCode, 1);
  picCode->addWidget(btnSelectPic);
  picture->addLayout(picCode);
  picture->addStretch();

  auto* body = new QHBoxLayout;
  body->addLayout(fields, 1);
  body->addSpacing(12);
  body->addLayout(picture);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(btnSave);
  buttons->addWidget(btnRePrint);
  buttons->addWidget(btnNew);
  buttons->addStretch();
  buttons->addWidget(btnExit);

  auto* foot = new QHBoxLayout;
  foot->addWidget(txtCompanyAddress, 2);
  foot->addWidget(txtCompanyTel, 1);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(txtCompanyName);
  layout->addLayout(header);
  layout->addLayout(body);
  layout->addStretch();
  layout->addLayout(buttons);
  layout->addLayout(foot);
  // Comes after the layout is complete. PrintOrder later looks for the scroll area and prints its
  // inner widget, so the paper is not limited to what is scrolled into view.
  QScrollArea* scroller = platform::ScrollContent(this);
  // The content fills its own background from the palette's Window colour, which it inherits from
  // this window. That is how SetWindowColor reaches the printed page as well.
  if (QWidget* content = scroller->widget()) content->setAutoFillBackground(true);
  setAutoFillBackground(true);
  SetWindowColor(kBackColor);
  resize(800, 600);

  // Tab order: the order's boxes first, then the buttons, the number and the order's time.
  QWidget* order[] = {txtCustomerName, txtCustomerTel, txtCustomerAdd, txtDeliverDate, txtDeliverTime,
                      txtWeight,       txtDeposit,     txtGetOrderName, txtNote,       txtPicCode,
                      btnSelectPic,    btnSave,        btnRePrint,      btnNew,        btnExit,
                      txtCode,         btnAccountSelector, txtOrderDate, txtOrderTime};
  // Each call links one widget to the one before it, so the pairs have to be made in sequence: the
  // 19 entries give 18 links.
  for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);

  KeyFilter::Attach(txtCustomerName, FieldKind::Text, FieldOption::SelectAllOnFocus | FieldOption::PersianKeyboard);
  for (QWidget* box : std::initializer_list<QWidget*>{txtCustomerTel, txtCustomerAdd, txtGetOrderName, txtNote})
    KeyFilter::Attach(box, FieldKind::Text);
  for (QLineEdit* box : {txtDeliverDate, txtDeliverTime, txtWeight, txtOrderDate, txtOrderTime})
    KeyFilter::Attach(box, FieldKind::Numeric);
  // The deposit is shown with thousands separators once the box is left, so its text is not a bare
  // number; SaveOrder removes the commas before reading the amount.
  KeyFilter::Attach(txtDeposit, FieldKind::Numeric, FieldOption::SelectAllOnFocus | FieldOption::ThousandsOnLeave);
  KeyFilter::Attach(txtPicCode, FieldKind::Numeric, FieldOption::SelectAllOnFocus);
  KeyFilter::Attach(txtCode, FieldKind::Numeric, FieldOption::SelectAllOnFocus)->SetEnterHandler([this] {
    txtCode_Enter();
    return false;  // Enter then moves on as everywhere
  });
  // Leaving this box is watched through eventFilter and not through a leave check, so a failed
  // picture lookup shows its message without holding the focus.
  txtPicCode->installEventFilter(this);
  // The cast is valid only because NewMaskedBox made these two boxes. Creating either with NewBox
  // would still compile, but the call would then be undefined behaviour.
  static_cast<platform::MaskedBox*>(txtDeliverDate)->SetLeaveCheck([this] { return txtDeliverDate_Validate(); });
  static_cast<platform::MaskedBox*>(txtDeliverTime)->SetLeaveCheck([this] { return txtDeliverTime_Validate(); });
  // Leaving the window runs no box's test; saving still tests them all.
  platform::LeaveWithoutChecks(btnExit);

  connect(Timer1, &QTimer::timeout, this, &frmOrders::Timer1_Timer);
  connect(btnSave, &QPushButton::clicked, this, &frmOrders::btnSave_Click);
  connect(btnRePrint, &QPushButton::clicked, this, &frmOrders::btnRePrint_Click);
  connect(btnNew, &QPushButton::clicked, this, &frmOrders::btnNew_Click);
  connect(btnExit, &QPushButton::clicked, this, &frmOrders::btnExit_Click);
  connect(btnAccountSelector, &QPushButton::clicked, this, &frmOrders::btnAccountSelector_Click);
  connect(btnSelectPic, &QPushButton::clicked, this, &frmOrders::btnSelectPic_Click);
  MessageBox::FormInit(this);
}

void frmOrders::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Spontaneous show events come from the window system, for example when a minimised window is
  // restored; the order being typed must survive those.
  if (event->spontaneous()) return;
  // Closing hides the sub-window; the next opening starts afresh.
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->setAttribute(Qt::WA_DeleteOnClose, false);
  // The flag keeps an order in place when the window is merely hidden and shown again. Only a
  // close clears it.
  if (!loaded_) Form_Load();
}

// Stops the clock, since the object outlives the close, and marks the contents as stale. The boxes
// and editMode_ keep their values until the next Form_Load.
void frmOrders::closeEvent(QCloseEvent* event) {
  Timer1->stop();
  loaded_ = false;
  QWidget::closeEvent(event);
}

void frmOrders::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // The event arrives both when the window gains activation and when it loses it; the second test
  // keeps only the gain.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) gActiveForm = this;
}

// Resets what NewOrder leaves alone, namely the chosen party, the chosen picture and the box
// colours, and then hands over to NewOrder for the order's own boxes.
void frmOrders::Form_Load() {
  // Set before anything else, so another show event during the loading does not start it a second
  // time.
  loaded_ = true;
  counter_ = 0;
  picCode_ = 0;
  picPath_.clear();
  Image1->clear();
  lastFailed_ = nullptr;
  for (QWidget* box : std::initializer_list<QWidget*>{txtCustomerName, txtCustomerTel, txtCustomerAdd, txtDeliverDate,
                                                      txtDeliverTime, txtWeight, txtDeposit, txtGetOrderName, txtNote,
                                                      txtPicCode, txtCode, txtOrderDate, txtOrderTime})
    OrderWidgets::SetBackColor(box, kNormalColor);
  txtCompanyAddress->setText(gCompanyAddress);
  txtCompanyName->setText(gCompanyName);
  txtCompanyTel->setText(gCompanyTel);
  NewOrder();
  // The first box of the tab order.
  txtCustomerName->setFocus(Qt::OtherFocusReason);
}

// Changes just the Window role on a copy of the current palette, leaving the other colours as they
// are. PrintLook uses it to switch to white and back to kBackColor.
void frmOrders::SetWindowColor(const QColor& color) {
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, color);
  setPalette(palette);
}

// Steps that fail are passed over: the rest of the new order is still laid out.
void frmOrders::NewOrder() {
  // When the query raises, the number box keeps what it held and the remaining boxes are still
  // reset.
  try {
    txtCode->setText(QString::number(GetNewOrderCode()));
  } catch (const platform::RuntimeError&) {
  }
  txtCustomerName->clear();
  txtCustomerTel->clear();
  txtCustomerAdd->clear();
  // Must precede the use of gToday: a window left open past midnight would otherwise date the new
  // order with the day before.
  mduDate::RefreshToday();
  txtOrderDate->setText(gToday);
  txtOrderTime->setText(ClockText());
  txtDeliverDate->setText(OrderTexts::kEmptyDate);
  txtDeliverTime->setText(OrderTexts::kEmptyTime);
  for (QLineEdit* box : {txtWeight, txtDeposit, txtGetOrderName, txtPicCode}) box->clear();
  txtNote->clear();
  // Cleared before the clock starts, because a tick that finds editMode_ set ends the clock
  // instead of renewing it. It also makes the next SaveOrder write a new order without asking the
  // update question.
  editMode_ = false;
  Timer1->start();
}

qint32 frmOrders::GetNewOrderCode() {
  qint32 code = 0;
  // The number is only a proposal for display; after a save, SaveOrder puts the number actually
  // stored into the box.
  RunOnConnection([&] { code = orders::NextOrderCode(*gConnection); });
  return code;
}

// Only a new order's time follows the clock; a loaded order keeps the time it was saved with.
void frmOrders::Timer1_Timer() {
  // The timer is re-armed by hand at the end. In edit mode the early return therefore leaves it
  // stopped until NewOrder starts it again.
  Timer1->stop();
  if (editMode_) return;
  txtOrderTime->setText(ClockText());
  Timer1->start();
}

void frmOrders::txtCode_Enter() {
  // Enter in an empty number box leaves the order on screen untouched and simply moves on.
  if (txtCode->text().isEmpty()) return;
  try {
    LoadOrder(OrderWidgets::CodeOf(txtCode->text()));
  } catch (const platform::RuntimeError& e) {
    OrderWidgets::ShowError(e.Err().Description);
  }
}

// Has three outcomes. Without a connection the window stays as it was; with no such order it
// becomes a new one; otherwise the boxes are filled and edit mode begins. A failing query is left
// to the caller to catch, as txtCode_Enter does.
void frmOrders::LoadOrder(qint32 code) {
  std::optional<orders::Order> order;
  if (!OrderWidgets::OnConnection([&] { order = orders::ReadOrder(*gConnection, code); })) return;
  if (!order) {
    // The number that was typed is not kept: entering 57 when no order 57 exists leaves the next
    // free number in the box.
    NewOrder();
    return;
  }
  Timer1->stop();
  // From here on SaveOrder asks before updating and keeps the order time shown in the box.
  editMode_ = true;
  txtCode->setText(QString::number(order->code));
  txtCustomerName->setText(order->customerName);
  txtCustomerTel->setText(order->customerTel);
  txtCustomerAdd->setPlainText(order->customerAdd);
  txtOrderDate->setText(order->orderDate);
  txtOrderTime->setText(order->orderTime);
  txtDeliverDate->setText(order->deliverDate);
  txtDeliverTime->setText(order->deliverTime);
  txtWeight->setText(order->weight);
  // Fifteen significant digits keep large amounts in plain notation: 1500000 shows as "1500000",
  // where the default of six digits would give "1.5e+06".
  txtDeposit->setText(QString::number(order->deposit, 'g', 15));
  txtGetOrderName->setText(order->getOrderName);
  txtNote->setPlainText(order->note);
  txtPicCode->setText(QString::number(order->picCode));
  // The path was read together with the order, so no separate lookup by picture code is needed
  // here.
  OrderWidgets::ShowPicture(Image1, order->picPath);
}

QString frmOrders::GetPicturePath(qint32 picCode) {
  QString path;
  // The path stays empty when the connection could not be had.
  RunOnConnection([&] { path = orders::PicturePathOfOrders(*gConnection, picCode); });
  return path;
}

// Only the id is kept. The name and code passed along are ignored because SetAccountInfo reads the
// customer again by that id.
void frmOrders::SetParty(int id, const QString&, const QString&) { counter_ = id; }

void frmOrders::btnAccountSelector_Click() {
  try {
    // The search is modal and calls SetParty on this window before it returns, so counter_ can be
    // read on the next line.
    Openers::ShowModal(QStringLiteral("frmCompanySearch"), this);
    SetAccountInfo(counter_);
  } catch (const platform::RuntimeError& e) {
    MessageBox::ReportFormError(e.Err(), this, QStringLiteral("btnAccountSelector_Click"));
  }
  // Reached after a failure too, so the user goes on from the delivery date in either case.
  txtDeliverDate->setFocus(Qt::OtherFocusReason);
}

// Copies one customer from the Types table into the three customer boxes. A counter that matches
// no row leaves them as they are.
void frmOrders::SetAccountInfo(qint32 counter) {
  WithConnection(this, QStringLiteral("SetAccountInfo"), [&] {
    // COALESCE turns missing columns into empty text or zero, so the pieces can be joined without
    // testing for null. The counter is bound to the placeholder and is not written into the text.
    gSQL = QStringLiteral(
        "SELECT Counter, COALESCE(Code, '0') AS Code, COALESCE(Name, '') AS Name, COALESCE(Value1, '') AS Family, "
        "COALESCE(Account, 0) AS Account, COALESCE(Value2, '') AS Tel, COALESCE(Value5, '') AS Mobile, "
        "COALESCE(Value7, '') AS Address, COALESCE(Value9, '') AS Birthday FROM Types WHERE Counter = ?");
    const db::RecordsetPtr rs = gConnection->Execute(gSQL, {counter});
    if (!rs->Eof()) {
      // Code "12", name " A " and family "B" give "12 A B". An empty family leaves a space at the
      // end, which SaveOrder trims before storing.
      txtCustomerName->setText(rs->Text(QStringLiteral("Code")) + QLatin1Char(' ') +
                               rs->Text(QStringLiteral("Name")).trimmed() + QLatin1Char(' ') +
                               rs->Text(QStringLiteral("Family")).trimmed());
      txtCustomerTel->setText(rs->Text(QStringLiteral("Tel")) + QStringLiteral("  - ") + rs->Text(QStringLiteral("Mobile")));
      txtCustomerAdd->setPlainText(rs->Text(QStringLiteral("Address")));
    }
    QCoreApplication::processEvents();
  });
}

void frmOrders::btnSelectPic_Click() {
  Openers::ShowModal(QStringLiteral("frmOrderItem"), this);
  // By now the catalogue has closed and any choice made there is in picCode_ and picPath_. The
  // path is used directly, without asking the database for it.
  txtPicCode->setText(QString::number(picCode_));
  OrderWidgets::ShowPicture(Image1, picPath_);
}

void frmOrders::txtPicCode_LostFocus() {
  // Clearing the code does not clear the picture; the one on display stays.
  if (txtPicCode->text().isEmpty()) return;
  try {
    OrderWidgets::ShowPicture(Image1, GetPicturePath(OrderWidgets::CodeOf(txtPicCode->text())));
  } catch (const platform::RuntimeError& e) {
    OrderWidgets::ShowError(e.Err().Description);
  }
}

bool frmOrders::txtDeliverDate_Validate() {
  // displayText gives the box as seen, with the mask's blanks still in place, whereas text() drops
  // them. An incomplete entry is therefore tested as incomplete.
  if (IsValidDateText(txtDeliverDate->displayText())) return true;
  MessageBox::MsgBox(OrderTexts::Naming(OrderTexts::kNotValid, txtDeliverDate));
  // Done after the message has been dismissed, so the focus ends up in the refused box and not
  // wherever the message box leaves it.
  txtDeliverDate->setFocus(Qt::OtherFocusReason);
  return false;
}

bool frmOrders::txtDeliverTime_Validate() {
  // Judged on the displayed text for the same reason as the delivery date.
  if (IsValidTime(txtDeliverTime->displayText())) return true;
  MessageBox::MsgBox(OrderTexts::Naming(OrderTexts::kNotValid, txtDeliverTime));
  txtDeliverTime->setFocus(Qt::OtherFocusReason);
  return false;
}

bool frmOrders::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut && watched == txtPicCode) {
    // Only a move inside the window counts, not a switch to another window, a box or a popup.
    QWidget* next = QApplication::focusWidget();
    // When FocusOut is delivered, Qt has already recorded the new focus widget. It is null if the
    // focus left the application, and isAncestorOf is false for a widget in a separate window,
    // even a dialog parented to this one.
    if (next && isAncestorOf(next)) txtPicCode_LostFocus();
  }
  // The event is passed on and not consumed, since the box still needs its own FocusOut handling.
  return QWidget::eventFilter(watched, event);
}

// Starts over at once, without asking about an order that has not been saved.
void frmOrders::btnNew_Click() { NewOrder(); }

void frmOrders::btnExit_Click() { CloseWindow(); }

void frmOrders::CloseWindow() {
  // Inside the MDI area the frame has to be closed, not just its content, or an empty sub-window
  // would remain. Closing the frame closes this widget as well, so closeEvent runs on both paths.
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
    sub->close();
  else
    close();
}
