/*
 * Keeps the stock count list: goods and their counted quantities, edited in a grid and stored as a
 * whole in Whs_Warehousing. frmWarehousingSetup has to run first, as it loads the rows, the list's
 * stamp and the row count that closeEvent compares. Leaving the barcode box validates the code and
 * fills the entry fields; cmdOk_Click then writes them to a grid row, and cmdSave_Click stores the
 * list and loads it again. The steps share Barcode, the good being worked on, editedRow_, where 0
 * stands for a new row, and validating_, which holds back validation. The grid ends in a blank row
 * that takes the next good.
 */
#include "goods/frmWarehousing.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/ConnectionScope.h"
#include "core/KeyFilter.h"
#include "core/MainModule.h"
#include "core/MessageBox.h"
#include "core/Numeric.h"
#include "core/SharedState.h"
#include "core/TextRoutines.h"
#include "core/WindowRegistry.h"
#include "core/mduPublicMethod_lookups.h"
#include "core/mduShellCommand.h"
#include "goods/GoodRecords.h"
#include "platform/Controls.h"
#include "platform/ErrObject.h"
#include "platform/Grid.h"

using namespace MainModule;

namespace {

const QString kNotFound = QStringLiteral(" !كالاي مورد نظر يافت نشد ");
const QString kReport2Tip =
    QStringLiteral("گزارش اقلامي كه در ليست وجود دارند ولي در انبار وجود ندارند يا تعدادي متفاوت دارند");
const QString kReport3Tip =
    QStringLiteral("گزارش اقلامي كه در برنامه وجود دارند ولي در ليست تخليه شده وجود ندارند يا تعدادي متفاوت دارند");
constexpr int kRight = MessageBox::vbMsgBoxRight | MessageBox::vbMsgBoxRtlReading;
constexpr int kColBarcode = 2;
constexpr int kColName = 3;
constexpr int kColQty = 4;
constexpr int kColShelf1 = 5;
constexpr int kColShelf2 = 6;
constexpr int kColId = 7;

// Handlers of this window can run inside this call, among them LoadSelectedRow, which changes
// Barcode and editedRow_.
void Yield(int times) {
  for (int i = 0; i < times; ++i) QCoreApplication::processEvents();
}

// Trims first and then drops apostrophes anywhere in the text, so " 12'34 " becomes "1234".
QString Cleaned(const QString& text) {
  QString out = text.trimmed();
  out.remove(u'\'');
  return out;
}

// Pushes one wait cursor and pops that one at the end of the scope, so uses can be nested. Copying
// is forbidden because a copy would pop a second time.
class WaitCursor {
 public:
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

QLabel* Caption(QWidget* parent, const QString& text, QWidget* buddy) {
  auto* label = new QLabel(text, parent);
  label->setBuddy(buddy);
  return label;
}

}  // namespace

frmWarehousing::frmWarehousing(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frmWarehousing"));
  setWindowTitle(QStringLiteral("فرم انبار گرداني"));
  setLayoutDirection(Qt::RightToLeft);
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, QColor(239, 235, 222));
  setPalette(palette);

  fraEntry = new QFrame(this);
  fraEntry->setObjectName(QStringLiteral("fraEntry"));
  txtBarcode = platform::NewBox(fraEntry, "txtBarcode");
  cmdCustomer = platform::NewButton(fraEntry, "cmdCustomer", QStringLiteral("..."), QStringLiteral("جستجوي كالا"));
  txtName = platform::NewBox(fraEntry, "txtName");
  txtQTY = platform::NewBox(fraEntry, "txtQTY");
  txtSTOCK = platform::NewBox(fraEntry, "txtSTOCK");
  txtStockNo1 = platform::NewBox(fraEntry, "txtStockNo1");
  txtStockNo2 = platform::NewBox(fraEntry, "txtStockNo2");
  cmdOk = platform::NewButton(fraEntry, "cmdOk", QStringLiteral("تاييد"));
  cmdDel = platform::NewButton(fraEntry, "cmdDel", QStringLiteral("حذف"), QStringLiteral("حذف رديف"));
  auto* entry = new QGridLayout(fraEntry);
  entry->addWidget(Caption(fraEntry, QStringLiteral(": كد كالا"), txtBarcode), 0, 0);
  entry->addWidget(txtBarcode, 0, 1);
  entry->addWidget(cmdCustomer, 0, 2);
  entry->addWidget(Caption(fraEntry, QStringLiteral(": شرح"), txtName), 0, 3);
  entry->addWidget(txtName, 0, 4, 1, 3);
  entry->addWidget(Caption(fraEntry, QStringLiteral(": تعداد"), txtQTY), 1, 0);
  entry->addWidget(txtQTY, 1, 1);
  entry->addWidget(Caption(fraEntry, QStringLiteral(": تعداد موجود در انبار"), txtSTOCK), 1, 3);
  entry->addWidget(txtSTOCK, 1, 4);
  entry->addWidget(Caption(fraEntry, QStringLiteral("قفسه 1 :"), txtStockNo1), 2, 0);
  entry->addWidget(txtStockNo1, 2, 1);
  entry->addWidget(Caption(fraEntry, QStringLiteral("قفسه 2 :"), txtStockNo2), 2, 3);
  entry->addWidget(txtStockNo2, 2, 4);
  entry->addWidget(cmdOk, 2, 5);
  entry->addWidget(cmdDel, 2, 6);
  entry->setColumnStretch(4, 1);
  // The entry fields stay out of sight until cmdManual_Click shows them.
  fraEntry->hide();

  Grid1 = new platform::Grid(this);
  Grid1->setObjectName(QStringLiteral("Grid1"));
  Grid1->SetStretchCol(3);  // the good's name
  Grid1->setToolTip(QStringLiteral("توجه : لطفا قبل ار گرفتن گزارشات ليست تخليه شده را ثبت كنيد"));
  Grid1->setSelectionBehavior(QAbstractItemView::SelectRows);

  cmdManual = platform::NewButton(this, "cmdManual", QStringLiteral("خواندن دستي"));
  cmdEmpty = platform::NewButton(this, "cmdEmpty", QStringLiteral("پاك كردن ليست"));
  cmdSave = platform::NewButton(this, "cmdSave", QStringLiteral("ثبت "), QStringLiteral("ثبت نتايج انبار گرداني"));
  cmdRep1 = platform::NewButton(this, "cmdRep1", QStringLiteral("گزارش از ليست "));
  cmdRep2 = platform::NewButton(this, "cmdRep2", QStringLiteral("مغايرات نوع اول"), kReport2Tip);
  cmdRep3 = platform::NewButton(this, "cmdRep3", QStringLiteral("مغايرات نوع دوم"), kReport3Tip);
  btnWarehousingPara =
      platform::NewButton(this, "btnWarehousingPara", QStringLiteral("مغايرت بر اساس گروه بندي"), kReport3Tip);
  cmdExit = platform::NewButton(this, "cmdExit", QStringLiteral("خروج"));
  auto* buttons = new QGridLayout;
  const QList<QPushButton*> order = {cmdManual, cmdEmpty, cmdSave, cmdExit, cmdRep1, cmdRep2, cmdRep3, btnWarehousingPara};
  // Fills rows of four: index 5, cmdRep2, lands in row 1, column 1.
  for (int i = 0; i < order.size(); ++i) buttons->addWidget(order[i], i / 4, i % 4);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(fraEntry);
  layout->addWidget(Grid1, 1);
  layout->addLayout(buttons);
  resize(820, 560);

  static const int kWidths[] = {0, 465, 2595, 4665, 1035, 960, 960, 900};
  Grid1->SetCols(8);
  Grid1->SetRows(1);
  Grid1->SetFixedCols(1);
  Grid1->SetFixedRows(1);
  // FillCountGrid reads these captions back from row 0 and hands them to BindRows, so this is the
  // one place where they are set.
  static const char* const kCaptions[] = {"", "رديف", "کد کالا", "شرح کالا", "تعداد", "قفسه 1", "قفسه 2", ""};
  for (int c = 0; c < 8; ++c) {
    Grid1->SetTextMatrix(0, c, QString::fromUtf8(kCaptions[c]));
    Grid1->SetColWidth(c, platform::TwipsToPixels(kWidths[c]));
  }
  Grid1->SetColSample(2, platform::Grid::kBarcodeSample);
  // Row numbers live in column 1 here, so column 0 is kept out of sight; the ID column is hidden
  // too but is still filled by the query.
  Grid1->SetColHidden(0, true);
  Grid1->SetColHidden(kColId, true);

  KeyFilter::Attach(txtBarcode, FieldKind::Text, FieldOption::SelectAllOnFocus);
  KeyFilter::Attach(txtName, FieldKind::Text, FieldOption::SelectAllOnFocus);
  KeyFilter::Attach(txtSTOCK, FieldKind::Text, FieldOption::SelectAllOnFocus);
  KeyFilter::Attach(txtQTY, FieldKind::Numeric, FieldOption::SelectAllOnFocus);
  // Needed for eventFilter to see the focus leave the box, which is what starts the validation.
  txtBarcode->installEventFilter(this);

  connect(cmdManual, &QPushButton::clicked, this, &frmWarehousing::cmdManual_Click);
  connect(cmdCustomer, &QPushButton::clicked, this, &frmWarehousing::cmdCustomer_Click);
  connect(cmdOk, &QPushButton::clicked, this, &frmWarehousing::cmdOk_Click);
  connect(cmdDel, &QPushButton::clicked, this, &frmWarehousing::cmdDel_Click);
  connect(cmdEmpty, &QPushButton::clicked, this, &frmWarehousing::cmdEmpty_Click);
  connect(cmdSave, &QPushButton::clicked, this, &frmWarehousing::cmdSave_Click);
  connect(cmdRep1, &QPushButton::clicked, this, &frmWarehousing::cmdRep1_Click);
  connect(cmdRep2, &QPushButton::clicked, this, &frmWarehousing::cmdRep2_Click);
  connect(cmdRep3, &QPushButton::clicked, this, &frmWarehousing::cmdRep3_Click);
  connect(btnWarehousingPara, &QPushButton::clicked, this, &frmWarehousing::btnWarehousingPara_Click);
  connect(cmdExit, &QPushButton::clicked, this, &frmWarehousing::cmdExit_Click);
  connect(Grid1, &platform::Grid::Click, this, &frmWarehousing::LoadSelectedRow);
  // Loads the row when the current cell moves without a click. A RuntimeError is dropped here, so
  // that moving through the grid raises no message and no exception passes through the signal.
  connect(Grid1, &platform::Grid::RowColChange, this, [this] {
    try {
      LoadSelectedRow();
    } catch (const platform::RuntimeError&) {
    }
  });
}

void frmWarehousing::frmWarehousingSetup() {
  FillCountGrid();
  // Counts the heading and the blank last row as well, as closeEvent does when it compares.
  savedRows_ = Grid1->Rows();
}

// Loads the list and the stamp that goes with it, then adds the blank row and moves to it. The
// blank row is added after a failed load too, so that entry remains possible.
void frmWarehousing::FillCountGrid() {
  QVector<QVector<QVariant>> rows;
  if (WithConnection(this, QStringLiteral("FillCountGrid"), [&] {
        // The seven fields fill columns 1 to 7 in this order; the empty No is a place for
        // NumberRows. The outer join keeps a counted barcode that has no good, with an empty name
        // and empty shelves.
        rows = gConnection
                   ->Execute(QStringLiteral(
                       "SELECT '' AS No, COALESCE(w.Barcode, '') AS Barcode, COALESCE(g.Name, '') AS Name,"
                       " COALESCE(w.Qty, 0) AS Qty, COALESCE(g.StockNo1, '') AS StockNo1,"
                       " COALESCE(g.StockNo2, '') AS StockNo2, w.ID FROM Whs_Warehousing w"
                       " LEFT OUTER JOIN Goods g ON g.EAN_Code = w.Barcode ORDER BY w.ID"))
                   ->Rows();
        // Read on the same connection as the rows, so that SaveCountList can later tell whether
        // the stored list has changed since.
        loaded_ = goods::ReadCountListStamp(*gConnection);
      })) {
    QStringList captions;
    for (int c = 1; c < 8; ++c) captions << Grid1->TextMatrix(0, c);
    Grid1->BindRows(captions, rows);
    Grid1->SetTextMatrix(0, 0, QString());
    Yield(1);
    NumberRows();
  }
  AppendInsertionRow();
  Grid1->scrollToBottom();
  Grid1->SetRowCol(Grid1->Rows() - 1, 1);
}

// Writes each row's own index into column 1 and leaves it empty where there is no barcode.
// LoadSelectedRow turns this text into editedRow_, so the numbers must be right after each
// insertion or removal.
void frmWarehousing::NumberRows() {
  for (int r = 1; r < Grid1->Rows(); ++r)
    Grid1->SetTextMatrix(r, 1, Grid1->TextMatrix(r, kColBarcode).trimmed().isEmpty() ? QString() : QString::number(r));
}

void frmWarehousing::AppendInsertionRow() {
  Grid1->SetRows(Grid1->Rows() + 1);
  Grid1->SetRowHeight(Grid1->Rows() - 1, platform::TwipsToPixels(400));
}

void frmWarehousing::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // ActivationChange comes both when the window gains and when it loses activation; only gaining
  // it counts.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) Form_Activate();
}

// Looks the name up again on return to the window, because the good may have been added or renamed
// in another one meanwhile. Barcode follows the text in the box, even when that is empty.
void frmWarehousing::Form_Activate() {
  Barcode = txtBarcode->text().trimmed();
  txtName->setText(GetGoodName(Barcode));
  gActiveForm = this;
}

bool frmWarehousing::eventFilter(QObject* watched, QEvent* event) {
  // The flag matters because a message box opened by the validation takes the focus and would
  // start it again. The event is passed on afterwards, so the box still handles losing the focus.
  if (watched == txtBarcode && event->type() == QEvent::FocusOut && !validating_) txtBarcode_Validate(false);
  return QWidget::eventFilter(watched, event);
}

void frmWarehousing::cmdManual_Click() {
  fraEntry->show();
  txtBarcode->setFocus(Qt::OtherFocusReason);
}

// Returns the key to let through, with 0 for none; keys other than Enter are left to the text
// filter.
int frmWarehousing::txtBarcode_KeyPress(int KeyAscii) {
  // Called by name, Enter only records the key: the reader validates next.
  if (KeyAscii == 13) return 0;
  return FilterKeyAscii(KeyFilter::KindText(FieldKind::Text), KeyAscii);
}

// Cleans the typed code and looks it up. A known good becomes Barcode and its details are shown;
// for an unknown one the user may open the goods window with the code filled in. An empty box ends
// the check and leaves Barcode as it was.
void frmWarehousing::txtBarcode_Validate(bool Cancel) {
  (void)Cancel;
  if (validating_) return;
  validating_ = true;
  // Clears the flag on each way out, early returns and exceptions included; if it stayed set, the
  // box would not be validated again.
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{validating_};

  const QString text = Cleaned(txtBarcode->text());
  if (txtBarcode->text() != text) txtBarcode->setText(text);
  if (text.isEmpty()) return;
  try {
    bool found = false;
    if (RunOnConnection([&] {
          // Trims the stored code, so one padded with spaces still matches the cleaned text.
          found = gConnection->Scalar(QStringLiteral("SELECT COUNT(*) FROM Goods WHERE trim(EAN_Code) = ?"), {text})
                      .toLongLong() > 0;
        })) {
      if (found) {
        Barcode = text;
      } else {
        gMsgResult = MessageBox::MsgBox(kNotFound + u'\n' + QStringLiteral("آياميخواهيد به ليست كالاها اضافه كنيد؟"),
                                        MessageBox::vbYesNo | MessageBox::vbInformation, QStringLiteral("اخطار!"));
        // Without a Yes the focus returns to the box and Barcode keeps its former value, so the
        // unknown code is not taken over.
        if (gMsgResult != MessageBox::vbYes) {
          txtBarcode->setFocus(Qt::OtherFocusReason);
          Yield(4);
          return;
        }
        if (QWidget* good = WindowRegistry::Instance(QStringLiteral("frmGood"))) {
          // The direct connection runs NewBarcode before the next line, so the code is handed over
          // before the window is shown.
          QMetaObject::invokeMethod(good, "NewBarcode", Qt::DirectConnection, Q_ARG(QString, text));
          WindowRegistry::ShowBeside(this, good);
          good->activateWindow();
        }
        // The good need not be in the table yet at this point; cmdOk_Click checks with GoodExists
        // before it adds a row.
        Barcode = text;
        Yield(2);
        return;
      }
    }
    if (!Barcode.isEmpty()) ShowGoodInfo();
  } catch (const platform::RuntimeError& e) {
    MessageBox::ReportFormError(e.Err(), this, QStringLiteral("txtBarcode_Validate"));
  }
}

// Fills name, shelves and stock for Barcode and moves on to the quantity. A good without a stock
// record shows 0. If no good matches, Barcode is cleared with the fields, so that they do not
// describe different goods.
void frmWarehousing::ShowGoodInfo() {
  db::RecordsetPtr rs;
  if (WithConnection(this, QStringLiteral("ShowGoodInfo"), [&] {
        rs = gConnection->Execute(
            QStringLiteral("SELECT COALESCE(g.Name, '') AS Name, COALESCE(g.StockNo1, '') AS StockNo1,"
                           " COALESCE(g.StockNo2, '') AS StockNo2, COALESCE(s.Stock, 0) AS Stock FROM Goods g"
                           " LEFT OUTER JOIN Stock s ON s.Barcode = g.EAN_Code WHERE g.EAN_Code = ?"),
            {Barcode});
      })) {
    if (rs->Eof()) {
      Barcode.clear();
      for (QLineEdit* box : {txtName, txtStockNo1, txtStockNo2, txtSTOCK}) box->clear();
    } else {
      txtName->setText(rs->Text(QStringLiteral("Name")).trimmed());
      txtStockNo1->setText(rs->Text(QStringLiteral("StockNo1")).trimmed());
      txtStockNo2->setText(rs->Text(QStringLiteral("StockNo2")).trimmed());
      txtSTOCK->setText(GroupThousandsKeepingDecimals(rs->Double(QStringLiteral("Stock"))));
    }
  }
  txtQTY->setFocus(Qt::OtherFocusReason);
}

// False also when the query could not be run, so a caller cannot tell a missing good from a failed
// lookup.
bool frmWarehousing::GoodExists() {
  bool exists = false;
  WithConnection(this, QStringLiteral("GoodExists"), [&] {
    exists = gConnection->Scalar(QStringLiteral("SELECT COUNT(*) FROM Goods WHERE EAN_Code = ?"), {Barcode.trimmed()})
                 .toLongLong() > 0;
  });
  return exists;
}

QString frmWarehousing::GetGoodName(const QString& barcode) {
  // Form_Activate calls this whenever the window becomes active, so an empty box must not cost a
  // query.
  if (barcode.isEmpty()) return {};
  QString name;
  WithConnection(this, QStringLiteral("GetGoodName"), [&] {
    name = gConnection->Scalar(QStringLiteral("SELECT Name FROM Goods WHERE EAN_Code = ?"), {barcode}).toString().trimmed();
  });
  return name;
}

// Reads the shelves from Goods rather than from the grid row, so a change made since the list was
// loaded shows up. An unknown barcode empties both boxes.
void frmWarehousing::ShowShelves(const QString& barcode) {
  WithConnection(this, QStringLiteral("ShowShelves"), [&] {
    const db::RecordsetPtr rs = gConnection->Execute(
        QStringLiteral("SELECT StockNo1, StockNo2 FROM Goods WHERE EAN_Code = ?"), {barcode});
    txtStockNo1->setText(rs->Eof() ? QString() : rs->Text(QStringLiteral("StockNo1")).trimmed());
    txtStockNo2->setText(rs->Eof() ? QString() : rs->Text(QStringLiteral("StockNo2")).trimmed());
  });
}

// ShowModal returns once the search is closed, and whatever Barcode holds then goes into the box.
// Setting the text in code starts no validation, so the details are fetched here.
void frmWarehousing::cmdCustomer_Click() {
  Openers::ShowModal(QStringLiteral("frmGoodSearch"), this);
  txtBarcode->setText(Barcode);
  if (!Barcode.isEmpty()) ShowGoodInfo();
}

void frmWarehousing::cmdOk_Click() {
  // Tests Barcode, the code taken over by the validation, not the text now in the box.
  if (!GoodExists()) {
    MessageBox::MsgBox(kNotFound, MessageBox::vbInformation, QStringLiteral("اخطار!"));
    txtBarcode->setFocus(Qt::OtherFocusReason);
    return;
  }
  const QString typed = txtBarcode->text().trimmed();
  // A good already listed, compared without regard to case, is brought into view instead of being
  // added a second time.
  for (int r = 1; r < Grid1->Rows(); ++r) {
    if (Grid1->TextMatrix(r, kColBarcode).compare(typed, Qt::CaseInsensitive) != 0) continue;
    Grid1->SetRowCol(r, kColBarcode);
    Grid1->SetTopRow(r);
    MessageBox::MsgBox(QStringLiteral(" !كالاي مورد نظر قبلا به ليست اضافه شده است "), MessageBox::vbInformation,
                       QStringLiteral("اخطار!"));
    txtBarcode->setFocus(Qt::OtherFocusReason);
    return;
  }
  Yield(2);
  AddCountRow();
  Yield(2);
  // AddCountRow has appended a fresh blank row by now, so this moves to the place for the next
  // good, not to the row just filled.
  Grid1->SetRowCol(Grid1->Rows() - 1, kColBarcode);
  Grid1->SetTopRow(Grid1->Rows() - 1);
}

void frmWarehousing::AddCountRow() {
  Yield(2);
  // With nothing being edited the blank last row is filled: with Rows() at 4 that is row 3, and
  // the row appended below becomes the new blank row 4. An edited row is overwritten in place and
  // needs no new one.
  const int row = editedRow_ != 0 ? editedRow_ : Grid1->Rows() - 1;
  Grid1->SetTextMatrix(row, 1, QString::number(row));
  Grid1->SetTextMatrix(row, kColBarcode, Barcode);
  Grid1->SetTextMatrix(row, kColName, txtName->text().trimmed());
  // Commas go first, because they would end the leading number early: "1,250" has to give 1250,
  // not 1.
  Grid1->SetTextMatrix(row, kColQty, mduShellCommand::Number(Numeric::NumericPrefix(RemoveCommas(txtQTY->text()))));
  Grid1->SetTextMatrix(row, kColShelf1, txtStockNo1->text().trimmed());
  Grid1->SetTextMatrix(row, kColShelf2, txtStockNo2->text().trimmed());
  if (editedRow_ == 0) {
    AppendInsertionRow();
    Grid1->SetRowCol(Grid1->Rows() - 1, kColBarcode);
  }
  ClearEntry();
  txtBarcode->setFocus(Qt::OtherFocusReason);
  Yield(24);
  // Comes last because the events run just above may include a row change, through which
  // LoadSelectedRow sets editedRow_ again; the next entry has to start as a new row.
  editedRow_ = 0;
}

// Empties the entry fields with validation held back and puts 0 into the quantity. Barcode and
// editedRow_ are not touched, so callers reset them where needed.
void frmWarehousing::ClearEntry() {
  validating_ = true;
  for (QLineEdit* box : {txtBarcode, txtName, txtStockNo1, txtStockNo2, txtSTOCK}) box->clear();
  txtQTY->setText(QStringLiteral("0"));
  validating_ = false;
}

void frmWarehousing::LoadSelectedRow() {
  const int r = Grid1->Row();
  if (r < 1 || r >= Grid1->Rows()) return;
  // Column 1 holds the row's own index, so the row numbered 3 is edited as row 3. The blank last
  // row has no number and gives 0, which makes the next entry a new row.
  editedRow_ = static_cast<int>(Numeric::NumericPrefix(Grid1->TextMatrix(r, 1)));
  validating_ = true;
  txtBarcode->setText(Grid1->TextMatrix(r, kColBarcode));
  validating_ = false;
  // Set directly, because validation is held back while the box is filled and would not take the
  // code over.
  Barcode = Grid1->TextMatrix(r, kColBarcode);
  txtName->setText(Grid1->TextMatrix(r, kColName));
  txtQTY->setText(Grid1->TextMatrix(r, kColQty));
  if (!Barcode.trimmed().isEmpty()) {
    // The grid has no stock column, so the figure is fetched afresh each time a row is loaded.
    txtSTOCK->setText(GroupThousandsKeepingDecimals(mduPublicMethod::GetStock(Barcode)));
    ShowShelves(Barcode);
  } else {
    for (QLineEdit* box : {txtSTOCK, txtStockNo1, txtStockNo2}) box->clear();
  }
}

// Takes the good off the list on screen; the table follows at the next save. The blank last row is
// refused, since new entries are written into it.
void frmWarehousing::cmdDel_Click() {
  const int r = Grid1->Row();
  if (r < 1 || r >= Grid1->Rows() || Grid1->TextMatrix(r, kColBarcode).trimmed().isEmpty()) return;
  Grid1->RemoveItem(r);
  // The rows below have moved up by one, and their old numbers would make LoadSelectedRow point
  // one row too far.
  NumberRows();
  Barcode.clear();
  ClearEntry();
  txtBarcode->setFocus(Qt::OtherFocusReason);
  editedRow_ = 0;
}

// Clears the grid down to its heading and gives it a new blank row. The stored list stays as it is
// until cmdSave_Click.
void frmWarehousing::cmdEmpty_Click() {
  {
    WaitCursor wait;
    Grid1->SetRows(1);
  }
  AppendInsertionRow();
  Grid1->SetRowCol(Grid1->Rows() - 1, kColBarcode);
  editedRow_ = 0;
}

// Compares stamps, asks if the stored list has changed, then replaces it by the grid's. False
// means nothing was confirmed as saved, either because of an error, already shown, or because the
// user declined.
bool frmWarehousing::SaveCountList() {
  const auto failed = [](const platform::RuntimeError& e) {
    MessageBox::MsgBox(e.Err().Description, MessageBox::vbCritical | kRight, gCompanyName);
  };
  // Another station's save since this list was loaded: ask before replacing it. No
  // transaction is open while the question waits.
  goods::CountListStamp expected = loaded_;
  goods::CountListStamp now;
  if (!RunOnConnection([&] { now = goods::ReadCountListStamp(*gConnection); }, failed)) return false;
  if (!(now == loaded_)) {
    const int answer = MessageBox::MsgBox(
        QStringLiteral("ليست انبار گرداني پس از باز شدن اين فرم در ايستگاه ديگري ثبت شده است.") + u'\n' +
            QStringLiteral("آيا ليست اين فرم جايگزين آن شود؟"),
        MessageBox::vbYesNo | MessageBox::vbQuestion | MessageBox::vbDefaultButton2 | kRight, QStringLiteral("اخطار!"));
    // The second button is the default, so pressing Enter without reading keeps the other
    // station's list.
    if (answer != MessageBox::vbYes) return false;
    // The user has agreed to replace this newer list, so its stamp is what the save is told to
    // expect. loaded_ itself changes only when FillCountGrid loads the list.
    expected = now;
  }
  // Only barcode and quantity are stored; names and shelves come from Goods at the next load. Rows
  // without a barcode are skipped, which leaves out the blank last one. An empty list is passed on
  // too, so a cleared grid can be saved.
  QList<goods::CountedGood> counted;
  for (int r = 1; r < Grid1->Rows(); ++r) {
    const QString barcode = Grid1->TextMatrix(r, kColBarcode).trimmed();
    if (!barcode.isEmpty())
      counted.append({barcode, Numeric::NumericPrefix(RemoveCommas(Grid1->TextMatrix(r, kColQty)))});
  }
  if (!RunOnConnection(
          [&] {
            // Lives inside the work function, so the normal pointer is back before a failure
            // message opens.
            WaitCursor wait;
            goods::SaveCountList(*gConnection, counted, expected);
          },
          failed))
    return false;
  MessageBox::MsgBox(QStringLiteral("اطلاعات جديد با موفقيت ذخيره گرديد."), MessageBox::vbInformation,
                     QStringLiteral("توجه!"));
  Yield(1);
  return true;
}

void frmWarehousing::cmdSave_Click() {
  // A save that did not go through keeps the rows typed on the screen.
  if (!SaveCountList()) return;
  // Loading again also renews loaded_; with the old stamp, the next save could take this window's
  // own save for another station's and ask about it.
  FillCountGrid();
  savedRows_ = Grid1->Rows();
}

// The report commands get no rows from the grid, so entries not yet saved are not passed to them;
// the grid's tooltip asks the user to save first.
void frmWarehousing::cmdRep1_Click() { mduShellCommand::StartDovrinAcc(QStringLiteral("mnuRptWarehousingList")); }

void frmWarehousing::cmdRep2_Click() {
  // The tooltip is sent as the second argument, so a change to its wording also changes what the
  // report receives. The first argument tells this report from the one in cmdRep3_Click.
  mduShellCommand::SendCommand(QStringLiteral("mnuRptWarehousing"), {QStringLiteral("1"), cmdRep2->toolTip()});
}

void frmWarehousing::cmdRep3_Click() {
  mduShellCommand::SendCommand(QStringLiteral("mnuRptWarehousing"), {QStringLiteral("2"), cmdRep3->toolTip()});
}

void frmWarehousing::btnWarehousingPara_Click() {
  mduShellCommand::StartDovrinAcc(QStringLiteral("mnuRptWarehousingPara"));
}

void frmWarehousing::cmdExit_Click() {
  // Inside an MDI area the frame around the form has to be closed, or it would stay behind empty.
  // It closes the form in turn, so closeEvent can still ask and refuse.
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
    sub->close();
  else
    close();
}

void frmWarehousing::closeEvent(QCloseEvent* event) {
  // A changed number of rows raises the question. Ten goods loaded give 12 rows with the heading
  // and the blank one; adding a good makes 13, and anything but Yes keeps the window open.
  if (Grid1->Rows() != savedRows_ &&
      MessageBox::MsgBox(QStringLiteral("مقادير جديد ذخيره نشده است، آيا خارج مي شويد"),
                         MessageBox::vbYesNo | MessageBox::vbInformation, gCompanyName) != MessageBox::vbYes) {
    event->ignore();
    return;
  }
  QWidget::closeEvent(event);
}
