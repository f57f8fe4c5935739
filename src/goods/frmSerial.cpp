/*
 * Shows the serial numbers of one good in a modal dialog and keeps the grid as the working copy
 * between loading and saving. SetOpener stores the options and runs Setup, which fills the labels
 * and then the grid. Typed and generated numbers change grid rows until DoSave hands them all to
 * goods::SaveSerials, while deleting a row that has an Id goes to the table at once. Two sets run
 * beside the grid, foreignPending_ keyed by Id and automatic_ keyed by number, so code that adds,
 * takes over or removes rows has to mind them.
 */
#include "goods/frmSerial.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>

#include "core/ConnectionScope.h"
#include "core/KeyFilter.h"
#include "core/MainModule.h"
#include "core/MessageBox.h"
#include "core/Numeric.h"
#include "core/PendingSerials.h"
#include "goods/GoodRecords.h"
#include "database/Dialect.h"
#include "platform/ErrObject.h"
#include "platform/Grid.h"
#include "platform/MaskedBox.h"

using namespace MainModule;

namespace {

constexpr int kRight = MessageBox::vbMsgBoxRight | MessageBox::vbMsgBoxRtlReading;
const QString kEmptyDate = QStringLiteral("____/__/__");

// Runs the events waiting in the queue, so other handlers of this window may run before it
// returns; callers cannot count on the grid or the fields being unchanged afterwards.
void Yield(int times) {
  for (int i = 0; i < times; ++i) QCoreApplication::processEvents();
}

void NoTitle(const QString& text) { MessageBox::MsgBox(text, MessageBox::vbInformation | kRight); }

void RefuseOverQuantity() { NoTitle(QStringLiteral("سريال هاي وارده نبايد بيشتر از تعداد کالا باشند")); }

// Pops override cursors until none is left when the scope ends, by return or by exception. Being a
// loop, it also ends cursors set further up the call chain, so a wait cursor meant to outlive the
// scope would be lost.
class NormalPointer {
 public:
  ~NormalPointer() {
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
  }
};

}  // namespace

frmSerial::frmSerial(QWidget* parent) : QDialog(parent, Qt::Dialog) {
  setObjectName(QStringLiteral("frmSerial"));
  setWindowTitle(QStringLiteral("سريال"));
  setLayoutDirection(Qt::RightToLeft);
  setModal(true);

  auto* layout = new QGridLayout(this);
  auto caption = [this](const QString& text) { return new QLabel(text, this); };
  // Returns a plain QWidget so that one helper serves labels, boxes, buttons and the grid; the
  // caller casts back to the type it has just created.
  auto named = [](QWidget* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
  };

  lblCode = static_cast<QLabel*>(named(new QLabel(this), "lblCode"));
  lblName = static_cast<QLabel*>(named(new QLabel(this), "lblName"));
  lblQty = static_cast<QLabel*>(named(new QLabel(this), "lblQty"));
  layout->addWidget(caption(QStringLiteral("کد کالا :")), 0, 0);
  layout->addWidget(lblCode, 0, 1);
  layout->addWidget(caption(QStringLiteral("نام کالا :")), 0, 2);
  layout->addWidget(lblName, 0, 3);
  layout->addWidget(caption(QStringLiteral("تعداد :")), 0, 4);
  layout->addWidget(lblQty, 0, 5);

  txtSerial = static_cast<QLineEdit*>(named(new QLineEdit(this), "txtSerial"));
  txtSerial->setMaxLength(50);
  // In the mask, 0 admits a digit without requiring it and _ fills the blanks, so an untouched box
  // displays ____/__/__.
  txtExpireDate = new platform::MaskedBox(this, "txtExpireDate", QStringLiteral("0000/00/00;_"));
  txtNote = static_cast<QLineEdit*>(named(new QLineEdit(this), "txtNote"));
  txtNote->setMaxLength(150);
  btnOK = static_cast<QPushButton*>(named(new QPushButton(this), "btnOK"));
  btnOK->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
  layout->addWidget(caption(QStringLiteral("سريال جديد :")), 1, 0);
  layout->addWidget(txtSerial, 1, 1);
  layout->addWidget(caption(QStringLiteral("تاريخ سر رسيد :")), 1, 2);
  layout->addWidget(txtExpireDate, 1, 3);
  layout->addWidget(caption(QStringLiteral("توضيحات :")), 1, 4);
  layout->addWidget(txtNote, 1, 5);
  layout->addWidget(btnOK, 1, 6);

  Grid1 = static_cast<platform::Grid*>(named(new platform::Grid(this), "Grid1"));
  // Row 0 holds the headings, so the list has Rows() - 1 serials and Rows() == 1 means an empty
  // list.
  Grid1->SetCols(7);
  Grid1->SetRows(1);
  Grid1->SetFixedRows(1);
  Grid1->SetFixedCols(1);
  Grid1->SetUserSort(true);
  layout->addWidget(Grid1, 2, 0, 1, 7);

  btnAutoSerial = static_cast<QPushButton*>(named(new QPushButton(QStringLiteral("توليد سريال خودکار"), this), "btnAutoSerial"));
  btnDelete = static_cast<QPushButton*>(named(new QPushButton(QStringLiteral("حذف"), this), "btnDelete"));
  btnSave = static_cast<QPushButton*>(named(new QPushButton(QStringLiteral("ذخيره"), this), "btnSave"));
  btnExit = static_cast<QPushButton*>(named(new QPushButton(QStringLiteral("خروج"), this), "btnExit"));
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {btnAutoSerial, btnDelete, btnSave, btnExit}) buttons->addWidget(b);
  layout->addLayout(buttons, 3, 0, 1, 7);
  for (QPushButton* b : {btnOK, btnAutoSerial, btnDelete, btnSave, btnExit}) {
    // Push buttons in a QDialog are auto-default, so without this Enter in a field would press one
    // of them.
    b->setAutoDefault(false);
    b->setDefault(false);
  }

  KeyFilter::Attach(txtSerial, FieldKind::Numeric, FieldOption::SelectAllOnFocus);
  KeyFilter::Attach(txtExpireDate, FieldKind::Text, FieldOption::SelectAllOnFocus);
  KeyFilter::Attach(txtNote, FieldKind::Text, FieldOption::SelectAllOnFocus | FieldOption::PersianKeyboard);
  const QList<QWidget*> order = {txtSerial, txtExpireDate, txtNote, btnOK, Grid1, btnAutoSerial, btnDelete, btnSave, btnExit};
  for (int i = 0; i + 1 < order.size(); ++i) setTabOrder(order[i], order[i + 1]);

  connect(btnOK, &QPushButton::clicked, this, &frmSerial::btnOK_Click);
  connect(btnAutoSerial, &QPushButton::clicked, this, &frmSerial::btnAutoSerial_Click);
  connect(btnDelete, &QPushButton::clicked, this, &frmSerial::btnDelete_Click);
  connect(btnSave, &QPushButton::clicked, this, &frmSerial::btnSave_Click);
  connect(btnExit, &QPushButton::clicked, this, &frmSerial::btnExit_Click);
  connect(Grid1, &platform::Grid::RowColChange, this, &frmSerial::ShowCurrentRow);
  // Sorting carries column 0 along with its row, so the row numbers are written again from the
  // top.
  connect(Grid1, &platform::Grid::AfterSort, this, [this] { NumberRows(); });

  SetGridSize();
}

// PendingOwner is not an option: it is derived anew at each opening and is empty without an
// opener. A Qty that is no number throws out of SetQty, and then neither PendingOwner nor the grid
// is refreshed.
void frmSerial::SetOpener(QWidget* opener, const QVariantMap& options) {
  if (options.contains(QStringLiteral("GoodName"))) GoodName = options.value(QStringLiteral("GoodName")).toString();
  if (options.contains(QStringLiteral("Ean_Code"))) Ean_Code = options.value(QStringLiteral("Ean_Code")).toString();
  if (options.contains(QStringLiteral("Code"))) Code = options.value(QStringLiteral("Code")).toInt();
  if (options.contains(QStringLiteral("Qty"))) SetQty(options.value(QStringLiteral("Qty")).toString());
  PendingOwner = opener ? PendingSerials::OwnerKey(opener) : QString();
  Setup();
}

// The text is tested before it is converted, so a refused text leaves qty_ as it was. The label
// follows at the next SetLabel.
void frmSerial::SetQty(const QString& text) {
  if (!Numeric::IsStrictNumber(text)) {
    throw platform::RuntimeError(13, QStringLiteral("Type mismatch"),
                                 QStringLiteral("frmSerial"));
  }
  qty_ = Numeric::WholeNumber32(Numeric::StrictNumber(text));
}

void frmSerial::Setup() {
  SetLabel();
  FillGrid(Ean_Code);
}

// These labels are also read back: QuantityReached and btnAutoSerial_Click take the quantity from
// lblQty, and WriteRow takes the good's code from lblCode.
void frmSerial::SetLabel() {
  lblCode->setText(Ean_Code);
  lblName->setText(GoodName);
  lblQty->setText(QString::number(qty_));
}

// Titles and widths are matched by column index, and a width of 0 hides the column. The hidden
// columns still carry text: DoSave reads the Id from column 1 and the code from column 4.
void frmSerial::SetGridSize() {
  const QStringList titles = {QStringLiteral("رديف"),      QStringLiteral("ID"),
                              QStringLiteral("سريال"),     QStringLiteral("کد کالا"),
                              QStringLiteral("کد فاکتور"), QStringLiteral("تاريخ سر رسيد"),
                              QStringLiteral("توضيحات")};
  const int widths[] = {800, 0, 1200, 0, 0, 1200, 2300};
  for (int c = 0; c < Grid1->Cols() && c < 7; ++c) {
    Grid1->SetTextMatrix(0, c, titles[c]);
    Grid1->SetColWidth(c, platform::TwipsToPixels(widths[c]));
    Grid1->SetColHidden(c, widths[c] == 0);
  }
}

void frmSerial::NumberRows() {
  for (int r = 1; r < Grid1->Rows(); ++r) Grid1->SetTextMatrix(r, 0, QString::number(r));
}

// Both sets and the grid are emptied before the query, so a failed load leaves just the headings
// and no marks from the good shown before.
void frmSerial::FillGrid(const QString& barcode) {
  NormalPointer pointer;
  foreignPending_.clear();
  automatic_.clear();
  Grid1->SetRows(1);
  RunOnConnection(
      [&] {
        db::RecordsetPtr rows = gConnection->Execute(
            QStringLiteral("SELECT Id, SerialNo, Ean_Code, Code, ExpireDate, Note, PendingOwner FROM Serial "
                           "WHERE Ean_Code = ?"),
            {barcode});
        QVector<QVector<QVariant>> cells;
        for (; !rows->Eof(); rows->MoveNext()) {
          QVector<QVariant> row;
          for (const char* field : {"Id", "SerialNo", "Ean_Code", "Code", "ExpireDate", "Note"})
            row << rows->Fields(QString::fromLatin1(field)).Value();
          const QString owner = rows->Text(QStringLiteral("PendingOwner"));
          // A row can be foreign only under the placeholder Code. With PendingOwner "B", a
          // placeholder row owned by "A" is marked and one owned by "B" is not; a row with a real
          // invoice code stays unmarked whatever its owner.
          if (rows->Long(QStringLiteral("Code")) == PendingSerials::kPlaceholderCode && owner != PendingOwner)
            foreignPending_.insert(rows->Text(QStringLiteral("Id")));
          cells << row;
        }
        // The captions name columns 1 to 6 in the order in which the fields were appended; column
        // 0 is left to NumberRows. A new order here needs new column numbers in WriteRow,
        // ShowCurrentRow and DoSave too.
        Grid1->BindRows({QStringLiteral("ID"), QStringLiteral("سريال"), QStringLiteral("کد کالا"),
                         QStringLiteral("کد فاکتور"), QStringLiteral("تاريخ سر رسيد"), QStringLiteral("توضيحات")},
                        cells);
        Yield(1);
        NumberRows();
      },
      [&](const platform::RuntimeError& e) {
        // Puts the headings and widths in place before the message opens, since the call at the
        // end of the method waits until it is closed.
        SetGridSize();
        MessageBox::ReportFormError(e.Err(), this, QStringLiteral("FillGrid"));
      });
  SetGridSize();
}

QString frmSerial::NormalisedNumber(const QString& text) { return goods::NormalisedSerial(text); }

// Fills columns 2 to 6 from the number and the entry fields. Columns 0 and 1 are left alone, so an
// updated row keeps its Id. Column 4 gets the placeholder 1; the window's own Code travels
// separately in save.code.
void frmSerial::WriteRow(int row, const QString& number) {
  Grid1->SetTextMatrix(row, 2, number);
  Grid1->SetTextMatrix(row, 3, lblCode->text());
  Grid1->SetTextMatrix(row, 4, QStringLiteral("1"));
  Grid1->SetTextMatrix(row, 5, txtExpireDate->displayText());
  Grid1->SetTextMatrix(row, 6, txtNote->text());
}

// Looks for the number without regard to case and overwrites the first match with the current date
// and note. True tells the caller not to add a row, which keeps a number from being listed twice.
bool frmSerial::UpdateExistingRow(const QString& number) {
  for (int r = 0; r < Grid1->Rows(); ++r) {
    if (Grid1->TextMatrix(r, 2).compare(number, Qt::CaseInsensitive) != 0) continue;
    WriteRow(r, number);
    // The user took the row over: it is saved with this window's invoice.
    foreignPending_.remove(Grid1->TextMatrix(r, 1));
    if (r >= Grid1->FixedRows()) Grid1->SetRowCol(r, 1);
    return true;
  }
  return false;
}

// Compares the quantity with the serials listed, leaving out the heading row. For quantity 3, two
// serials give 3 <= 2, so one more fits; three give 3 <= 3 and the list is full. Quantity 0
// refuses even the first serial.
bool frmSerial::QuantityReached() {
  return Numeric::NumericPrefix(lblQty->text()) <= Grid1->Rows() - 1;
}

// The old row count is the index of the new last row: with the heading and three serials Rows() is
// 4, so row 4 is written and numbered 4. The empty Id marks it as not saved yet, which
// btnDelete_Click and DoSave test.
void frmSerial::AddSerialRow(const QString& number) {
  const int row = Grid1->Rows();
  Grid1->SetRows(row + 1);
  Grid1->SetTextMatrix(row, 0, QString::number(row));
  Grid1->SetTextMatrix(row, 1, QString());
  WriteRow(row, number);
}

void frmSerial::RemoveCurrentRow() {
  const int r = Grid1->Row();
  if (r < 1 || r >= Grid1->Rows()) return;
  // The Id has to be read before RemoveItem, because afterwards r no longer points at this row.
  foreignPending_.remove(Grid1->TextMatrix(r, 1));
  Grid1->RemoveItem(r);
}

void frmSerial::ShowCurrentRow() {
  const int r = Grid1->Row();
  if (r < 1 || r >= Grid1->Rows()) return;
  txtSerial->setText(Grid1->TextMatrix(r, 2));
  QString date = Grid1->TextMatrix(r, 5);
  // The grid keeps the date as displayed, blanks included, so 1403/05/__ goes back into the box as
  // 1403/05/.
  txtExpireDate->setText(date.remove(u'_'));
  txtNote->setText(Grid1->TextMatrix(r, 6));
}

void frmSerial::btnOK_Click() {
  NormalPointer pointer;
  try {
    if (txtSerial->text().isEmpty()) {
      txtSerial->setFocus();
      return;
    }
    const QString number = txtSerial->text().trimmed();
    txtSerial->setText(number);
    automatic_.remove(number);  // typed: kept as typed
    // Updating comes before the quantity test, so the date or note of a listed serial can still be
    // changed when the list is full. After a refusal the fields keep their text.
    if (!UpdateExistingRow(number)) {
      if (QuantityReached()) {
        RefuseOverQuantity();
        return;
      }
      AddSerialRow(number);
    }
    txtSerial->clear();
    Yield(9);
    txtSerial->setFocus();
  } catch (const platform::RuntimeError& e) {
    MessageBox::ReportFormError(e.Err(), this, QStringLiteral("btnOK_Click"));
  }
}

void frmSerial::btnAutoSerial_Click() {
  // Becomes one more than the highest serial in the whole table, not just among this good's: 120
  // gives 121, and a table without serials gives 0 + 1 = 1.
  qint64 next = 0;
  // A proposal only: the save takes the numbers again under the numbering lock.
  if (!WithConnection(this, QStringLiteral("btnAutoSerial_Click"), [&] {
        next = gConnection
                   ->Scalar(QStringLiteral("SELECT COALESCE(MAX(%1), 0) + 1 FROM Serial")
                                .arg(db::Dialect::DigitsAsNumber(gConnection->GetBackend(), QStringLiteral("SerialNo"))))
                   .toLongLong();
      }))
    return;
  const int times = static_cast<int>(Numeric::NumericPrefix(lblQty->text()));
  QString number = QString::number(next);
  for (int i = 0; i < times; ++i) {
    if (UpdateExistingRow(number)) continue;
    // Tested before each new row. With quantity 5, two rows listed and none of the proposed
    // numbers among them, three rounds add a row and the fourth shows the message and stops.
    if (QuantityReached()) {
      RefuseOverQuantity();
      return;
    }
    AddSerialRow(number);
    // The mark is what lets DoSave tell this row from a typed one; entering the same number
    // through btnOK_Click takes it off again.
    automatic_.insert(number);
    number = QString::number(number.toLongLong() + 1);
  }
}

// Deletes by the serial number of the current row, not by its Id. The row must still be in the
// grid, as the number is read from it, so btnDelete_Click checks the row first and removes it
// afterwards.
void frmSerial::DoDelete() {
  NormalPointer pointer;
  const int r = Grid1->Row();
  WithConnection(this, QStringLiteral("DoDelete"), [&] { goods::DeleteSerial(*gConnection, Grid1->TextMatrix(r, 2)); });
}

void frmSerial::btnDelete_Click() {
  const int r = Grid1->Row();
  if (r < 1 || r >= Grid1->Rows()) {
    NoTitle(QStringLiteral("هيچ موردي براي حذف يافت نشد "));
    return;
  }
  // A row added here and never saved only leaves the list: its number may be a saved
  // number of another good.
  if (!Grid1->TextMatrix(r, 1).trimmed().isEmpty()) DoDelete();
  RemoveCurrentRow();
  SetGridSize();
}

// Copies the grid into a SerialSave, has goods::SaveSerials write it and brings the outcome back
// to the grid. False covers an empty list, which gives no message, a save that failed and a
// duplicate number.
bool frmSerial::DoSave() {
  NormalPointer pointer;
  if (Grid1->Rows() < 2) return false;
  goods::SerialSave save;
  save.barcode = Ean_Code;
  save.code = Code;
  // The owner goes along only under the placeholder Code; with a real invoice code a null is
  // passed instead.
  save.owner = Code == PendingSerials::kPlaceholderCode ? QVariant(PendingOwner) : QVariant();
  for (int r = 1; r < Grid1->Rows(); ++r) {
    goods::SerialRow row;
    row.id = Grid1->TextMatrix(r, 1).trimmed();
    row.number = Grid1->TextMatrix(r, 2);
    row.code = Grid1->TextMatrix(r, 4);
    row.expireDate = Grid1->TextMatrix(r, 5);
    row.note = Grid1->TextMatrix(r, 6);
    // Needs an empty Id as well as the mark, so a row already saved under the same number is not
    // renumbered.
    row.automatic = row.id.isEmpty() && automatic_.contains(row.number);
    row.foreign = foreignPending_.contains(row.id);
    save.rows << row;
  }
  goods::SerialsSaved saved;
  if (!WithConnection(this, QStringLiteral("DoSave"), [&] { saved = goods::SaveSerials(*gConnection, save); }))
    return false;
  if (saved.duplicateIndex < 0) {
    // Keys count save.rows from 0 while serials start at grid row 1, so key 0 changes row 1. The
    // grid then shows the numbers really saved, and clearing the marks keeps a second save from
    // treating them as proposals.
    for (auto it = saved.renumbered.cbegin(); it != saved.renumbered.cend(); ++it)
      Grid1->SetTextMatrix(it.key() + 1, 2, it.value());
    automatic_.clear();
    return true;
  }
  // Moves to the offending row and keeps the dialog open with its rows, so the number can be
  // changed and saved again.
  Grid1->SetRowCol(saved.duplicateIndex + 1, 2);
  MessageBox::MsgBox(QStringLiteral("کد وارده تکراري مي باشد!") + QStringLiteral("\r\n") + saved.duplicate,
                     MessageBox::vbInformation | kRight, QStringLiteral("اخطار!"));
  return false;
}

void frmSerial::btnSave_Click() {
  if (!DoSave()) return;
  MessageBox::MsgBox(QStringLiteral("اطلاعات جديد با موفقيت ذخيره گرديد."), MessageBox::vbInformation | kRight,
                     QStringLiteral("توجه!"));
  accept();
}

void frmSerial::btnExit_Click() { reject(); }
