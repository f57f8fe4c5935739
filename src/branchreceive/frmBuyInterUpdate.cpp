/*
 * Keeps a saved internal document and its on-screen copy in step. OpenDocument checks that the
 * document may still change, then frmBuyInterUdateSetup fills the header boxes and LoadLines the
 * grid. The entry row belongs to the shared lines_ object, which calls back into the methods here.
 * lineId_ carries the ID of the line being edited from EditRowRoutine to cmdOK_Click and is zero
 * when none is. After a line is written or deleted the grid is read back from the table, and
 * CalculateSum then works on those fresh rows, so it has to run after LoadLines.
 */
#include "branchreceive/frmBuyInterUpdate.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "branchreceive/BoxNumbers.h"
#include "branchreceive/InternalEdit.h"
#include "core/ConnectionScope.h"
#include "core/DocumentEdit.h"
#include "core/DocumentLines.h"
#include "core/InternalDocuments.h"
#include "core/KeyFilter.h"
#include "core/MainModule.h"
#include "core/MessageBox.h"
#include "core/PriceCheck.h"
#include "core/Numeric.h"
#include "core/SharedState.h"
#include "core/TextRoutines.h"
#include "core/mduPublicMethod_lookups.h"
#include "core/mduShellCommand.h"
#include "core/WindowTeardown.h"
#include "platform/Controls.h"
#include "platform/ErrObject.h"
#include "platform/Grid.h"
#include "platform/MaskedBox.h"
#include "platform/WindowFit.h"

using namespace MainModule;
using branchreceive::BoxNumber;
using branchreceive::EditResult;
using branchreceive::PlainNumber;
using platform::NewBox;
using platform::NewButton;

namespace {

const QString kWarning = QStringLiteral("اخطار!");
const QString kAttention = QStringLiteral("توجه!");
const QString kNumberUsed = QStringLiteral(" !شماره فاكتور تكراري است");
// The blank form of the date mask. The header query puts the same text in place of a null date, so
// both must change together.
const QString kEmptyDate = QStringLiteral("____/__/__");
// Holds no button choice of its own, so a caller can add one, as cmdDel_Click does with
// vbOKCancel.
constexpr int kInfo = MessageBox::vbInformation | MessageBox::vbMsgBoxRight | MessageBox::vbMsgBoxRtlReading;

// The captions follow the order of the SELECT in LoadLines and of the Column enum, which starts at
// 1 because column 0 holds the row number. A new column needs its place in all three.
const QStringList& LineCaptions() {
  static const QStringList captions = {QStringLiteral("کد کالا"),     QStringLiteral("شرح کالا"),
                                       QStringLiteral("تعداد"),       QStringLiteral("قيمت واحد"),
                                       QStringLiteral("درصد تخفيف"), QStringLiteral("قيمت کل"), QStringLiteral("ID")};
  return captions;
}

// Removes digit grouping before parsing, so a cell showing "1,250" counts as 1250.
double CellNumber(const platform::Grid* grid, int row, int col) {
  return Numeric::NumericPrefix(RemoveCommas(grid->TextMatrix(row, col)));
}

}  // namespace

frmBuyInterUpdate::frmBuyInterUpdate(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmBuyInterUpdate"));
  setWindowTitle(QStringLiteral("فرم دريافت از مرکز"));
  setLayoutDirection(Qt::RightToLeft);
  setModal(true);
  // Must exist before BuildWindow runs, which passes it to BuildEntry and wires the entry boxes
  // through it. The list ties the entry fields to grid columns, with -1 where this grid has no
  // such column, and the routines are the methods of this window it calls back.
  lines_ = new DocumentLines::Body(
      this, Barcode, {0, colBarcode, colName, colQty, colFee, colDiscount, -1, colPrice, -1, colID},
      DocumentLines::RoutinesOf(this, &frmBuyInterUpdate::AfterGoodSelect, &frmBuyInterUpdate::cmdOK_Click,
                                &frmBuyInterUpdate::cmdDel_Click, &frmBuyInterUpdate::EditRowRoutine,
                                &frmBuyInterUpdate::cmdGood_Click));
  lines_->unknownGood = DocumentLines::UnknownGood::Refuse;
  lines_->amounts.rule = DocumentLines::LineRule::LessDiscount;
  // A re-read refills the header boxes too, so header edits not yet saved are replaced by the
  // stored values. cmdNew_Click then drops lineId_, which might name a line that is gone.
  lines_->readAgain = [this] {
    frmBuyInterUdateSetup();
    cmdNew_Click();
  };
  lines_->ActiveOnShow();
  BuildWindow();
  Form_Load();
}

// Done in the destructor body because the QObject base deletes the child widgets later, when the
// members of this class no longer exist.
frmBuyInterUpdate::~frmBuyInterUpdate() { WindowTeardown::DetachControls(this); }

// Qt's default focus chain follows the order in which widgets are created, so moving a creation
// call here can also change where Tab goes.
void frmBuyInterUpdate::BuildWindow() {
  txtNo = NewBox(this, "txtNo");
  txtDate1 = new platform::MaskedBox(this, "txtDate1", QStringLiteral("9999/99/99;_"));
  // Keeps year, month and day in reading order inside the right-to-left window.
  txtDate1->setLayoutDirection(Qt::LeftToRight);
  cmbSupplier = new QComboBox(this);
  cmbSupplier->setObjectName(QStringLiteral("cmbSupplier"));
  cmbSupplier->setMinimumContentsLength(16);
  txtBase = NewBox(this, "txtBase");
  payGroup_ = new QButtonGroup(this);
  // The position of a caption is the button id, and the stored PayType is that id plus one, so
  // reordering the captions would change the meaning of saved documents.
  const char* payCaptions[] = {"نقدي", "مبادله", "چک", "اماني"};
  for (int i = 0; i < 4; ++i) {
    rdoType[i] = new QRadioButton(QString::fromUtf8(payCaptions[i]), this);
    rdoType[i]->setObjectName(QStringLiteral("rdoType(%1)").arg(i));
    payGroup_->addButton(rdoType[i], i);
  }
  txtNote = NewBox(this, "txtNote");

  BuildEntry(*lines_);
  cmdGood->setToolTip(QStringLiteral("جستجوي کالا"));
  cmdGood->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  txtBarcode->setMinimumWidth(120);
  txtName->setReadOnly(true);
  txtName->setMinimumWidth(180);
  txtPRICE->setReadOnly(true);  // always quantity x net unit price
  txtSTOCK->setReadOnly(true);
  platform::TabChain({cmdNew, cmdDel, Grid1});
  Grid1->SetFixedCols(1);
  Grid1->setMinimumHeight(120);
  Grid1->setSelectionBehavior(QAbstractItemView::SelectRows);

  txtDiscount = NewBox(this, "txtDiscount");
  txtOther = NewBox(this, "txtOther");
  txtSum = NewBox(this, "txtSum");
  txtSum->setReadOnly(true);  // the lines total less the discount plus the side costs
  cmdSave = NewButton(this, "cmdSave", QStringLiteral("ثبت فاکتور"));
  cmdPrint = NewButton(this, "cmdPrint", QStringLiteral("چاپ"));
  btnPrintBarcode = NewButton(this, "btnPrintBarcode", QStringLiteral("چاپ بارکد"));
  cmdExit = NewButton(this, "cmdExit", QStringLiteral("خروج"));

  auto* header = new QGridLayout;
  platform::FormGrid form(this, header);
  form.Row({{QStringLiteral("شماره فاکتور :"), txtNo}, {QStringLiteral("تاريخ :"), txtDate1},
            {QStringLiteral("مرکز :"), cmbSupplier}});
  form.Labelled(QStringLiteral("شماره فاکتور فروش :"), txtBase, 0);
  auto* payBox = new QHBoxLayout;
  for (QRadioButton* button : rdoType) payBox->addWidget(button);
  payBox->addStretch(1);
  header->addWidget(new QLabel(QStringLiteral("نحوه تسويه :"), this), 1, 2);
  header->addLayout(payBox, 1, 3, 1, 3);
  form.NextRow();
  form.Labelled(QStringLiteral("توضيحات :"), txtNote, 0, 5);

  // The line on two rows, the good and then its amounts, so the window fits the inner
  // area of a 1024×768 screen.
  auto* entry = new QGridLayout;
  platform::FormGrid line(this, entry);
  line.Stacked({{QStringLiteral("کد کالا :"), txtBarcode}, {cmdGood}, {QStringLiteral("شرح :"), txtName, 3},
                {QStringLiteral("موجودي انبار :"), txtSTOCK}});
  line.Stacked({{QStringLiteral("تعداد|مقدار :"), txtQTY}, {QStringLiteral("قيمت واحد :"), txtFEE},
                {QStringLiteral("درصد تخفيف :"), txtDiscountPercent}, {QStringLiteral("مبلغ کل :"), txtPRICE},
                {cmdOK}, {cmdNew}, {cmdDel}});

  auto* totals = new QHBoxLayout;
  platform::AddCaptioned(totals, QStringLiteral("تخفيف :"), txtDiscount);
  platform::AddCaptioned(totals, QStringLiteral("هزينههاي جانبي :"), txtOther);
  platform::AddCaptioned(totals, QStringLiteral("قيمت کل :"), txtSum);
  totals->addStretch(1);
  auto* commands = new QHBoxLayout;
  commands->addStretch(1);
  for (QPushButton* button : {cmdSave, cmdPrint, btnPrintBarcode, cmdExit}) commands->addWidget(button);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(header);
  layout->addLayout(entry);
  auto* hint = new QLabel(QStringLiteral("*براي تغيير دوبار كليك كنيد*"), this);
  hint->setObjectName(QStringLiteral("lblHint"));
  layout->addWidget(hint);
  layout->addWidget(Grid1, 1);
  layout->addLayout(totals);
  layout->addLayout(commands);
  resize(960, 560);
  platform::ScrollContent(this);

  const FieldOptions select = FieldOption::SelectAllOnFocus;
  KeyFilter::Attach(txtBarcode, FieldKind::Text, select | FieldOption::EnglishKeyboard);
  KeyFilter::Attach(txtName, FieldKind::Text, select);
  for (QLineEdit* box : {txtQTY, txtFEE, txtPRICE, txtSTOCK, txtDiscountPercent, txtNo, txtDate1, txtDiscount, txtSum})
    KeyFilter::Attach(box, FieldKind::Numeric, select);
  KeyFilter::Attach(txtOther, FieldKind::Numeric);
  // Enter takes the same path as the serial reader, which calls txtBarcode_KeyPress by name. The
  // filter looked up here is the one attached to txtBarcode above, so the attaching comes first.
  KeyFilter::Of(txtBarcode)->SetEnterHandler([this] {
    txtBarcode_KeyPress(13);
    return true;
  });
  lines_->LookUpOnLeave();
  // editingFinished comes from Enter or loss of focus, not from setText. Code that fills these
  // boxes itself therefore has to call LinePrice, as AfterGoodSelect and EditRowRoutine do.
  for (QLineEdit* box : {txtQTY, txtFEE, txtDiscountPercent})
    connect(box, &QLineEdit::editingFinished, this, &frmBuyInterUpdate::LinePrice);
  for (QLineEdit* box : {txtDiscount, txtOther})
    connect(box, &QLineEdit::editingFinished, this, &frmBuyInterUpdate::CalculateSum);

  lines_->WireCommands(true);
  connect(cmdNew, &QPushButton::clicked, this, &frmBuyInterUpdate::cmdNew_Click);
  connect(cmdSave, &QPushButton::clicked, this, &frmBuyInterUpdate::cmdSave_Click);
  connect(cmdPrint, &QPushButton::clicked, this, &frmBuyInterUpdate::cmdPrint_Click);
  connect(btnPrintBarcode, &QPushButton::clicked, this, &frmBuyInterUpdate::btnPrintBarcode_Click);
  // Leaving this way discards unsaved header edits, while lines already confirmed or deleted stay
  // written.
  connect(cmdExit, &QPushButton::clicked, this, [this] { reject(); });
}

// Gives the window an empty state before a document is chosen. The empty bind comes first so that
// the columns exist when they are hidden and formatted.
void frmBuyInterUpdate::Form_Load() {
  Code = 0;
  mode = 0;
  Barcode.clear();
  lineId_ = 0;
  centreId_ = 0;
  txtDiscountPercent->setText(QStringLiteral("0"));
  Grid1->BindRows(LineCaptions(), {});
  Grid1->SetColHidden(colID, true);
  for (int col : {colQty, colFee, colPrice}) Grid1->SetColFormat(col, QStringLiteral("#,##0.###"));
  Grid1->SetColSample(1, platform::Grid::kBarcodeSample);
  // Half as high again as a normal row: 24 pixels would become 36. LoadLines carries this height
  // over each later bind.
  Grid1->SetRowHeight(0, qRound(Grid1->RowHeight(0) * 1.5));
}

// ActivationChange arrives on losing activation as well as on gaining it; the isActiveWindow test
// keeps a window that is being left from registering itself.
void frmBuyInterUpdate::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) gActiveForm = this;
}

// editable starts false and a failed check returns at once, so a document is loaded only after a
// positive answer. mode and Code are already set when the call is refused; the return value, not
// these fields, tells whether a document is open.
bool frmBuyInterUpdate::OpenDocument(double code, int kind) {
  mode = kind;
  Code = code;
  bool editable = false;
  if (!lines_->Run(QStringLiteral("GetIsUpdatableFactor"), [&](db::Connection&) {
        editable = InternalDocuments::IsUpdatable(*gConnection, static_cast<qint64>(code), static_cast<qint16>(kind));
      }))
    return false;
  if (!editable) {
    MessageBox::MsgBox(branchreceive::NotEditableMessage(), kInfo, kAttention);
    return false;
  }
  lineId_ = 0;
  Barcode.clear();
  cmdNew_Click();
  frmBuyInterUdateSetup();
  return true;
}

// The argument selects one of three actions: 0 rebuilds the list and leaves nothing chosen, a
// negative value clears the choice, and a positive one selects the centre with that ID. An ID
// missing from the list leaves the choice as it was.
void frmBuyInterUpdate::FillComboCenter(double centreId) {
  if (centreId == 0) {
    cmbSupplier->clear();
    // Not opened: the combo is left as it is; filled or failed, nothing is chosen.
    bool opened = false;
    lines_->Run(QStringLiteral("FillComboCenter"), [&](db::Connection&) {
      opened = true;
      const db::RecordsetPtr rs = gConnection->Execute(
          QStringLiteral("SELECT ID, COALESCE(Name, '') AS Name FROM tblCenterBranches WHERE TypeNo = 1 "
                         "ORDER BY COALESCE(Name, '')"));
      for (; !rs->Eof(); rs->MoveNext())
        cmbSupplier->addItem(rs->Text(QStringLiteral("Name")), static_cast<qlonglong>(rs->Long(QStringLiteral("ID"))));
    });
    // QComboBox selects the first item added to an empty list by itself, so without this the first
    // centre by name would appear as the document's centre.
    if (opened) cmbSupplier->setCurrentIndex(-1);
    return;
  }
  if (centreId < 0) {
    cmbSupplier->setCurrentIndex(-1);
    return;
  }
  // Cast to the same type as the data given to addItem, so the stored and the sought values
  // compare as equal whole numbers.
  const int index = cmbSupplier->findData(static_cast<qlonglong>(centreId));
  if (index >= 0) cmbSupplier->setCurrentIndex(index);
}

// Loads by Code alone; mode only picks the title. The left join keeps a document whose centre is
// not in tblCenterBranches, giving CentreID 0. If no row is found, or the read fails before one
// arrives, the boxes get blank or zero defaults and the first payment option.
void frmBuyInterUpdate::frmBuyInterUdateSetup() {
  if (mode == 1)
    setWindowTitle(QStringLiteral("خريد"));
  else if (mode == 4)
    setWindowTitle(QStringLiteral("مرجوعي خريد"));
  bool found = false;
  lines_->Run(QStringLiteral("frmBuyInterUdateSetup"), [&](db::Connection&) {
    const db::RecordsetPtr rs = gConnection->Execute(
        QStringLiteral(
            "SELECT COALESCE(h.DocNo, '') AS DocNo, COALESCE(h.DocDate, '____/__/__') AS DocDate, "
            "COALESCE(h.Discount, 0) AS Discount, COALESCE(h.DocSum, 0) AS DocSum, COALESCE(c.ID, 0) AS CentreID, "
            "COALESCE(h.Atf, '') AS Atf, COALESCE(h.Sarbar, 0) AS Sarbar, COALESCE(h.Note, '') AS Note, "
            "COALESCE(h.PayType, 0) AS PayType "
            "FROM Whs_QTYDocHInternal h LEFT JOIN tblCenterBranches c ON h.CompanyID = c.ID WHERE h.Code = ?"),
        {static_cast<qint64>(Code)});
    if (!rs->Eof()) {
      found = true;
      txtNo->setText(rs->Text(QStringLiteral("DocNo")).trimmed());
      txtDate1->setText(rs->Text(QStringLiteral("DocDate")).trimmed());
      txtDiscount->setText(PlainNumber(rs->Double(QStringLiteral("Discount"))));
      txtSum->setText(PlainNumber(rs->Double(QStringLiteral("DocSum"))));
      centreId_ = rs->Double(QStringLiteral("CentreID"));
      txtBase->setText(rs->Text(QStringLiteral("Atf")).trimmed());
      txtOther->setText(PlainNumber(rs->Double(QStringLiteral("Sarbar"))));
      txtNote->setText(rs->Text(QStringLiteral("Note")).trimmed());
      const int payType = static_cast<int>(rs->Double(QStringLiteral("PayType")));
      // No option selected when the saved value is none of them.
      payGroup_->setExclusive(false);
      // Stored values run from 1 to 4, so 3 checks rdoType[2], while 0 or 5 checks nothing.
      // Clearing the old choice needs the group to be non-exclusive, as an exclusive group will
      // not let its checked button be unchecked.
      for (int i = 0; i < 4; ++i) rdoType[i]->setChecked(payType == i + 1);
      payGroup_->setExclusive(true);
    }
  });
  if (!found) {
    for (QLineEdit* box : {txtNo, txtBase, txtNote}) box->clear();
    txtDate1->setText(kEmptyDate);
    for (QLineEdit* box : {txtDiscount, txtSum, txtOther}) box->setText(QStringLiteral("0"));
    centreId_ = 0;
    rdoType[0]->setChecked(true);
  }
  FillComboCenter(0);
  // The list must be filled before a centre can be selected in it. A document without a centre
  // passes -1, because 0 would rebuild the list again.
  FillComboCenter(centreId_ > 0 ? centreId_ : -1);
  LoadLines();
  // Shows the stored DocSum again in the common format; the total is not reworked from the lines
  // on loading.
  branchreceive::ShowSum(txtSum, BoxNumber(txtSum));
}

// Collects the rows before touching the grid, so a failed read leaves the old lines in view.
// Fields 0 to 6 land in columns 1 to 7, and the left join keeps lines whose good is missing from
// Goods.
void frmBuyInterUpdate::LoadLines() {
  QVector<QVector<QVariant>> rows;
  if (!lines_->Run(QStringLiteral("frmBuyInterUdateSetup"), [&](db::Connection&) {
        const db::RecordsetPtr rs = gConnection->Execute(
            QStringLiteral("SELECT d.EAN_Code, COALESCE(g.Name, '') AS Name, d.Qty, d.MFee, d.Discount, d.Price, d.ID "
                           "FROM Whs_QTYDocDInternal d LEFT JOIN Goods g ON d.EAN_Code = g.EAN_Code WHERE d.Code = ? "
                           "ORDER BY d.ID"),
            {static_cast<qint64>(Code)});
        for (; !rs->Eof(); rs->MoveNext()) {
          QVector<QVariant> row;
          for (int field = 0; field < 7; ++field) row.append(rs->Fields(field).Value());
          rows.append(row);
        }
      }))
    return;
  // Binding replaces the grid's contents, so the header height is noted before it and put back
  // after, and the ID column is hidden again.
  const int headerHeight = Grid1->RowHeight(0);
  Grid1->BindRows(LineCaptions(), rows);
  Grid1->SetColHidden(colID, true);
  Grid1->SetRowHeight(0, headerHeight);
  for (int row = 1; row < Grid1->Rows(); ++row) Grid1->SetTextMatrix(row, 0, QString::number(row));
}

// The reverse of the loading step: rdoType[2] gives 3. With nothing checked the result is 0, which
// is also what a document with an unlisted stored value passes on if the user picks no option.
int frmBuyInterUpdate::PayType() const {
  for (int i = 0; i < 4; ++i)
    if (rdoType[i]->isChecked()) return i + 1;
  return 0;
}

// Called after Run has returned, so the message boxes do not wait inside the connection block. For
// a line that is gone, lineId_ is dropped and the grid re-read, while the entry boxes keep their
// text; confirming again then passes line ID 0.
bool frmBuyInterUpdate::Accepted(EditResult result) {
  switch (result) {
    case EditResult::Done: return true;
    case EditResult::NotUpdatable: MessageBox::MsgBox(branchreceive::NotEditableMessage(), kInfo, kAttention); break;
    case EditResult::NumberTaken:
      MessageBox::MsgBox(kNumberUsed, kInfo, kWarning);
      txtNo->setFocus(Qt::OtherFocusReason);
      break;
    case EditResult::LineGone:
      MessageBox::MsgBox(DocumentEdit::LineGoneText(), kInfo, kWarning);
      lineId_ = 0;
      LoadLines();
      CalculateSum();
      break;
  }
  return false;
}

// A database error or a refused result leaves the window open with its edits, and a successful
// save closes it. centreId_ and the shown total change only when SaveHeader reports Done, so they
// keep matching the stored header.
void frmBuyInterUpdate::cmdSave_Click() {
  if (!lines_->DocumentCurrent()) return;
  branchreceive::InternalHeader header;
  // Code is a double so that it can be a plain property; whole numbers up to 2^53 survive this
  // cast unchanged.
  header.code = static_cast<qint64>(Code);
  header.kind = static_cast<qint16>(mode == 4 ? 4 : 1);
  header.docNo = txtNo->text().trimmed();
  // displayText keeps the mask's blanks, whereas text() drops them and would return just the two
  // slashes for an empty date.
  header.docDate = txtDate1->displayText().trimmed();  // "____/__/__" when empty
  header.discount = BoxNumber(txtDiscount);
  header.sarbar = BoxNumber(txtOther);
  // Without a chosen centre the header gets company 0, which the setup reads back as no selection.
  header.companyId = cmbSupplier->currentIndex() >= 0 && !cmbSupplier->currentText().trimmed().isEmpty()
                         ? cmbSupplier->currentData().toLongLong()
                         : 0;
  header.atf = txtBase->text().trimmed();
  header.note = txtNote->text().trimmed();
  header.payType = PayType();
  EditResult result = EditResult::Done;
  if (!lines_->Run(QStringLiteral("cmdSave_Click"), [&](db::Connection&) {
        double total = 0;
        result = branchreceive::SaveHeader(*gConnection, header, &total);
        if (result == EditResult::Done) {
          centreId_ = static_cast<double>(header.companyId);
          branchreceive::ShowSum(txtSum, total);
        }
      }))
    return;  // nothing written; the edits stay
  if (Accepted(result)) accept();
}

void frmBuyInterUpdate::cmdPrint_Click() {
  // Passes the document code alone, so header edits still waiting in the boxes are not part of the
  // command.
  mduShellCommand::SendCommand(QStringLiteral("mnuRptBuyInterFactor"), {mduShellCommand::Number(Code)});
}

void frmBuyInterUpdate::btnPrintBarcode_Click() { lines_->PrintLabels(); }

// ---- lines ----

void frmBuyInterUpdate::txtBarcode_KeyPress(int keyAscii) {
  // Arriving with the Tab reason makes QLineEdit select its whole text, so typing replaces the old
  // quantity.
  if (keyAscii == 13) txtQTY->setFocus(Qt::TabFocusReason);
}

void frmBuyInterUpdate::txtBarcode_Validate(bool) { lines_->ValidateBarcode(); }

void frmBuyInterUpdate::cmdGood_Click() { lines_->GoodList(); }

// Works on Barcode, not on the text of the box. An unknown good empties Barcode, name, stock and
// price, so nothing of the previous good remains; a found one overwrites the unit price with its
// last price. The line amount is then recomputed, since setText starts no recalculation.
void frmBuyInterUpdate::AfterGoodSelect() {
  lines_->Run(QStringLiteral("AfterGoodSelect"), [&](db::Connection&) {
    const branchreceive::LineGood good = branchreceive::ReadLineGood(*gConnection, Barcode);
    if (good.found) {
      txtName->setText(good.name);
      txtSTOCK->setText(PlainNumber(good.stock));
      txtFEE->setText(PlainNumber(good.lastFee));
    } else {
      Barcode.clear();
      for (QLineEdit* box : {txtName, txtSTOCK, txtFEE}) box->clear();
    }
  });
  LinePrice();
  txtQTY->setFocus(Qt::OtherFocusReason);
}

// Tests the text of the box because cmdOK_Click saves that same text, so the code checked is the
// code written.
bool frmBuyInterUpdate::BarcodeExists() { return lines_->GoodExists(txtBarcode->text()); }

void frmBuyInterUpdate::LinePrice() { lines_->amounts.Recompute(); }

// The checks come before the write, and each one that fails returns with the entry boxes
// untouched. lineId_ tells CommitLine which line is meant.
void frmBuyInterUpdate::cmdOK_Click() {
  if (!lines_->DocumentCurrent()) return;
  if (!BarcodeExists()) {
    lines_->SayNotFound();
    return;
  }
  if (mode != 1 && mode != 4) return;
  if (!MainModule::QuantityAccepted(BoxNumber(txtQTY), txtQTY)) return;
  if (!MainModule::PriceAccepted(BoxNumber(txtFEE), txtFEE)) return;
  branchreceive::InternalLine line;
  line.barcode = txtBarcode->text().trimmed();
  line.qty = BoxNumber(txtQTY);
  line.fee = BoxNumber(txtFEE);
  line.discount = BoxNumber(txtDiscountPercent);
  EditResult result = EditResult::Done;
  if (!lines_->Run(QStringLiteral("SaveRoutine"), [&](db::Connection&) {
        result = branchreceive::CommitLine(*gConnection, static_cast<qint64>(Code), static_cast<qint16>(mode),
                                           static_cast<qint64>(lineId_), line);
      }))
    return;  // the entry boxes keep the line
  if (!Accepted(result)) return;
  // The grid is re-read first so that it holds the stored values and IDs. cmdNew_Click then clears
  // lineId_, without which the next confirmed line would be sent under the ID of this one.
  LoadLines();
  cmdNew_Click();
  CalculateSum();
  // Lines are read in ID order, so the last row is the one with the highest ID. With just the
  // header row there is nothing to show.
  if (Grid1->Rows() > 1) Grid1->ShowCell(Grid1->Rows() - 1, colBarcode);
  txtBarcode->setFocus(Qt::OtherFocusReason);
}

// Row 0 is the header and is refused. The hidden ID column supplies lineId_, which ties the next
// confirmation to this line. Stock has no grid column, so it is fetched afresh.
void frmBuyInterUpdate::EditRowRoutine() {
  const int row = Grid1->Row();
  if (row < 1 || row >= Grid1->Rows()) return;
  lineId_ = CellNumber(Grid1, row, colID);
  const QString barcode = Grid1->TextMatrix(row, colBarcode);
  lines_->LoadRowText(row);
  LinePrice();
  txtSTOCK->setText(PlainNumber(mduPublicMethod::GetStock(barcode)));
}

void frmBuyInterUpdate::cmdNew_Click() {
  lineId_ = 0;
  lines_->ResetEntry(true);
}

void frmBuyInterUpdate::cmdDel_Click() {
  if (!lines_->DocumentCurrent()) return;
  gMsgResult = MessageBox::MsgBox(QStringLiteral("آيا براي حذف اطمينان داريد؟"), MessageBox::vbOKCancel | kInfo);
  if (gMsgResult != MessageBox::vbOK) return;
  const int row = Grid1->Row();
  // Without a valid row the ID is 0 and DeleteLine decides the outcome. The ID is taken from the
  // grid, not from lineId_, so the selected row counts even if another line is in the entry boxes.
  const qint64 lineId = row >= 1 && row < Grid1->Rows() ? static_cast<qint64>(CellNumber(Grid1, row, colID)) : 0;
  EditResult result = EditResult::Done;
  if (!lines_->Run(QStringLiteral("cmdDel_Click"), [&](db::Connection&) {
        result = branchreceive::DeleteLine(*gConnection, static_cast<qint64>(Code), static_cast<qint16>(mode), lineId);
      }))
    return;
  if (!Accepted(result)) return;
  LoadLines();
  CalculateSum();
  cmdNew_Click();
}

// Works from the grid and the two boxes as they stand, and changes just the display. Lines of 300
// and 200 with a discount of 50 and side costs of 20 give 470.
void frmBuyInterUpdate::CalculateSum() {
  double lines = 0;
  for (int row = 1; row < Grid1->Rows(); ++row) lines += CellNumber(Grid1, row, colPrice);
  branchreceive::ShowSum(txtSum, lines - BoxNumber(txtDiscount) + BoxNumber(txtOther));
}
