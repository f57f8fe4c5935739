// The window's controls and their places: the layout, the key filters and event
// handlers of the entry boxes, and the heading of the lines grid.

#include "sale/frmSale.h"
#include "sale/MifareReader.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <utility>

#include "core/ConnectionTrouble.h"
#include "core/KeyFilter.h"
#include "core/KeyboardLayout.h"
#include "core/MainModule.h"
#include "core/MessageBox.h"
#include "core/SharedState.h"
#include "core/TextRoutines.h"
#include "core/WindowRegistry.h"
#include "core/mduDate.h"
#include "core/mduPublicMethod_company.h"
#include "core/mduPublicMethod_lookups.h"
#include "core/mduPublicMethod_settings.h"
#include "core/WindowTeardown.h"
#include "platform/Grid.h"
#include "platform/SerialPort.h"
#include "platform/WindowFit.h"
#include "platform/WrapLayout.h"
#include "sale/PoleDisplay.h"
#include "sale/SaleData.h"
#include "sale/SaleRoutines.h"
#include "sale/SaleState.h"

using namespace MainModule;
using namespace sale;

namespace {

// Returns the widget it was given, with its own type, so that creating, naming and assigning fit
// in one expression.
template <typename T>
T* Named(T* widget, const QString& name) {
  widget->setObjectName(name);
  return widget;
}

// The widgets of these helpers are created without a parent. They get one when their layout is
// attached to a widget, so each must be put into a layout or it would stay a separate window that
// nothing owns.
QLineEdit* NewBox(const QString& name) { return Named(new QLineEdit, name); }
QLabel* NewLabel(const QString& name, const QString& text = {}) { return Named(new QLabel(text), name); }
QPushButton* NewButton(const QString& name, const QString& text = {}) { return Named(new QPushButton(text), name); }
QComboBox* NewCombo(const QString& name) { return Named(new QComboBox, name); }


// The column headers of the lines grid; the other columns have none.
constexpr std::pair<int, const char*> kGridHeaders[] = {
    {1, "رديف"},  {2, "کد کالا - بارکد"}, {3, "شرح کالا"}, {4, "تعداد"},
    {5, "في واحد"}, {6, "ماليات"},         {7, "قيمت کل"},  {9, "فروشنده"},
};

// Columns 0, 8, 10 and 11 are not in the table and get an empty caption.
QString GridHeader(int col) {
  for (const auto& [c, text] : kGridHeaders)
    if (c == col) return QString::fromUtf8(text);
  return {};
}

// A caption and its control side by side.
QWidget* Captioned(const QString& caption, QWidget* control, QLabel** label = nullptr) {
  // The row widget takes over both the caption and the control, and the control gets the spare
  // width. A caller that has to name or change the caption later passes label to receive it;
  // without it the caption is out of reach.
  auto* row = new QWidget;
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* text = new QLabel(caption);
  text->setBuddy(control);
  layout->addWidget(text);
  layout->addWidget(control, 1);
  if (label) *label = text;
  return row;
}

}  // namespace

// Creates the controls, then measures them, then sets up the grid and connects the handlers. It
// has to run before AttachFields and SetGridHeader, which use the controls made here, and the
// measuring steps near the end need the controls already placed under the content widget.
void frmSale::BuildLayout() {
  // The window scrolls where its content cannot fit (small screens); the lines grid
  // takes the height that is left.
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* scroller = saleScroll_ = Named(new QScrollArea, QStringLiteral("saleScroll"));
  // The content follows the size of the view and is scrolled only when the view is smaller than
  // its least size. The least widths and heights set below therefore decide when scroll bars
  // appear.
  scroller->setWidgetResizable(true);
  scroller->setFrameShape(QFrame::NoFrame);
  auto* content = Named(new QWidget, QStringLiteral("saleContent"));
  scroller->setWidget(content);
  outer->addWidget(scroller);
  auto* root = new QVBoxLayout(content);
  root->setContentsMargins(4, 2, 4, 2);
  root->setSpacing(2);

  // Invoice header: columns of two rows each (number and date, lookup lists, the
  // seller and the previous invoice) and the kind and price-kind panels; on a narrow
  // screen the columns go on in a further line.
  auto* header = new platform::WrapLayout;
  header->setContentsMargins(0, 0, 0, 0);
  header->setSpacing(4);
  // Stacks the given widgets and, when there is one, a final layout. Each column enters the header
  // as one item, so its two rows are not torn apart when the header goes on in a further line.
  const auto column = [&header](std::initializer_list<QWidget*> widgets, QLayout* last = nullptr) {
    auto* pair = new QVBoxLayout;
    pair->setSpacing(1);
    for (QWidget* w : widgets) pair->addWidget(w);
    if (last) pair->addLayout(last);
    header->AddLayout(pair);
  };
  txtNo = NewBox(QStringLiteral("txtNo"));
  txtNo->setToolTip(QStringLiteral("شماره فاکتور"));
  txtDate = NewBox(QStringLiteral("txtDate"));
  txtDate->setToolTip(QStringLiteral("تاريخ فاکتور"));
  // Both boxes are limited to the width of a ten-character date plus 24 pixels for the frame and
  // margins; the invoice number shares that limit so that the column stays even.
  for (QLineEdit* box : {txtNo, txtDate})
    box->setMaximumWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("0000/00/00")) + 24);
  column({txtNo, txtDate});

  cmbUser = NewCombo(QStringLiteral("cmbUser"));
  cmbReturnCause = NewCombo(QStringLiteral("cmbReturnCause"));
  cmbPayType = NewCombo(QStringLiteral("cmbPayType"));
  cmbDiscountType = NewCombo(QStringLiteral("cmbDiscountType"));
  cmbOverhead = NewCombo(QStringLiteral("cmbOverhead"));
  cmbWarehouseSelector = NewCombo(QStringLiteral("cmbWarehouseSelector"));
  cmbAccountingGroupDebit = NewCombo(QStringLiteral("cmbAccountingGroupDebit"));
  cmbAccountingGroupCredit = NewCombo(QStringLiteral("cmbAccountingGroupCredit"));
  column({Captioned(QStringLiteral("نوع فروش :"), cmbPayType), Captioned(QStringLiteral("انبار :"), cmbWarehouseSelector)});
  column({Captioned(QStringLiteral("نوع سربار :"), cmbOverhead), Captioned(QStringLiteral("نوع تخفيف :"), cmbDiscountType)});
  // The seller's caption is taken back through the last argument, because it is a member of the
  // window and needs its object name.
  QWidget* seller = Captioned(QStringLiteral("فروشنده : پيک :"), cmbUser, &lblUser);
  lblUser->setObjectName(QStringLiteral("lblUser"));

  lblPrevFactor = NewLabel(QStringLiteral("lblPrevFactor"));
  lblPrevFactor->setToolTip(QStringLiteral("شماره فاکتور قبلي"));
  lblPrevPrice = NewLabel(QStringLiteral("lblPrevPrice"));
  lblPrevPrice->setToolTip(QStringLiteral("مبلغ دريافت شده فاکتور قبلي"));
  // The previous invoice's number and amount, one under the other where the column is
  // narrow (the amount grows with the invoice).
  auto* previous = new platform::WrapLayout;
  previous->setSpacing(12);
  previous->SetLineSpacing(1);
  // Each caption stays beside its value in a layout of its own; a break can fall between the two
  // pairs but not inside one.
  for (const auto& [caption, value] : {std::pair{"فاکتور قبلي :", lblPrevFactor}, std::pair{"مبلغ دريافت شده :", lblPrevPrice}}) {
    auto* pair = new QHBoxLayout;
    pair->setSpacing(6);
    pair->addWidget(new QLabel(QString::fromUtf8(caption)));
    pair->addWidget(value);
    previous->AddLayout(pair);
  }
  previous->AddStretch(1);
  column({seller}, previous);

  // Lays out exactly two options, so both must have been created before the call. Its order of
  // calls is also the order of the panels in the header.
  const auto optionPanel = [&header](QGroupBox* panel, QRadioButton** options) {
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(6, 0, 6, 0);
    layout->addWidget(options[0]);
    layout->addWidget(options[1]);
    header->AddWidget(panel);
  };
  // Radio buttons under one parent exclude each other. The kind and the price kind have separate
  // group boxes, so choosing one kind of invoice does not clear the chosen price kind.
  frmSaleOrReturn = Named(new QGroupBox(QStringLiteral("نوع فاکتور")), QStringLiteral("frmSaleOrReturn"));
  rdoType[0] = Named(new QRadioButton(QStringLiteral("فروش")), QStringLiteral("rdoType(0)"));
  rdoType[1] = Named(new QRadioButton(QStringLiteral("مرجوعي فروش")), QStringLiteral("rdoType(1)"));
  optionPanel(frmSaleOrReturn, rdoType);
  frmSalesType = Named(new QGroupBox(QStringLiteral("نوع قيمت")), QStringLiteral("frmSalesType"));
  rdoSalesType[0] = Named(new QRadioButton(QStringLiteral("فروش معمولي")), QStringLiteral("rdoSalesType(0)"));
  rdoSalesType[1] = Named(new QRadioButton(QStringLiteral("فروش عمده")), QStringLiteral("rdoSalesType(1)"));
  optionPanel(frmSalesType, rdoSalesType);
  header->AddStretch(1);
  root->addLayout(header);

  // Manual line panel.
  frmAddToGrid = Named(new QFrame, QStringLiteral("frmAddToGrid"));
  // In groups that stay together when the row goes on in a further line.
  auto* entry = new platform::WrapLayout(frmAddToGrid);
  entry->setContentsMargins(0, 0, 0, 0);
  entry->setSpacing(4);
  // The layout has no owner until it is added to another one; both the entry row and the bottom
  // row below use it for controls that must stay together.
  const auto group = [] {
    auto* layout = new QHBoxLayout;
    layout->setSpacing(4);
    return layout;
  };
  txtBarcode = NewBox(QStringLiteral("txtBarcode"));
  txtName = NewBox(QStringLiteral("txtName"));
  txtName->setToolTip(QStringLiteral("شرح کالا"));
  txtQTY = NewBox(QStringLiteral("txtQTY"));
  txtFEE = NewBox(QStringLiteral("txtFEE"));
  txtFEE->setToolTip(QStringLiteral("في واحد"));
  txtPRICE = NewBox(QStringLiteral("txtPRICE"));
  txtPRICE->setToolTip(QStringLiteral("قيمت کل"));
  txtSTOCK = NewBox(QStringLiteral("txtSTOCK"));
  QHBoxLayout* scan = group();
  scan->addWidget(Captioned(QStringLiteral(": كد كالا"), txtBarcode), 1);
  btnBarcodeSearch = NewButton(QStringLiteral("btnBarcodeSearch"), QStringLiteral("..."));
  btnBarcodeSearch->setToolTip(QStringLiteral("جستجوي کالا - Ctrl + L"));
  scan->addWidget(btnBarcodeSearch);
  btnSerial = NewButton(QStringLiteral("btnSerial"), QStringLiteral("سريال"));
  scan->addWidget(btnSerial);
  btnGetScaleWeight = NewButton(QStringLiteral("btnGetScaleWeight"), QStringLiteral("وزن کالا"));
  scan->addWidget(btnGetScaleWeight);
  entry->AddLayout(scan, 3);
  entry->AddWidget(txtName, 4);
  QHBoxLayout* amounts = group();
  amounts->addWidget(Captioned(QStringLiteral(": تعداد"), txtQTY), 1);
  amounts->addWidget(txtFEE, 2);
  amounts->addWidget(txtPRICE, 2);
  entry->AddLayout(amounts, 5);
  QHBoxLayout* stock = group();
  lblStock = NewLabel(QStringLiteral("lblStock"), QStringLiteral(": تعداد در انبار"));
  lblStock->setBuddy(txtSTOCK);
  stock->addWidget(lblStock);
  stock->addWidget(txtSTOCK, 1);
  cmdOk = NewButton(QStringLiteral("cmdOk"), QStringLiteral("+"));
  cmdOk->setToolTip(QStringLiteral("افزودن به ليست"));
  cmdDel = NewButton(QStringLiteral("cmdDel"), QStringLiteral("-"));
  cmdDel->setToolTip(QStringLiteral("حذف رديف - Ctrl + D"));
  // These buttons carry a sign or dots, so three times the width of an M is enough, and the room
  // goes to the boxes beside them.
  for (QPushButton* b : {btnBarcodeSearch, cmdOk, cmdDel})
    b->setMaximumWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("M")) * 3);
  stock->addWidget(cmdOk);
  stock->addWidget(cmdDel);
  entry->AddLayout(stock, 1);
  root->addWidget(frmAddToGrid);

  // The lines grid and, beside it, the totals with the payable amount in large type.
  auto* middle = new QGridLayout;
  middle->setContentsMargins(0, 0, 0, 0);
  // Over the grid, the details panel (hidden normally): return cause, base invoice, note, voucher accounts.
  frmDetail = Named(new QFrame, QStringLiteral("frmDetail"));
  frmDetail->setFrameShape(QFrame::StyledPanel);
  auto* detail = new QGridLayout(frmDetail);
  detail->setContentsMargins(6, 2, 6, 2);
  txtNote = NewBox(QStringLiteral("txtNote"));
  txtNote->setToolTip(QStringLiteral("توضيحات"));
  txtBase = NewBox(QStringLiteral("txtBase"));
  detail->addWidget(Captioned(QStringLiteral("علت برگشت :"), cmbReturnCause), 0, 0);
  detail->addWidget(Captioned(QStringLiteral("شماره فاکتور مبنا :"), txtBase), 0, 1);
  detail->addWidget(txtNote, 0, 2);
  detail->addWidget(Captioned(QStringLiteral("حساب بدهکار :"), cmbAccountingGroupDebit), 1, 0);
  detail->addWidget(Captioned(QStringLiteral("حساب بستانکار :"), cmbAccountingGroupCredit), 1, 1);
  // The terminals used less often (their keys F9 to F12 work without the panel).
  auto* moreTerminals = new QHBoxLayout;
  moreTerminals->setSpacing(2);
  // Puts the terminal buttons under the note, in the column that takes the panel's spare width.
  detail->addLayout(moreTerminals, 1, 2);
  detail->setColumnStretch(2, 1);
  // Hidden from the start. btnCustomerDetail shows and hides it, Ctrl+M opens it for a moment to
  // switch the kind, and Escape closes it before it does anything else.
  frmDetail->hide();
  middle->addWidget(frmDetail, 0, 0);

  Grid1 = Named(new platform::Grid, QStringLiteral("Grid1"));
  middle->addWidget(Grid1, 1, 0);
  // The favourites also start hidden; FilldgGoods shows them once it has counted the goods marked
  // as favourites.
  middle->addWidget(BuildFavorites(), 2, 0);
  // Of the three rows, details, lines and favourites, the middle one stretches. A hidden panel
  // takes no height, so the lines grid gains it, and it gives it back when the panel is shown.
  middle->setRowStretch(1, 1);
  middle->setColumnStretch(0, 1);

  auto* totalsPanel = Named(new QFrame, QStringLiteral("frmTotals"));
  totalsPanel->setFrameShape(QFrame::StyledPanel);
  auto* totals = new QGridLayout(totalsPanel);
  totals->setContentsMargins(4, 2, 4, 2);
  totals->setVerticalSpacing(1);
  txtSum = NewBox(QStringLiteral("txtSum"));
  txtSum->setReadOnly(true);
  QFont payable = txtSum->font();
  payable.setPointSizeF(payable.pointSizeF() * 1.8);
  payable.setBold(true);
  txtSum->setFont(payable);
  // Measured with the enlarged font and not with the box's former one. The font is 1.8 times the
  // usual size, for instance 18 points in place of 10, and a width taken from the old font would
  // cut off large totals.
  txtSum->setMinimumWidth(QFontMetrics(payable).horizontalAdvance(platform::Grid::kStoredAmountSample) + 16);
  auto* sumCaption = new QLabel(QStringLiteral(": قيمت كل"));
  QFont sumCaptionFont = sumCaption->font();
  sumCaptionFont.setPointSizeF(sumCaptionFont.pointSizeF() * 1.3);
  sumCaptionFont.setBold(true);
  sumCaption->setFont(sumCaptionFont);
  sumCaption->setBuddy(txtSum);
  // Return mode is told apart from a step away: under the total's caption, beside the total.
  lblReturn = NewLabel(QStringLiteral("lblReturn"), QStringLiteral("مرجوعي فروش"));
  QFont returnFont = lblReturn->font();
  returnFont.setPointSizeF(returnFont.pointSizeF() * 1.2);
  returnFont.setBold(true);
  lblReturn->setFont(returnFont);
  lblReturn->setAlignment(Qt::AlignCenter);
  lblReturn->setStyleSheet(QStringLiteral("background-color: rgb(255, 192, 128); padding: 0px 8px;"));
  // Taken after the font and the style sheet are set, so that the larger letters and the padding
  // of 8 pixels on each side are counted.
  lblReturn->setMinimumWidth(lblReturn->sizeHint().width());
  auto* sumCaptions = new QVBoxLayout;
  sumCaptions->setSpacing(0);
  sumCaptions->addWidget(sumCaption);
  sumCaptions->addWidget(lblReturn);
  totals->addLayout(sumCaptions, 0, 0);
  // The total spans the field column and the third column, as do the rows below that have no extra
  // control.
  totals->addWidget(txtSum, 0, 1, 1, 2);

  txtDiscount = NewBox(QStringLiteral("txtDiscount"));
  txtDiscount->setToolTip(QStringLiteral("تخفيف - Ctrl + J"));
  txtDiscountPercent = NewBox(QStringLiteral("txtDiscountPercent"));
  txtDiscountPercent->setToolTip(QStringLiteral("درصد تخفيف"));
  txtOther = NewBox(QStringLiteral("txtOther"));
  txtOther->setToolTip(QStringLiteral("هزينه هاي جانبي Ctrl + Z"));
  txtSarbarPercent = NewBox(QStringLiteral("txtSarbarPercent"));
  txtSarbarPercent->setToolTip(QStringLiteral("درصد هزينه هاي جانبي"));
  // Wide enough for "100.00", the longest percentage expected; the limit leaves the width of the
  // row to the amount.
  for (QLineEdit* percent : {txtDiscountPercent, txtSarbarPercent})
    percent->setMaximumWidth(percent->fontMetrics().horizontalAdvance(QStringLiteral("100.00")) + 16);
  txtTaxValue = NewBox(QStringLiteral("txtTaxValue"));
  txtTaxValue->setReadOnly(true);
  txtSumReceived = NewBox(QStringLiteral("txtSumReceived"));
  txtSumReceived->setToolTip(QStringLiteral("مبلغ دريافت شده Ctrl + B"));
  txtReceivedPrice = NewBox(QStringLiteral("txtReceivedPrice"));
  txtReturn = NewBox(QStringLiteral("txtReturn"));
  txtReturn->setToolTip(QStringLiteral("مبلغ برگشتي"));
  txtAccount = NewBox(QStringLiteral("txtAccount"));
  // The least width comes from a sample amount, which keeps a long amount readable when the panel
  // is squeezed. These boxes are then passed over by the general rule for narrow boxes near the
  // end.
  for (QLineEdit* amount : {txtDiscount, txtOther, txtTaxValue, txtSumReceived, txtReceivedPrice, txtReturn, txtAccount})
    amount->setMinimumWidth(amount->fontMetrics().horizontalAdvance(platform::Grid::kAmountSample) + 16);
  lblReturnCalculator = NewLabel(QStringLiteral("lblReturnCalculator"));
  auto* returnCaption = NewLabel(QStringLiteral("lblReturnCaption"), QStringLiteral("Ctrl + C"));
  DiscountButton = NewButton(QStringLiteral("DiscountButton"), QStringLiteral("رند"));
  DiscountButton->setMaximumWidth(DiscountButton->fontMetrics().horizontalAdvance(QStringLiteral("رند")) + 24);
  lblSumReceived = NewLabel(QStringLiteral("lblSumReceived"), QStringLiteral("مبلغ دريافت شده :"));
  auto* receivedCaption = new QLabel(QStringLiteral(": مبلغ دريافت شده جهت محاسبه مبلغ برگشتي "));
  receivedCaption->setWordWrap(true);  // in two lines
  // Half the length of the text plus 12 pixels: a caption of 300 pixels may shrink to 162 and
  // wraps. Without it this one caption would decide the width of the whole panel.
  receivedCaption->setMinimumWidth(receivedCaption->fontMetrics().horizontalAdvance(receivedCaption->text()) / 2 + 12);

  // Row 0 is the total. The discount takes row 1, the five calls of addRow take rows 2 to 6, and
  // the terminals take row 7.
  int row = 1;
  // Adds one line of the totals and moves row on, since row is captured by reference. Without an
  // extra control the field spans two columns; with one, the extra goes into the third. The calls
  // therefore set the order from top to bottom.
  const auto addRow = [&](QLabel* caption, QWidget* field, QWidget* extra = nullptr) {
    caption->setBuddy(field);
    totals->addWidget(caption, row, 0);
    totals->addWidget(field, row, 1, 1, extra ? 1 : 2);
    if (extra) totals->addWidget(extra, row, 2);
    ++row;
  };
  // The percent box and the rounding button share the third column, laid out in the
  // grid itself so that nothing between them can cut the box off.
  auto* discountLayout = new QHBoxLayout;
  discountLayout->setSpacing(2);
  discountLayout->addWidget(txtDiscountPercent);
  discountLayout->addWidget(DiscountButton);
  auto* discountCaption = new QLabel(QStringLiteral("تخفيف :"));
  discountCaption->setBuddy(txtDiscount);
  // The discount line is placed by hand because addRow takes a widget as the extra, and here the
  // third column holds a layout of two controls.
  totals->addWidget(discountCaption, row, 0);
  totals->addWidget(txtDiscount, row, 1);
  totals->addLayout(discountLayout, row, 2);
  ++row;
  addRow(new QLabel(QStringLiteral("هزينه هاي جانبي :")), txtOther, txtSarbarPercent);
  addRow(new QLabel(QStringLiteral("ماليات ارزش افزوده :")), txtTaxValue);
  addRow(lblSumReceived, txtSumReceived);
  addRow(receivedCaption, txtReceivedPrice);
  addRow(lblReturnCalculator, txtReturn, returnCaption);
  // The card terminals.
  btnParsianPos = NewButton(QStringLiteral("btnParsianPos"), QStringLiteral("پوز پارسيان"));
  // The tooltips of the terminals name their keys, which Form_KeyDown answers: F5 and F7 to F12.
  // F6 is missing because it saves. A key changed there has to be changed here as well.
  btnParsianPos->setToolTip(QStringLiteral("F5"));
  btnMelatPos = NewButton(QStringLiteral("btnMelatPos"), QStringLiteral("پوز ملت"));
  btnMelatPos->setToolTip(QStringLiteral("F7"));
  btnSamanPos = NewButton(QStringLiteral("btnSamanPos"), QStringLiteral("پوز سامان"));
  btnSamanPos->setToolTip(QStringLiteral("F8"));
  btnPasargadPos = NewButton(QStringLiteral("btnPasargadPos"), QStringLiteral("پوز پاسارگاد"));
  btnPasargadPos->setToolTip(QStringLiteral("F9"));
  btnIranKishPos = NewButton(QStringLiteral("btnIranKishPos"), QStringLiteral("ايران کيش"));
  btnIranKishPos->setToolTip(QStringLiteral("F10"));
  btnAsanPardakht = NewButton(QStringLiteral("btnAsanPardakht"), QStringLiteral("پوز آپ"));
  btnAsanPardakht->setToolTip(QStringLiteral("F11"));
  btnSorvik = NewButton(QStringLiteral("btnSorvik"), QStringLiteral("پوز Sorvik"));
  btnSorvik->setToolTip(QStringLiteral("F12"));
  btnPaymentType = NewButton(QStringLiteral("btnPaymentType"), QStringLiteral("تسويه"));
  // These four go into the details panel's layout and are hidden with it; their handlers are also
  // called from Form_KeyDown directly, which does not ask whether the button shows.
  for (QWidget* w : std::initializer_list<QWidget*>{btnPasargadPos, btnIranKishPos, btnAsanPardakht, btnSorvik})
    moreTerminals->addWidget(w);
  moreTerminals->addStretch(1);
  auto* terminals = new QHBoxLayout;
  terminals->setSpacing(2);
  for (QWidget* w : std::initializer_list<QWidget*>{btnPaymentType, btnParsianPos, btnMelatPos, btnSamanPos})
    terminals->addWidget(w);
  // The terminals use row 7 and row becomes 8. The next line gives that empty row the spare
  // height, which keeps the lines above close together at the top.
  totals->addLayout(terminals, row++, 0, 1, 3);
  totals->setRowStretch(row, 1);
  totals->setColumnStretch(1, 1);
  // The captions set at run time fit too; the panel keeps its least width and the
  // grid takes the rest.
  const auto fitCaptions = [](QLabel* label, std::initializer_list<const char*> texts) {
    // Keeps the widest of the texts and never narrows the label. A caption changed later to one of
    // these texts then fits without moving the fields beside it.
    for (const char* text : texts)
      label->setMinimumWidth(std::max(label->minimumWidth(), label->fontMetrics().horizontalAdvance(QString::fromUtf8(text))));
  };
  fitCaptions(lblReturnCalculator, {"مبلغ قابل دريافت", "تسويه شد", "مبلغ قابل پرداخت"});
  fitCaptions(lblSumReceived, {"مبلغ دريافت شده :", "مبلغ پرداخت شده :"});
  // Must follow the filling of the panel and both calls of fitCaptions: the limit is the least
  // width as it stands at this moment, and later additions would not be counted.
  totalsPanel->setMaximumWidth(totalsPanel->minimumSizeHint().width());
  // Spans the three rows, so the totals stand beside the details, the lines and the favourites and
  // keep their place when one of those panels is shown or hidden.
  middle->addWidget(totalsPanel, 0, 1, 3, 1);
  root->addLayout(middle, 1);

  // Below the grid, in one row that goes on in further lines as the width asks: the
  // customer, the customer's buttons, the item count and the vehicle fields, then the
  // window's buttons with the profit and the print options (the day's takings show
  // there for a moment).
  auto* bottom = new platform::WrapLayout;
  bottom->setSpacing(4);
  bottom->SetLineSpacing(2);
  txtAccountSearch = NewBox(QStringLiteral("txtAccountSearch"));
  txtAccountSearch->setToolTip(QStringLiteral("جستجو با کد، شماره تلفن، موبايل، نام خانوادگي"));
  txtCustomerName = NewBox(QStringLiteral("txtCustomerName"));
  txtCustomerName->setReadOnly(true);
  cmdCustomerSearch = NewButton(QStringLiteral("cmdCustomerSearch"), QStringLiteral("جستجوي مشتري - Ctrl + S"));
  btnCustomerDetail = NewButton(QStringLiteral("btnCustomerDetail"), QStringLiteral("تنظيمات بيشتر"));
  lblCustomerGroup = NewLabel(QStringLiteral("lblCustomerGroup"), QStringLiteral("گروه مشتري"));
  lblCredit = NewLabel(QStringLiteral("lblCredit"), QStringLiteral("خريد با كارت صورت خواهد گرفت"));
  btnGiftCard = NewButton(QStringLiteral("btnGiftCard"), QStringLiteral("RFID کارت"));
  btnGiftCard->setToolTip(QStringLiteral("استفاده از کارت تخفيف ، کارت نقدي"));
  // One variable serves three captions in turn. Each caption must be named before the next call of
  // Captioned overwrites the pointer.
  QLabel* caption = nullptr;
  bottom->AddWidget(Captioned(QStringLiteral("طرف حساب :"), txtAccountSearch, &caption), 2);
  caption->setObjectName(QStringLiteral("lblAccountSearch"));
  bottom->AddWidget(cmdCustomerSearch);
  bottom->AddWidget(Captioned(QStringLiteral("مشخصات طرف حساب :"), txtCustomerName, &caption), 5);
  caption->setObjectName(QStringLiteral("lblCustomerName"));
  bottom->AddWidget(lblCustomerGroup);
  bottom->AddWidget(lblCredit);
  bottom->AddWidget(Captioned(QStringLiteral(":  مانده اعتبار"), txtAccount, &caption), 2);
  caption->setObjectName(QStringLiteral("lblAccount"));
  bottom->AddWidget(btnGiftCard);
  bottom->AddWidget(btnCustomerDetail);

  cmdNewCustomer = NewButton(QStringLiteral("cmdNewCustomer"), QStringLiteral("تعريف مشتري جديد"));
  btnCalculateHesab = NewButton(QStringLiteral("btnCalculateHesab"), QStringLiteral("نمايش حساب مشتري"));
  btnGiftCardCashier = NewButton(QStringLiteral("btnGiftCardCashier"), QStringLiteral("واگذاري کارت به مشتري"));
  btnBuyFactor = NewButton(QStringLiteral("btnBuyFactor"), QStringLiteral("محاسبه تخفيف"));
  lblProfit = NewLabel(QStringLiteral("lblProfit"), QStringLiteral("Profit"));
  btnProfit = NewButton(QStringLiteral("btnProfit"), QStringLiteral("محاسبه سود"));
  for (QWidget* w : std::initializer_list<QWidget*>{cmdNewCustomer, btnCalculateHesab, btnGiftCardCashier, btnBuyFactor})
    bottom->AddWidget(w);
  lblQtyCaption = NewLabel(QStringLiteral("lblQtyCaption"), QStringLiteral("تعداد کل اقلام"));
  lblQty = NewLabel(QStringLiteral("lblQty"));
  // Room for four digits, so that the controls after the count do not shift as it grows from 9 to
  // 10 or from 99 to 100.
  lblQty->setMinimumWidth(lblQty->fontMetrics().horizontalAdvance(QStringLiteral("0000")));
  bottom->AddWidget(lblQtyCaption);
  bottom->AddWidget(lblQty);

  // The vehicle fields share a frame, so they can be shown or hidden in one step and stay together
  // when the bottom row breaks.
  frmCarSystem = Named(new QFrame, QStringLiteral("frmCarSystem"));
  frmCarSystem->setFrameShape(QFrame::StyledPanel);
  auto* car = new QHBoxLayout(frmCarSystem);
  car->setContentsMargins(6, 0, 6, 0);
  txtChassisNo = NewBox(QStringLiteral("txtChassisNo"));
  txtKilometerEntry = NewBox(QStringLiteral("txtKilometerEntry"));
  txtTransporter = NewBox(QStringLiteral("txtTransporter"));
  car->addWidget(Captioned(QStringLiteral("ش شاسي :"), txtChassisNo));
  car->addWidget(Captioned(QStringLiteral("کيلومتر ورودي :"), txtKilometerEntry));
  car->addWidget(Captioned(QStringLiteral("آورنده :"), txtTransporter));
  bottom->AddWidget(frmCarSystem, 1);

  cmdSave = NewButton(QStringLiteral("cmdSave"), QStringLiteral("ثبت"));
  cmdSave->setToolTip(QStringLiteral("F6 - Ctrl + Enter"));
  QFont saveFont = cmdSave->font();
  saveFont.setBold(true);
  cmdSave->setFont(saveFont);
  // Measured after the bold font is set. Five times the width of its text makes the save button an
  // easy target among the others.
  cmdSave->setMinimumWidth(cmdSave->fontMetrics().horizontalAdvance(QStringLiteral("ثبت")) * 5);
  cmdExit = NewButton(QStringLiteral("cmdExit"), QStringLiteral("خروج"));
  cmdNewSaleForm = NewButton(QStringLiteral("cmdNewSaleForm"), QStringLiteral("فاکتور جديد"));
  cmdNewSaleForm->setToolTip(QStringLiteral("F3"));
  btnImportData = NewButton(QStringLiteral("btnImportData"), QStringLiteral("فراخواني سند"));
  btnOpenCash = NewButton(QStringLiteral("btnOpenCash"), QStringLiteral("بازكردن کشوي پول"));
  btnCashByStation = NewButton(QStringLiteral("btnCashByStation"), QStringLiteral("گزارش فروش صندوق"));
  btnGoodDefinition = NewButton(QStringLiteral("btnGoodDefinition"), QStringLiteral("تغيير قيمت آخرين کالاي وارد شده"));
  btnGoodDefinition->setToolTip(QStringLiteral("F2"));
  lblDailyPrice = NewLabel(QStringLiteral("lblDailyPrice"));
  lblDailyReceivedPrice = NewLabel(QStringLiteral("lblDailyReceivedPrice"));
  // Hidden until Ctrl+T passes both labels to DailyTakings.
  lblDailyPrice->hide();
  lblDailyReceivedPrice->hide();
  frmPrint = Named(new QFrame, QStringLiteral("frmPrint"));
  frmPrint->setFrameShape(QFrame::StyledPanel);
  auto* print = new QHBoxLayout(frmPrint);
  print->setContentsMargins(6, 0, 6, 0);
  chkGiftPrint = Named(new QCheckBox(QStringLiteral("هديه")), QStringLiteral("chkGiftPrint"));
  chkPrint = Named(new QCheckBox(QStringLiteral("چاپ نشود")), QStringLiteral("chkPrint"));
  chkPrint->setToolTip(QStringLiteral("Ctrl + F6"));
  chkA4Prn = Named(new QCheckBox(QStringLiteral("چاپ A4")), QStringLiteral("chkA4Prn"));
  print->addWidget(chkGiftPrint);
  print->addWidget(chkPrint);
  print->addWidget(chkA4Prn);
  // The save and new-invoice buttons stay side by side, as do the vehicle definition,
  // the print options and the exit at the far end.
  const auto together = [&bottom, &group](std::initializer_list<QWidget*> widgets) {
    // Reuses group, so the widgets given here form one item of the bottom row and a break cannot
    // part them.
    QHBoxLayout* pair = group();
    for (QWidget* w : widgets) pair->addWidget(w);
    bottom->AddLayout(pair);
  };
  together({cmdSave, cmdNewSaleForm});
  // The list type is written out because buttons and labels are mixed: a plain braced list of
  // different pointer types has no common type for the loop to deduce.
  for (QWidget* w : std::initializer_list<QWidget*>{btnImportData, btnOpenCash, btnCashByStation, btnGoodDefinition,
                                                    btnProfit, lblProfit, lblDailyPrice, lblDailyReceivedPrice})
    bottom->AddWidget(w);
  bottom->AddStretch(1);
  btnNewChassis = NewButton(QStringLiteral("btnNewChassis"), QStringLiteral("تعريف شاسي جديد"));
  together({btnNewChassis, frmPrint, cmdExit});
  root->addLayout(bottom);

  // Boxes are as narrow as their content allows: the font's widest glyph would
  // otherwise set their least width.
  const int narrowBox = fontMetrics().horizontalAdvance(QStringLiteral("0000000")) + 12;
  // Runs after the bottom row has been attached, because findChildren finds only boxes that
  // already have their place under content. A least width of 0 marks a box that has none of its
  // own yet, so the amounts and the total keep theirs.
  for (QLineEdit* box : content->findChildren<QLineEdit*>())
    if (box->minimumWidth() == 0) box->setMinimumWidth(narrowBox);

  // A button may give up the style's least width down to its text's where the row is
  // short of room; it keeps the wider one where there is room.
  for (QPushButton* button : content->findChildren<QPushButton*>())
    if (button->minimumWidth() == 0 && !button->text().isEmpty())
      button->setMinimumWidth(std::min(button->sizeHint().width(),
                                       button->fontMetrics().horizontalAdvance(button->text()) + 16));

  // A click on a button leaves the focus where it was (the barcode box, as a rule),
  // so that the next scan is not lost; Tab still reaches the buttons.
  for (QPushButton* button : content->findChildren<QPushButton*>()) button->setFocusPolicy(Qt::TabFocus);

  // Grid columns: widths in twips, at least as wide as their headers and a 13-digit
  // barcode; prices and totals widen to show whole; the name column takes what is left.
  Grid1->SetCols(12);
  Grid1->SetFixedCols(1);
  Grid1->SetFixedRows(1);
  // One width for each of the 12 columns, indexed by column number, so the array and the loop must
  // keep to the count set above. Column 3 is stretched below and does not keep its 3495; columns
  // 8, 10 and 11 are hidden, whatever their width.
  const int widths[12] = {0, 405, 1500, 3495, 780, 945, 495, 1200, 960, 1005, 960, 1020};
  for (int c = 0; c < 12; ++c) {
    Grid1->SetTextMatrix(0, c, GridHeader(c));
    // The text goes into row 0 although that row is hidden below; SetGridHeader writes the visible
    // header and the hidden row from the same table.
    Grid1->SetColWidth(c, platform::TwipsToPixels(widths[c]));
  }
  Grid1->SetColSample(2, platform::Grid::kBarcodeSample);
  for (int c : {5, 7}) Grid1->SetColWhole(c);
  // The captions of row 0 show in a header that stays in view while the lines scroll.
  Grid1->setRowHidden(0, true);
  QHeaderView* captions = Grid1->horizontalHeader();
  captions->show();
  captions->setFixedHeight(platform::TwipsToPixels(400));
  captions->setSectionResizeMode(3, QHeaderView::Stretch);
  // Drops the style's own least width of a header section, so that a narrow column is not widened
  // to it.
  captions->setMinimumSectionSize(0);
  // The header and at least five lines: below that the window scrolls instead.
  Grid1->setMinimumHeight(platform::TwipsToPixels(400) * 6 + 2 * Grid1->frameWidth());
  // Texts, quantity and tax are centred, while the unit price and the total are set to the right
  // so that their digits line up. Together with the hidden columns this covers 1 to 11.
  for (int c : {1, 2, 3, 4, 6, 9}) Grid1->SetColAlignment(c, Qt::AlignCenter);
  for (int c : {5, 7}) Grid1->SetColAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
  // A hidden column still exists and can be read and written by its number, so the numbers of the
  // columns after it do not change.
  for (int c : {8, 10, 11}) Grid1->SetColHidden(c, true);

  // Handlers of the buttons and the kind options.
  connect(cmdOk, &QPushButton::clicked, this, &frmSale::cmdOk_Click);
  connect(cmdDel, &QPushButton::clicked, this, &frmSale::cmdDel_Click);
  connect(cmdExit, &QPushButton::clicked, this, &frmSale::cmdExit_Click);
  connect(cmdNewSaleForm, &QPushButton::clicked, this, [this] { cmdNewSaleForm_Click(); });
  connect(cmdSave, &QPushButton::clicked, this, &frmSale::cmdSave_Click);
  connect(btnImportData, &QPushButton::clicked, this, &frmSale::btnImportData_Click);
  connect(btnCashByStation, &QPushButton::clicked, this, &frmSale::btnCashByStation_Click);
  TimerMessage = new QTimer(this);
  TimerMessage->setObjectName(QStringLiteral("TimerMessage"));
  // Six seconds, in milliseconds. The timer is only prepared here; nothing in this method starts
  // it.
  TimerMessage->setInterval(6000);
  connect(TimerMessage, &QTimer::timeout, this, &frmSale::TimerMessage_Timer);
  BuildDevices();
  BuildScaleAndGoodButtons();
  connect(btnBarcodeSearch, &QPushButton::clicked, this, &frmSale::btnBarcodeSearch_Click);
  connect(btnSerial, &QPushButton::clicked, this, &frmSale::btnSerial_Click);
  connect(cmdCustomerSearch, &QPushButton::clicked, this, &frmSale::cmdCustomerSearch_Click);
  // isHidden asks about the panel itself and isVisible would also ask about its parents, so the
  // button toggles correctly whatever the state of the window around it.
  connect(btnCustomerDetail, &QPushButton::clicked, this, [this] { frmDetail->setVisible(frmDetail->isHidden()); });
  connect(cmdNewCustomer, &QPushButton::clicked, this, &frmSale::cmdNewCustomer_Click);
  connect(btnCalculateHesab, &QPushButton::clicked, this, &frmSale::btnCalculateHesab_Click);
  connect(btnBuyFactor, &QPushButton::clicked, this, &frmSale::btnBuyFactor_Click);
  connect(btnGiftCard, &QPushButton::clicked, this, &frmSale::btnGiftCard_Click);
  connect(btnGiftCardCashier, &QPushButton::clicked, this, &frmSale::btnGiftCardCashier_Click);
  connect(btnPaymentType, &QPushButton::clicked, this, &frmSale::btnPaymentType_Click);
  connect(btnMelatPos, &QPushButton::clicked, this, &frmSale::btnMelatPos_Click);
  connect(btnSamanPos, &QPushButton::clicked, this, &frmSale::btnSamanPos_Click);
  connect(btnPasargadPos, &QPushButton::clicked, this, &frmSale::btnPasargadPos_Click);
  connect(btnIranKishPos, &QPushButton::clicked, this, &frmSale::btnIranKishPos_Click);
  connect(btnAsanPardakht, &QPushButton::clicked, this, &frmSale::btnAsanPardakht_Click);
  connect(btnSorvik, &QPushButton::clicked, this, &frmSale::btnSorvik_Click);
  connect(DiscountButton, &QPushButton::clicked, this, &frmSale::DiscountButton_Click);
  connect(btnProfit, &QPushButton::clicked, this, &frmSale::btnProfit_Click);
  for (int i = 0; i < 2; ++i) {
    // clicked comes from the user and not from setChecked, so code may set the option without
    // running the handler. It also comes for an option that is already chosen; the comparison with
    // kind_ keeps that click from switching again.
    connect(rdoType[i], &QRadioButton::clicked, this, [this, i] {
      if (kind_ != i) rdoType_Click(i);
    });
    // The filter is needed for the FocusIn event, on which eventFilter calls
    // rdoSalesType_GotFocus. These two do not get the form-keys property, so of the shortcuts only
    // the save keys act from them.
    rdoSalesType[i]->installEventFilter(this);
  }
  connect(Grid1, &platform::Grid::Click, this, &frmSale::EditRowRoutine);
  // While the program fills the grid, the current cell moves too. fillingGrid_ keeps those moves
  // from loading half-filled rows into the entry boxes; code that fills the grid must set it first
  // and clear it afterwards, also after an error.
  connect(Grid1, &platform::Grid::RowColChange, this, [this] {
    if (!fillingGrid_) EditRowRoutine();
  });
  // Shared by the double click and Enter. The old quantity is selected so that the first digit
  // typed replaces it.
  const auto toQuantity = [this] {
    txtQTY->setFocus(Qt::OtherFocusReason);
    txtQTY->selectAll();
  };
  connect(Grid1, &platform::Grid::DblClick, this, toQuantity);
  connect(Grid1, &platform::Grid::AfterEdit, this, &frmSale::Grid1_AfterEdit);
  connect(Grid1, &platform::Grid::KeyDownEvent, this, [toQuantity](int key, Qt::KeyboardModifiers) {
    if (key == Qt::Key_Return || key == Qt::Key_Enter) toQuantity();
  });
}

// Needs the controls of BuildLayout. The key filters go on first and the window's own event
// filters last, because Qt asks the filter installed last before the others; with the order turned
// round, the key filter would see Enter in the barcode box first.
void frmSale::AttachFields() {
  const FieldOptions select = FieldOption::SelectAllOnFocus;
  KeyFilter::Attach(txtBarcode, FieldKind::Text, select | FieldOption::EnglishKeyboard);
  KeyFilter::Attach(txtName, FieldKind::Text, select);
  // Enter in the quantity box adds the line. The quantity is stored in entryQty_ before
  // cmdOk_Click, which takes no argument. A quantity of 0 adds nothing, but the handler gives the
  // same answer as after an addition.
  KeyFilter::Attach(txtQTY, FieldKind::Numeric, select | FieldOption::ThousandsOnLeave)->SetEnterHandler([this] {
    const double quantity = CellValue(txtQTY->text());
    if (quantity != 0) {
      entryQty_ = quantity;
      cmdOk_Click();
    }
    return true;
  });
  KeyFilter::Attach(txtFEE, FieldKind::Text, select);
  KeyFilter::Attach(txtPRICE, FieldKind::Text, select);
  KeyFilter::Attach(txtSTOCK, FieldKind::Text, select);
  KeyFilter::Attach(txtNo, FieldKind::Numeric, select);
  KeyFilter::Attach(txtNote, FieldKind::Text, select | FieldOption::PersianKeyboard);
  KeyFilter::Attach(txtBase, FieldKind::Text);
  KeyFilter::Attach(txtDiscount, FieldKind::Numeric);
  KeyFilter::Attach(txtDiscountPercent, FieldKind::Numeric);
  KeyFilter::Attach(txtOther, FieldKind::Numeric);
  // This handler answers false, unlike those of txtQTY and txtReceivedPrice, which answer true;
  // keep the difference when changing one of them.
  KeyFilter::Attach(txtSarbarPercent, FieldKind::Numeric)->SetEnterHandler([this] {
    txtSarbarPercent_Enter();
    return false;
  });
  KeyFilter::Attach(txtSumReceived, FieldKind::Numeric, select);
  KeyFilter::Attach(txtReceivedPrice, FieldKind::Text, select)->SetEnterHandler([this] {
    txtReceivedPrice_Enter();
    return true;
  });
  KeyFilter::Attach(txtReturn, FieldKind::Numeric);
  KeyFilter::Attach(txtAccount, FieldKind::Numeric, select);
  KeyFilter::Attach(txtAccountSearch, FieldKind::Text, select);
  // editingFinished comes when the box loses the focus as well as on Enter, so the check also runs
  // when the cashier leaves by Tab or a click. The quantity and the unit price share one check.
  connect(txtQTY, &QLineEdit::editingFinished, this, &frmSale::txtQTY_Validate);
  connect(txtFEE, &QLineEdit::editingFinished, this, &frmSale::txtQTY_Validate);
  // The note box asks for the Persian keyboard in its options above, so the language is set anew
  // when its editing ends and the following entry does not inherit it.
  connect(txtNote, &QLineEdit::editingFinished, this, [] { SetKeyboardLanguage(QStringLiteral("2")); });

  // The barcode box handles its own Enter (installed after the key filter, so it sees
  // the key first); the entry controls pass every released key to FormKeys.
  txtBarcode->installEventFilter(this);
  // The property is what eventFilter, HandlesKey and the key handlers look at; the filter alone
  // would not make a control pass its keys on. txtName, txtBase and txtAccount are not listed, so
  // only the save keys act from them. txtBarcode gets the filter a second time, which Qt treats as
  // moving it to the front, so its events are not handled twice.
  for (QWidget* w : std::initializer_list<QWidget*>{txtBarcode, txtQTY, txtFEE, txtPRICE, txtSTOCK, txtDiscount,
                                                    txtDiscountPercent, txtOther, txtSarbarPercent, txtSumReceived,
                                                    txtReceivedPrice, txtReturn, txtNo, txtNote, cmbUser, rdoType[0],
                                                    rdoType[1], Grid1})
    w->setProperty("dovrinFormKeys", true), w->installEventFilter(this);
  // The search box's own keys (installed after the key filter, so it sees them first);
  // the window's shortcut keys are not run from it.
  txtAccountSearch->installEventFilter(this);
  ConnectCarFields();
}

// Empties the invoice: the stored lines and the grid are cleared together, since row n of the grid
// shows line n of lines_. What stays is the hidden caption row and one blank row, the same shape
// as after an import, where 3 lines make 5 rows.
void frmSale::SetGridHeader() {
  // Raised before the first change, because removing rows moves the current cell and
  // EditRowRoutine would then look for lines that are gone.
  fillingGrid_ = true;
  lines_.Clear();
  // Cutting down to the caption row first removes the old line rows altogether; the second SetRows
  // then adds a fresh blank one, and the heights are set again for both rows.
  Grid1->SetRows(1);
  Grid1->Clear();
  Grid1->SetRows(2);
  Grid1->SetRowHeight(0, platform::TwipsToPixels(400));
  Grid1->SetRowHeight(1, platform::TwipsToPixels(400));
  QStringList captions;
  for (int col = 0; col < Grid1->Cols(); ++col) captions << GridHeader(col);
  // Writes the captions again after Clear. Here all columns are given, with empty text for those
  // without a caption, because the labels are assigned by position from column 0 on.
  Grid1->setHorizontalHeaderLabels(captions);
  for (const auto& [col, text] : kGridHeaders) Grid1->SetTextMatrix(0, col, QString::fromUtf8(text));
  // Puts the cursor on the barcode column of the blank row while the flag is still up, so this
  // move does not start EditRowRoutine either.
  Grid1->SetRowCol(1, 2);
  fillingGrid_ = false;
}
