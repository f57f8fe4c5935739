/*
 * Builds a list of customers from optional filters and queues them for a group SMS. A search turns
 * the boxes into SQL conditions with bound values (SetCondition), adds the sales and gift figures
 * when a coefficient is given, and puts the rows in the grid. Sending then reads the customers'
 * Counters back from the grid, not from the filters, so what is queued is what the last search
 * listed, even if the boxes have changed since. After queueing, the window closes and DovrinAcc is
 * started on its SMS sender.
 */
#include "parties/frmCustomerSelector.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "core/ConnectionScope.h"
#include "core/KeyFilter.h"
#include "core/MainModule.h"
#include "core/MessageBox.h"
#include "core/Numeric.h"
#include "core/SharedState.h"
#include "core/TextRoutines.h"
#include "core/mduShellCommand.h"
#include "parties/CustomerAccounts.h"
#include "parties/PartyRecords.h"
#include "parties/PartyWidgets.h"
#include "platform/ErrObject.h"
#include "platform/Grid.h"
#include "platform/MaskedBox.h"
#include "platform/WindowFit.h"

using namespace MainModule;
using namespace parties::ui;

namespace {

// Positions in the SELECT of btnStartFilter_Click, with the row number in column 0. The query
// yields ten fields with or without a coefficient, so Sales stays at 8 and Counter at 10.
constexpr int kColCode = 1;
constexpr int kColSales = 8;
constexpr int kColCounter = 10;

// The number a box holds, thousands separators (and dashes, for codes) removed.
double BoxNumber(const QLineEdit* box, bool withoutDashes = false) {
  // The coefficient boxes put in thousands separators when left, so "1,250,000" has to become
  // 1250000 before it is read. With withoutDashes a code such as "12-034" gives 12034.
  QString text = RemoveCommas(box->text().trimmed());
  if (withoutDashes) text.remove(QLatin1Char('-'));
  return Numeric::NumericPrefix(text);
}

// Net sales and the opening balance of the customer of the row.
QString SalesSql() { return parties::NetSalesSql(QStringLiteral("Types.Counter")) + QStringLiteral(" + COALESCE(Types.Credit, 0)"); }

// The last five characters of a date text (month/day), "" for a shorter one.
QString MonthDaySql(const QString& column) {
  // From "1390/01/08", ten characters long, substr starts at position 6 and gives "01/08". The
  // length test keeps empty or short values from yielding a stray piece of text.
  return QStringLiteral("CASE WHEN length(COALESCE(%1, '')) >= 5 THEN substr(%1, length(%1) - 4) ELSE '' END").arg(column);
}

// The column begins with the text, every character taken literally.
QString StartsWithSql(const QString& column, const QString& text) {
  // Comparing a prefix of the same length, instead of using LIKE, keeps "%" and "_" in the user's
  // text from acting as wildcards. The caller binds the text itself to the "?".
  return QStringLiteral("substr(COALESCE(%1, ''), 1, %2) = ?").arg(column).arg(text.size());
}

QString Right5(const QString& text) { return text.right(5); }

}  // namespace

frmCustomerSelector::frmCustomerSelector(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frmCustomerSelector"));
  setWindowTitle(QStringLiteral("جستجو و انتخاب مشريان جهت ارسال پيامک گروهي"));
  setLayoutDirection(Qt::RightToLeft);

  txtAccountCodeStart = NewBox(this, "txtAccountCodeStart");
  txtAccountCodeEnd = NewBox(this, "txtAccountCodeEnd");
  // In this mask "0" allows a digit without requiring it, so a date box may be left blank, and a
  // blank one adds no condition.
  const auto dateBox = [this](const char* name) {
    return new platform::MaskedBox(this, name, QStringLiteral("0000/00/00;_"));
  };
  txtBirthdays1 = dateBox("txtBirthdays1");
  txtBirthdays2 = dateBox("txtBirthdays2");
  txtAnniversary1 = dateBox("txtAnniversary1");
  txtAnniversary2 = dateBox("txtAnniversary2");
  txtRegisteredDateFrom = dateBox("txtRegisteredDateFrom");
  txtRegisteredDateTo = dateBox("txtRegisteredDateTo");
  txtMobile = NewBox(this, "txtMobile");
  txtAddress = NewBox(this, "txtAddress");
  txtCoefficientFrom = NewBox(this, "txtCoefficientFrom");
  txtCoefficientTo = NewBox(this, "txtCoefficientTo");
  txtDiscount = NewBox(this, "txtDiscount");
  cmbCstGrpCode = new QComboBox(this);
  cmbCstGrpCode->setObjectName(QStringLiteral("cmbCstGrpCode"));
  chkCardDiscount = new QCheckBox(QStringLiteral("مشترکين با کارت درصدي"), this);
  chkCardDiscount->setObjectName(QStringLiteral("chkCardDiscount"));

  auto* filters = new QGroupBox(this);
  auto* grid = new QGridLayout(filters);
  auto* intro = new QLabel(
      QStringLiteral("در اين قسمت با کمک از فيلترهاي موجود ليستي از مشترياني که مي خواهيد براي آنها پيامک ارسال کنيد را آماده نمائيد "),
      filters);
  intro->setWordWrap(true);
  grid->addWidget(intro, 0, 0, 1, 8);
  AddField(grid, 1, 0, QStringLiteral("کد مشتري از :"), txtAccountCodeStart);
  AddField(grid, 1, 2, QStringLiteral("کد مشتري تا :"), txtAccountCodeEnd);
  AddField(grid, 1, 4, QStringLiteral("شروع موبايل با :"), txtMobile);
  AddField(grid, 1, 6, QStringLiteral("شروع آدرس با :"), txtAddress);
  AddField(grid, 2, 0, QStringLiteral("تاريخ تولد از :"), txtBirthdays1);
  AddField(grid, 2, 2, QStringLiteral("تاريخ تولد تا :"), txtBirthdays2);
  AddField(grid, 2, 4, QStringLiteral("ضريب خريد از :"), txtCoefficientFrom);
  AddField(grid, 2, 6, QStringLiteral("ضريب خريد تا :"), txtCoefficientTo);
  AddField(grid, 3, 0, QStringLiteral("تاريخ ازدواج از :"), txtAnniversary1);
  AddField(grid, 3, 2, QStringLiteral("تاريخ ازدواج تا :"), txtAnniversary2);
  AddField(grid, 3, 4, QStringLiteral("هديه قابل دريافت :"), txtDiscount);
  AddField(grid, 3, 6, QStringLiteral("گروه بندي :"), cmbCstGrpCode);
  AddField(grid, 4, 0, QStringLiteral("تاريخ عضويت از :"), txtRegisteredDateFrom);
  AddField(grid, 4, 2, QStringLiteral("تاريخ عضويت تا :"), txtRegisteredDateTo);
  grid->addWidget(chkCardDiscount, 4, 5, 1, 3);
  auto* dateNote = new QLabel(
      QStringLiteral("توجه داشته باشيد براي انتخاب بازه زماني فقط روز و ماه مشخص شده و از وارد کردن سال خوداري نمائيد ."),
      filters);
  dateNote->setWordWrap(true);
  grid->addWidget(dateNote, 5, 0, 1, 8);
  // The odd columns hold the boxes and the even ones their labels; only the boxes share the spare
  // width.
  for (int col : {1, 3, 5, 7}) grid->setColumnStretch(col, 1);
  // Four filters a row fit the inner area of a 1024×768 screen beside the explorer bar.
  grid->setHorizontalSpacing(4);
  grid->setContentsMargins(4, 4, 4, 4);

  Grid1 = NewList(this, "Grid1");
  btnStartFilter = NewButton(this, "btnStartFilter", QStringLiteral(" 1- شروع جستجو"));
  btnAddToSMS = NewButton(this, "btnAddToSMS", QStringLiteral(" 2- ارسال پيامک"));
  cmdExit = NewButton(this, "cmdExit", QStringLiteral("خروج"));
  auto* sendNote = new QLabel(
      QStringLiteral("با زدن کليد شروع مشترياني که در ليست بالا مشاهده ميشوند به فرم ارسال پيامک فرستاده خواهند شد"), this);
  sendNote->setWordWrap(true);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(btnStartFilter);
  buttons->addWidget(btnAddToSMS);
  buttons->addWidget(sendNote, 1);
  buttons->addWidget(cmdExit);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(filters);
  layout->addWidget(Grid1, 1);
  layout->addLayout(buttons);
  layout->setContentsMargins(4, 4, 4, 4);
  platform::ScrollContent(this);
  resize(sizeHint().expandedTo(QSize(900, 600)));
  // The list takes the whole inner area, with the height the filters leave.
  platform::FillMdiAreaAtEachShowing(this);

  for (QLineEdit* box : {txtAccountCodeStart, txtAccountCodeEnd, txtAddress})
    KeyFilter::Attach(box, FieldKind::Text, FieldOption::SelectAllOnFocus);
  KeyFilter::Attach(txtMobile, FieldKind::Numeric, FieldOption::SelectAllOnFocus);
  for (QLineEdit* box : {txtCoefficientFrom, txtCoefficientTo})
    KeyFilter::Attach(box, FieldKind::Numeric, FieldOption::SelectAllOnFocus | FieldOption::ThousandsOnLeave);
  KeyFilter::Attach(txtDiscount, FieldKind::Numeric);

  connect(btnStartFilter, &QPushButton::clicked, this, &frmCustomerSelector::btnStartFilter_Click);
  connect(btnAddToSMS, &QPushButton::clicked, this, &frmCustomerSelector::btnAddToSMS_Click);
  connect(cmdExit, &QPushButton::clicked, this, &frmCustomerSelector::CloseWindow);
  // Row numbers move with their rows in a sort, so they are given out afresh afterwards.
  connect(Grid1, &platform::Grid::AfterSort, this, [this] { NumberRows(*Grid1); });
  MessageBox::FormInit(this);
}

void frmCustomerSelector::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A spontaneous show comes from the window system, such as a restore from the taskbar, and needs
  // no reload. The groups are read while the combo is still empty, so a first attempt that brought
  // none is repeated at the next showing.
  if (!event->spontaneous() && cmbCstGrpCode->count() == 0) FillComboCustomerGroup();
}

void frmCustomerSelector::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) gActiveForm = this;
}

void frmCustomerSelector::CloseWindow() {
  // Inside an MDI area the frame around this widget is the window the user sees, so the frame is
  // closed; elsewhere the widget is its own window.
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
    sub->close();
  else
    close();
}

void frmCustomerSelector::FillComboCustomerGroup() {
  cmbCstGrpCode->clear();
  WithConnection(this, QStringLiteral("FillComboCustomerGroup"), [&] {
    const db::RecordsetPtr rs = gConnection->Execute(QStringLiteral("SELECT Code, Name, ParentCode FROM tblCustomerGroup"));
    for (; !rs->Eof(); rs->MoveNext()) cmbCstGrpCode->addItem(rs->Text(QStringLiteral("Name")), rs->Long(QStringLiteral("Code")));
    // Adding the first item to an empty combo selects it. Without this reset the first group would
    // filter the list unasked, since SetCondition takes an index of 0 or more as a choice.
    cmbCstGrpCode->setCurrentIndex(-1);
  });
}

// The gifts still to be received at the coefficient: the whole part of the sales over
// it, less the gifts taken.
QString frmCustomerSelector::GiftsSql(db::Connection& connection) const {
  // The "?" stands for the coefficient, so whoever uses this text must bind the coefficient at
  // that place. With sales of 2,500,000, a coefficient of 1,000,000 and one gift taken, the
  // quotient is 2.5, its whole part 2, and 1 gift is left.
  const QString quotient = QStringLiteral("(%1) / ?").arg(SalesSql());
  // Both forms cut the fraction off. SQLite's cast to INTEGER does so by itself, while the other
  // backend needs TRUNC first, as its cast may round 2.5 up to 3.
  const QString whole = connection.GetBackend() == db::Backend::SQLite
                            ? QStringLiteral("CAST(%1 AS INTEGER)").arg(quotient)
                            : QStringLiteral("CAST(TRUNC(%1) AS BIGINT)").arg(quotient);
  return whole + QStringLiteral(" - COALESCE(Types.DiscountTakenTotal, 0)");
}

frmCustomerSelector::Condition frmCustomerSelector::SetCondition(db::Connection& connection) const {
  Condition c;
  // Conditions start with " AND ", so the result can follow a WHERE clause that already has a
  // condition, and an empty result fits there too. The placeholders are positional: SQL and values
  // must be added together and in the same order.
  const auto add = [&c](const QString& sql, const QVariantList& params) {
    c.sql += QStringLiteral(" AND ") + sql;
    c.params += params;
  };
  const double codeFrom = BoxNumber(txtAccountCodeStart, true);
  const double codeTo = BoxNumber(txtAccountCodeEnd, true);
  // A code range counts when both ends are above zero; with one end blank the filter is left out.
  if (codeFrom > 0 && codeTo > 0)
    add(QStringLiteral("%1 BETWEEN ? AND ?").arg(parties::PartyCodeNumberSql(connection)),
        {static_cast<qint64>(codeFrom), static_cast<qint64>(codeTo)});
  // Birthdays and anniversaries recur, so month and day alone are compared and a typed year is
  // ignored: "1390/01/08" becomes "01/08". Two digits each for month and day make the text order
  // the calendar order. Both ends must hold digits, otherwise no condition is added.
  const auto monthDay = [&](QLineEdit* from, QLineEdit* to, const QString& column) {
    const QString a = Right5(DateText(from));
    const QString b = Right5(DateText(to));
    if (Numeric::NumericPrefix(RemoveSlashes(a)) > 0 && Numeric::NumericPrefix(RemoveSlashes(b)) > 0)
      add(MonthDaySql(column) + QStringLiteral(" BETWEEN ? AND ?"), {a, b});
  };
  monthDay(txtBirthdays1, txtBirthdays2, QStringLiteral("Value9"));
  monthDay(txtAnniversary1, txtAnniversary2, QStringLiteral("Value10"));
  const QString registeredFrom = DateText(txtRegisteredDateFrom);
  const QString registeredTo = DateText(txtRegisteredDateTo);
  // Here the year counts: the full texts are compared, and with the year first and fixed widths
  // their order is that of the dates.
  if (Numeric::NumericPrefix(RemoveSlashes(registeredFrom)) > 0 && Numeric::NumericPrefix(RemoveSlashes(registeredTo)) > 0)
    add(QStringLiteral("RegisteredDate BETWEEN ? AND ?"), {registeredFrom, registeredTo});
  const QString mobile = txtMobile->text().trimmed();
  if (!mobile.isEmpty()) add(StartsWithSql(QStringLiteral("Value5"), mobile), {mobile});
  const QString address = txtAddress->text().trimmed();
  if (!address.isEmpty()) add(StartsWithSql(QStringLiteral("Value7"), address), {address});
  const double coefficient = BoxNumber(txtCoefficientFrom);
  // The lower bound does double duty, as the least sales and as the amount that earns one gift in
  // GiftsSql. The test looks at the text, so a typed 0 is still a bound.
  if (!txtCoefficientFrom->text().trimmed().isEmpty()) add(SalesSql() + QStringLiteral(" >= ?"), {coefficient});
  if (!txtCoefficientTo->text().trimmed().isEmpty()) add(SalesSql() + QStringLiteral(" <= ?"), {BoxNumber(txtCoefficientTo)});
  // Without a coefficient there is nothing to divide by: the gift bound is left out.
  if (!txtDiscount->text().trimmed().isEmpty() && coefficient > 0)
    add(GiftsSql(connection) + QStringLiteral(" >= ?"), {coefficient, BoxNumber(txtDiscount)});
  if (cmbCstGrpCode->currentIndex() >= 0)
    add(QStringLiteral("COALESCE(CstGrpCode, 0) = ?"), {cmbCstGrpCode->currentData().toLongLong()});
  // The subquery has no placeholder, so nothing is added to the values.
  if (chkCardDiscount->isChecked())
    add(QStringLiteral("Types.Counter IN (SELECT CustomerID FROM tblGiftCard WHERE Discount > 0)"), {});
  return c;
}

// Called at both ends of a search, the refused one and the finished one; a new early return in
// btnStartFilter_Click needs it too, or the button stays disabled.
void frmCustomerSelector::ResetStartButton() {
  btnStartFilter->setText(QStringLiteral("شروع جستجو"));
  btnStartFilter->setEnabled(true);
  QCoreApplication::processEvents();
}

void frmCustomerSelector::btnStartFilter_Click() {
  btnStartFilter->setText(QStringLiteral("لطفا منتظر بمانيد..."));
  // The button is disabled before the events are processed, so a second click waiting in the queue
  // cannot start another search inside this one.
  btnStartFilter->setEnabled(false);
  QCoreApplication::processEvents();
  const double coefficient = BoxNumber(txtCoefficientFrom);
  // A number of gifts means nothing without the amount that earns one, so the search is refused
  // here before any query runs.
  if (BoxNumber(txtDiscount) > 0 && coefficient <= 0) {
    MessageBox::MsgBox(QStringLiteral("مقدار فيلد ضريب رو وارد نماييد"), kInfo);
    txtCoefficientFrom->setFocus(Qt::OtherFocusReason);
    ResetStartButton();
    return;
  }
  WithConnection(this, QStringLiteral("btnStartFilter_Click"), [&] {
    const Condition condition = SetCondition(*gConnection);
    QVariantList params;
    // Without a coefficient two empty texts take the places of the figures, which keeps the later
    // columns where the constants expect them.
    QString figures = QStringLiteral("'' AS Sales, '' AS Gifts");
    if (coefficient > 0) {
      figures = SalesSql() + QStringLiteral(" AS Sales, ") + GiftsSql(*gConnection) + QStringLiteral(" AS Gifts");
      // The figures stand in the SELECT list, ahead of the WHERE clause, so the coefficient inside
      // GiftsSql is the first placeholder and must be bound before the values of the conditions.
      params << coefficient;
    }
    params += condition.params;
    // The SMS column is an opt-out: 0 or NULL means the customer takes messages. "%2" follows
    // "TypeNo = 11" directly, which works because each condition brings its own leading space.
    const QString sql =
        QStringLiteral("SELECT COALESCE(Code, '') AS Code, COALESCE(Name, '') || ' ' || COALESCE(Value1, '') AS Customer, "
                       "COALESCE(Value5, '') AS Value5, COALESCE(Value2, '') AS Value2, COALESCE(Value9, '') AS Value9, "
                       "COALESCE(Value10, '') AS Value10, COALESCE(Value7, '') AS Value7, %1, Types.Counter AS Counter "
                       "FROM Types WHERE COALESCE(Active, 0) = 1 AND TypeNo = 11%2 AND COALESCE(SMS, 0) = 0 "
                       "ORDER BY Types.Counter")
            .arg(figures, condition.sql);
    list_.Cn = gConnection;
    list_.Rs = gConnection->Execute(sql, params);
    SetDataSource(*Grid1, *list_.Rs);
    const QStringList captions{QStringLiteral("رديف"),      QStringLiteral("کد مشتري"), QStringLiteral("مشخصات مشتري"),
                               QStringLiteral("موبايل"),    QStringLiteral("تلفن"),     QStringLiteral("تاريخ تولد"),
                               QStringLiteral("تاريخ ازدواج"), QStringLiteral("آدرس"),  QStringLiteral("مبلغ فروش"),
                               QStringLiteral("هديه قابل دريافت"), QStringLiteral("Counter")};
    for (int col = 0; col < captions.size() && col < Grid1->Cols(); ++col) Grid1->SetTextMatrix(0, col, captions[col]);
    Grid1->SetColFormat(kColSales, QStringLiteral("#,###"));
    Grid1->SetColHidden(kColCounter, true);
    Grid1->SetColWidth(0, 40);
    NumberRows(*Grid1);
    QCoreApplication::processEvents();
  });
  ResetStartButton();
}

// Queues the listed customers in one transaction; one already waiting in the queue
// (not sent yet) is not queued twice.
void frmCustomerSelector::btnAddToSMS_Click() {
  // The order of the tests matters: the cell is read after the rows and the Counter column are
  // known to exist. A blank code in the first row counts as an empty list.
  if (Grid1->Rows() <= Grid1->FixedRows() || Grid1->Cols() <= kColCounter ||
      Grid1->TextMatrix(Grid1->FixedRows(), kColCode).trimmed().isEmpty()) {
    MessageBox::MsgBox(QStringLiteral("موردي براي ارسال يافت نشد!"), MessageBox::vbExclamation | kRtl, kWarning);
    return;
  }
  QList<qint32> counters;
  for (int row = Grid1->FixedRows(); row < Grid1->Rows(); ++row) {
    const qint32 counter = CellCounter(*Grid1, row, kColCounter);
    // Rows without a Counter are skipped and a repeated one is taken once.
    if (counter != 0 && !counters.contains(counter)) counters << counter;
  }
  const bool queued = WithConnection(this, QStringLiteral("btnAddToSMS_Click"),
                                     [&] { parties::QueueForSms(*gConnection, counters); });
  // A failed queueing leaves the window and its list open for another try.
  if (!queued) return;
  MessageBox::MsgBox(QStringLiteral("اطلاعات جديد با موفقيت ذخيره گرديد."), kInfo, kAttention);
  // Nothing after this call uses a member, so it does not matter whether closing also destroys the
  // window.
  CloseWindow();
  mduShellCommand::StartDovrinAcc(mduShellCommand::CommandLine(QStringLiteral("mnuSMSSender")));
}
