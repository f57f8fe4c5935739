/*
 * Runs a hand-entry window that works as a receipt or as a return; mode_ holds 1 or 4 for the kind
 * and steers titles, colours and the sale invoice box. BuildWindow makes the controls once, with
 * the entry row and line grid coming from the DocumentLines::Body in lines_, and then wires them.
 * Each showing that the program asks for runs Form_Load, which empties the boxes and calls
 * NewFactor, and then Form_Activate, which proposes a number. The centre list writes companyId_
 * and txtSearch together through TakeCentreRow. While code refills a grid, filling_ keeps the
 * row-change handlers quiet.
 */
#include "branchreceive/frmBuyInter.h"

#include <QButtonGroup>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "core/ConnectionScope.h"
#include "core/DocumentLines.h"
#include "core/InternalDocuments.h"
#include "core/KeyFilter.h"
#include "core/MainModule.h"
#include "core/MessageBox.h"
#include "core/Numeric.h"
#include "core/TextRoutines.h"
#include "core/WindowRegistry.h"
#include "core/mduDate.h"
#include "core/mduPublicMethod_lookups.h"
#include "core/WindowTeardown.h"
#include "platform/Controls.h"
#include "platform/ErrObject.h"
#include "platform/Grid.h"
#include "platform/MaskedBox.h"
#include "platform/WindowFit.h"

using namespace MainModule;

namespace {

// A twip is 1/1440 inch, so 400 twips are 20 points.
constexpr int kRowHeight = platform::TwipsToPixels(400);

using platform::NewBox;

using platform::NewButton;

// Setting a style sheet replaces the one the widget had, so a later call changes the colour and
// does not add to it.
void SetBack(QWidget* widget, const QColor& colour) {
  widget->setStyleSheet(QStringLiteral("background-color: %1;").arg(colour.name()));
}

}  // namespace

// lines_ has to exist before BuildWindow runs, because BuildWindow calls Build and WireCommands on
// it. The column numbers given to the body follow the captions BuildWindow writes into Grid1, so
// the two lists change together.
frmBuyInter::frmBuyInter(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frmBuyInter"));
  setWindowTitle(QStringLiteral("فرم دريافت"));
  setLayoutDirection(Qt::RightToLeft);
  lines_ = new DocumentLines::Body(this, Barcode, {1, 2, 3, 4, 5, 6, -1, 7, 8},
                                   DocumentLines::RoutinesOf(this, &frmBuyInter::AfterGoodSelect, &frmBuyInter::cmdOk_Click,
                                                             &frmBuyInter::cmdDel_Click, &frmBuyInter::EditRowRoutine,
                                                             &frmBuyInter::cmdCustomer_Click));
  lines_->unknownGood = DocumentLines::UnknownGood::OfferBeside;
  lines_->amounts.rule = DocumentLines::LineRule::LessDiscount;
  BuildWindow();
}

frmBuyInter::~frmBuyInter() { WindowTeardown::DetachControls(this); }

void frmBuyInter::BuildWindow() {
  txtNo = NewBox(this, "txtNo");
  // The mask asks for four, two and two digits and shows "_" for those not typed yet. The box runs
  // left to right, so the year stays in front inside the right-to-left window.
  txtDate1 = new platform::MaskedBox(this, "txtDate1", QStringLiteral("9999/99/99;_"));
  txtDate1->setLayoutDirection(Qt::LeftToRight);
  auto* kinds = new QButtonGroup(this);
  rdoType2[0] = new QRadioButton(QStringLiteral("دريافت"), this);
  rdoType2[1] = new QRadioButton(QStringLiteral("مرجوعي "), this);
  // The ids matter: the button group passes them to rdoType2_Click, where 0 is a receipt and 1 a
  // return.
  for (int i = 0; i < 2; ++i) {
    rdoType2[i]->setObjectName(QStringLiteral("rdoType2(%1)").arg(i));
    kinds->addButton(rdoType2[i], i);
  }
  lblBaseFactor = new QLabel(QStringLiteral("شماره فاکتور فروش :"), this);
  lblBaseFactor->setObjectName(QStringLiteral("lblBaseFactor"));
  txtBase = NewBox(this, "txtBase");
  txtSearch = NewBox(this, "txtSearch");
  cmdCombo = NewButton(this, "cmdCombo", QStringLiteral("▼"));
  Grid2 = new platform::Grid(this);
  Grid2->setObjectName(QStringLiteral("Grid2"));
  Grid2->setSelectionBehavior(QAbstractItemView::SelectRows);
  // Column 0 is hidden, column 1 holds the centre's ID and column 2 its name. TakeCentreRow reads
  // columns 1 and 2 by these numbers.
  Grid2->SetCols(3);
  Grid2->SetTextMatrix(0, 1, QStringLiteral("کد مرکز"));
  Grid2->SetTextMatrix(0, 2, QStringLiteral("نام مرکز"));
  Grid2->SetColHidden(0, true);
  Grid2->hide();
  auto* pays = new QButtonGroup(this);
  const char* payCaptions[] = {"نقدي", "مبادله", "چک", "اماني"};
  for (int i = 0; i < 4; ++i) {
    rdoType[i] = new QRadioButton(QString::fromUtf8(payCaptions[i]), this);
    rdoType[i]->setObjectName(QStringLiteral("rdoType(%1)").arg(i));
    pays->addButton(rdoType[i], i);
  }
  txtNote = NewBox(this, "txtNote");
  txtDiscount = NewBox(this, "txtDiscount");
  txtOther = NewBox(this, "txtOther");
  txtSum = NewBox(this, "txtSum");
  txtSum->setReadOnly(true);
  lblWait = new QLabel(QStringLiteral("لطفا منتظر بمانيد..."), this);
  lblWait->setObjectName(QStringLiteral("lblWait"));
  lblWait->hide();
  btnTemporarySave = NewButton(this, "btnTemporarySave", QStringLiteral("ثبت موقت"));
  btnFinalSave = NewButton(this, "btnFinalSave", QStringLiteral("ثبت نهايي"));
  btnImportData = NewButton(this, "btnImportData", QStringLiteral("کپي از سند"));
  cmdExit = NewButton(this, "cmdExit", QStringLiteral("خروج"));

  DocumentLines::EntryNames names;
  // This form has none of these entry boxes, so their names are null and the Build call passes no
  // pointers for them.
  names.discountFee = names.afterDiscount = names.taxPercent = names.taxFee = names.withTax = names.sellPrice = nullptr;
  names.goodList = "cmdCustomer";
  // Build receives the addresses of the member pointers and fills them in. The tab chain, layout,
  // key filters and connections below use these controls, so they must come after this call.
  lines_->Build({.barcode = &txtBarcode, .name = &txtName, .stock = &txtSTOCK, .unit = &txtUnit, .qty = &txtQTY,
                 .fee = &txtFEE, .price = &txtPRICE, .discountPercent = &txtDiscountPercent, .goodList = &cmdCustomer,
                 .ok = &cmdOk, .del = &cmdDel, .grid = &Grid1},
                names);
  cmdCustomer->setText(QStringLiteral("جستجو"));
  platform::TabChain({txtBarcode, txtName, txtQTY, txtFEE, txtDiscountPercent, txtPRICE, txtSTOCK, txtUnit, cmdOk,
                      cmdDel, cmdCustomer, Grid1});
  // Column 0 is hidden and unused by the captions, which is why the loop starts at 1 and the first
  // caption is empty.
  Grid1->SetCols(9);
  const char* captions[] = {"", "رديف", "کد کالا - بارکد", "شرح کالا", "تعداد", "قيمت واحد", "درصد تخفيف", "قيمت کل", "واحد کالا"};
  for (int col = 1; col < 9; ++col) Grid1->SetTextMatrix(0, col, QString::fromUtf8(captions[col]));
  Grid1->SetColHidden(0, true);
  // Quantity, unit price and line total get thousands separators and up to three decimals, so
  // 1234.5 reads 1,234.5. The percent in column 6 keeps its plain text.
  for (int col : {4, 5, 7}) Grid1->SetColFormat(col, QStringLiteral("#,##0.###"));
  Grid1->SetColSample(2, platform::Grid::kBarcodeSample);

  // Layout: header, centre list, entry row, grid, totals and buttons.
  auto* header = new QGridLayout;
  platform::FormGrid form(this, header);
  form.Labelled(QStringLiteral("شماره فاکتور :"), txtNo, 0);
  form.Labelled(QStringLiteral("تاريخ :"), txtDate1, 2);
  auto* kindBox = new QHBoxLayout;
  kindBox->addWidget(new QLabel(QStringLiteral("نوع فاکتور :"), this));
  kindBox->addWidget(rdoType2[0]);
  kindBox->addWidget(rdoType2[1]);
  header->addLayout(kindBox, 0, 4, 1, 2);
  // This label is placed by hand and kept as a member because rdoType2_Click hides it together
  // with txtBase for a return.
  header->addWidget(lblBaseFactor, 1, 0);
  header->addWidget(txtBase, 1, 1);
  auto* centre = new QHBoxLayout;
  centre->addWidget(txtSearch, 1);
  centre->addWidget(cmdCombo);
  header->addWidget(new QLabel(QStringLiteral("نام مرکز :"), this), 1, 2);
  header->addLayout(centre, 1, 3);
  auto* payBox = new QHBoxLayout;
  payBox->addWidget(new QLabel(QStringLiteral("نحوه تسويه :"), this));
  for (QRadioButton* button : rdoType) payBox->addWidget(button);
  header->addLayout(payBox, 1, 4, 1, 2);
  // Row 1 was filled directly on the header layout, not through form, so form has to be moved past
  // it.
  form.SetRow(2);
  form.Labelled(QStringLiteral("توضيحات :"), txtNote, 0);

  // The line on two rows, the good and then its amounts, so the window fits the inner
  // area of a 1024×768 screen.
  auto* entry = new QGridLayout;
  platform::FormGrid line(this, entry);
  line.Stacked({{QStringLiteral("کد کالا :"), txtBarcode}, {QStringLiteral("شرح :"), txtName, 3},
                {QStringLiteral("موجودي انبار :"), txtSTOCK}, {QStringLiteral("واحد کالا :"), txtUnit}});
  line.Stacked({{QStringLiteral("تعداد|مقدار :"), txtQTY}, {QStringLiteral("قيمت واحد :"), txtFEE},
                {QStringLiteral("درصد تخفيف :"), txtDiscountPercent}, {QStringLiteral("مبلغ کل :"), txtPRICE},
                {cmdCustomer}, {cmdOk}, {cmdDel}});

  auto* totals = new QHBoxLayout;
  platform::AddCaptioned(totals, QStringLiteral("تخفيف :"), txtDiscount);
  platform::AddCaptioned(totals, QStringLiteral("هزينههاي جانبي :"), txtOther);
  platform::AddCaptioned(totals, QStringLiteral("قيمت کل :"), txtSum);
  totals->addStretch();
  auto* commands = new QHBoxLayout;
  commands->addStretch();
  commands->addWidget(lblWait);
  commands->addWidget(btnImportData);
  commands->addWidget(btnTemporarySave);
  commands->addWidget(btnFinalSave);
  commands->addWidget(cmdExit);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(header);
  layout->addWidget(Grid2);
  layout->addLayout(entry);
  // Only the line grid has a stretch factor here, so spare height goes to the lines and not to the
  // centre list.
  layout->addWidget(Grid1, 1);
  layout->addLayout(totals);
  layout->addLayout(commands);
  resize(980, 600);
  platform::ScrollContent(this);
  // The window takes the main window's inner area, so its lines take the height left.
  platform::FillMdiAreaAtEachShowing(this);

  for (QLineEdit* box : {txtNo, txtQTY, txtFEE, txtDiscountPercent, txtDiscount, txtOther})
    KeyFilter::Attach(box, FieldKind::Numeric, FieldOption::SelectAllOnFocus);
  KeyFilter::Attach(txtBarcode, FieldKind::Text, FieldOption::SelectAllOnFocus | FieldOption::EnglishKeyboard);
  KeyFilter::Attach(txtName, FieldKind::Text, FieldOption::SelectAllOnFocus | FieldOption::PersianKeyboard);
  for (QLineEdit* box : {txtBase, txtPRICE, txtSTOCK, txtSearch})
    KeyFilter::Attach(box, FieldKind::Text, FieldOption::SelectAllOnFocus);
  // Enter runs the key press step and then the validation directly, without waiting for the box to
  // lose focus. 13 is the carriage return code.
  KeyFilter::Of(txtBarcode)->SetEnterHandler([this] {
    txtBarcode_KeyPress(13);
    txtBarcode_Validate(false);
    return true;
  });
  // These three boxes are watched by eventFilter: the barcode for leaving the box, the search box
  // and the centre list for key releases.
  txtBarcode->installEventFilter(this);
  txtSearch->installEventFilter(this);
  Grid2->installEventFilter(this);

  // idClicked comes only from a user's click, not from setChecked. Form_Load therefore sets the
  // receipt state itself when it checks the first button.
  connect(kinds, &QButtonGroup::idClicked, this, &frmBuyInter::rdoType2_Click);
  connect(cmdCombo, &QPushButton::clicked, this, [this] {
    ToggleCentreList();
    txtSearch->setFocus(Qt::OtherFocusReason);
  });
  // Moving through the list with the arrow keys takes over each row but leaves the list open; a
  // click takes the row and closes it.
  connect(Grid2, &platform::Grid::RowColChange, this, [this] {
    if (!filling_) TakeCentreRow(false);
  });
  connect(Grid2, &platform::Grid::Click, this, [this] { TakeCentreRow(true); });
  lines_->WireCommands();
  // The guard matters when NewFactor rebuilds the grid: without it, a row change in the middle of
  // the reset could load a half-cleared line into the entry boxes.
  connect(Grid1, &platform::Grid::RowColChange, this, [this] {
    if (!filling_) EditRowRoutine();
  });
  // editingFinished comes on Enter or when focus leaves, so the price is worked out for a finished
  // entry and not for each keystroke.
  for (QLineEdit* box : {txtQTY, txtFEE, txtDiscountPercent})
    connect(box, &QLineEdit::editingFinished, this, &frmBuyInter::PreviewPrice);
  for (QLineEdit* box : {txtDiscount, txtOther})
    connect(box, &QLineEdit::editingFinished, this, &frmBuyInter::CalculateSum);
  connect(btnImportData, &QPushButton::clicked, this, &frmBuyInter::btnImportData_Click);
  connect(btnTemporarySave, &QPushButton::clicked, this, &frmBuyInter::btnTemporarySave_Click);
  connect(btnFinalSave, &QPushButton::clicked, this, &frmBuyInter::btnFinalSave_Click);
  connect(cmdExit, &QPushButton::clicked, this, &frmBuyInter::cmdExit_Click);
}

void frmBuyInter::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Spontaneous show events come from the window system, for example when a minimised window is
  // restored. They must not reach Form_Load, which would wipe the document being typed.
  if (event->spontaneous()) return;
  auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
  // activationSource_ remembers the frame already connected, so showing the window again in the
  // same frame does not connect a second time and run Form_Activate twice per activation. Without
  // delete-on-close the frame and this form outlive a close and can be shown again.
  if (sub && sub != activationSource_) {
    activationSource_ = sub;
    sub->setAttribute(Qt::WA_DeleteOnClose, false);
    // The signal also reports changes such as maximising, so only the step from inactive to active
    // counts.
    connect(sub, &QMdiSubWindow::windowStateChanged, this, [this](Qt::WindowStates before, Qt::WindowStates now) {
      if (now.testFlag(Qt::WindowActive) && !before.testFlag(Qt::WindowActive)) Form_Activate();
    });
  }
  Form_Load();
  Form_Activate();
}

void frmBuyInter::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // Inside an MDI frame this widget is not a window of its own and the frame's signal does the
  // work; this branch serves the form when it stands alone.
  if (event->type() == QEvent::ActivationChange && isWindow() && isActiveWindow()) Form_Activate();
}

// Every opening starts a new document with empty boxes.
void frmBuyInter::Form_Load() {
  // Clearing txtSearch here starts no search, because the search follows key releases and not text
  // changes.
  for (QLineEdit* box : {txtNo, txtBase, txtSearch, txtNote, txtDiscount, txtOther, txtSum, txtBarcode, txtName,
                         txtPRICE, txtSTOCK, txtUnit, txtDiscountPercent})
    box->clear();
  txtQTY->setText(QStringLiteral("0"));
  txtFEE->setText(QStringLiteral("0"));
  txtPRICE->setText(QStringLiteral("0"));
  // Checking the button does not call rdoType2_Click, so the sale invoice label and box are shown
  // again here and NewFactor sets mode_ back to 1.
  rdoType2[0]->setChecked(true);
  rdoType[0]->setChecked(true);
  lblBaseFactor->show();
  txtBase->show();
  Grid2->hide();
  NewFactor();
  // An empty pattern lists all centres of the type.
  FillCentres(QString());
  saveKey_.SettleKept(this);
  // The clerk starts with the goods, as in the send window.
  txtBarcode->setFocus(Qt::OtherFocusReason);
}

// Resets the document's state and the line grid, but not the header and entry boxes apart from the
// date; Form_Load clears those. companyId_ 0 means that no centre is chosen.
void frmBuyInter::NewFactor() {
  saveKey_.NewDocument();
  companyId_ = 0;
  Barcode.clear();
  editRow_ = 0;
  isUpdatable_ = true;
  // gToday is refreshed first, so a program left running past midnight does not offer yesterday's
  // date.
  mduDate::RefreshToday();
  txtDate1->setText(gToday);
  mode_ = 1;
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, QColor(239, 235, 222));
  setPalette(palette);
  setAutoFillBackground(true);
  filling_ = true;
  // Two rows are the heading and one blank line. Row 1 is emptied cell by cell, since cutting the
  // row count alone would leave the old first line in place.
  Grid1->SetRows(2);
  for (int col = 0; col < Grid1->Cols(); ++col) Grid1->SetTextMatrix(1, col, QString());
  Grid1->SetRowHeight(0, kRowHeight);
  Grid1->SetRowHeight(1, kRowHeight);
  filling_ = false;
}

// Runs after each showing and each time the window becomes active. It puts a newly proposed number
// in txtNo over whatever stands there, and keeps the same number in suggestedNo_ for comparison.
void frmBuyInter::Form_Activate() {
  suggestedNo_ = GetNewDocNo();
  txtNo->setText(suggestedNo_);
  if (mode_ == 1)
    setWindowTitle(QStringLiteral("دريافت از مرکز"));
  else if (mode_ == 4)
    setWindowTitle(QStringLiteral("مرجوعي به مرکز"));
  // Barcode is taken again from the box, so the member and the name shown agree with what is
  // typed. An empty box skips the lookup.
  Barcode = txtBarcode->text().trimmed();
  txtName->setText(Barcode.isEmpty() ? QString() : mduPublicMethod::GetName(Barcode));
  gActiveForm = this;
}

// Gives the next number as text, or an empty string when the connection or the query fails.
// Receipts and returns both take their proposal from the receipt series, as mode_ is not looked
// at.
QString frmBuyInter::GetNewDocNo() {
  QString next;
  WithConnection(this, QStringLiteral("GetNewDocNo"), [&] {
    next = QString::number(InternalDocuments::ProposedDocNo(*gConnection, branchreceive::kReceiptSeries));
  });
  return next;
}

// Index 0 gives mode 1 and index 1 gives mode 4, the same pair of values the list window filters
// by.
void frmBuyInter::rdoType2_Click(int index) {
  const bool receipt = index == 0;
  mode_ = receipt ? 1 : 4;
  setWindowTitle(receipt ? QStringLiteral("دريافت از مرکز") : QStringLiteral("مرجوعي به مرکز"));
  lblBaseFactor->setVisible(receipt);
  txtBase->setVisible(receipt);
  ApplyKindColours(receipt);
}

void frmBuyInter::ApplyKindColours(bool receipt) {
  // A receipt has a strong and a light blue; a return uses one orange for both. The strong colour
  // also draws the grid lines.
  const QColor strong = receipt ? QColor(128, 169, 255) : QColor(255, 192, 128);
  const QColor light = receipt ? QColor(213, 225, 255) : QColor(255, 192, 128);
  for (QLineEdit* box : {txtBarcode, txtSTOCK}) SetBack(box, strong);
  for (QLineEdit* box : {txtName, txtQTY, txtFEE, txtPRICE, txtUnit}) SetBack(box, light);
  const QColor cells = receipt ? QColor(Qt::white) : palette().color(QPalette::ToolTipBase);
  Grid1->setStyleSheet(QStringLiteral("QTableWidget { background-color: %1; gridline-color: %2; }")
                           .arg(cells.name(), strong.name()));
}

// The centre list: TypeNo 1 rows whose name holds the pattern, by name.
void frmBuyInter::FillCentres(const QString& pattern) {
  RunOnConnection(
      [&] {
        // The pattern is bound as a parameter, so quotes in it do no harm to the statement, though
        // a typed % or _ still works as a wildcard. For example "ab" becomes "%ab%", while an
        // empty pattern becomes "%%" and also finds rows whose name is null.
        const db::RecordsetPtr rs = gConnection->Execute(
            QStringLiteral("SELECT COALESCE(ID, 0) AS ID, COALESCE(Name, '') AS Name FROM tblCenterBranches "
                           "WHERE TypeNo = 1 AND COALESCE(Name, '') LIKE ? ORDER BY Name"),
            {QStringLiteral("%") + pattern + QStringLiteral("%")});
        QVector<QVector<QVariant>> rows;
        for (; !rs->Eof(); rs->MoveNext())
          rows.append({rs->Long(QStringLiteral("ID")), rs->Text(QStringLiteral("Name"))});
        // Binding can move the current row. Without the flag TakeCentreRow would answer and
        // overwrite the text the clerk is still typing in txtSearch.
        filling_ = true;
        Grid2->BindRows({QStringLiteral("کد مرکز"), QStringLiteral("نام مرکز")}, rows);
        Grid2->SetColHidden(0, true);
        filling_ = false;
      },
      [&](const platform::RuntimeError& e) {
        // An error may leave the block above before it lowers the flag; left raised, it would keep
        // both grids from reacting to row changes.
        filling_ = false;
        MessageBox::ReportFormError(e.Err(), this, QStringLiteral("RoutineSearch"));
      });
}

void frmBuyInter::RoutineSearch() { FillCentres(txtSearch->text().trimmed()); }

void frmBuyInter::ToggleCentreList() { Grid2->setVisible(!Grid2->isVisible()); }

// Copies the current centre into txtSearch and companyId_. With only the heading left after a
// search, both are emptied. A current row below 1 counts as the first centre, so row 0 becomes row
// 1.
void frmBuyInter::TakeCentreRow(bool hide) {
  if (Grid2->Rows() <= 1) {
    txtSearch->clear();
    companyId_ = 0;
  } else {
    const int row = std::max(1, Grid2->Row());
    txtSearch->setText(Grid2->TextMatrix(row, 2).trimmed());
    companyId_ = static_cast<qint64>(Numeric::NumericPrefix(Grid2->TextMatrix(row, 1)));
  }
  if (hide) Grid2->hide();
}

// Only watches: each path ends in the base call, so the controls still handle their events
// themselves.
bool frmBuyInter::eventFilter(QObject* watched, QEvent* event) {
  if (watched == txtBarcode && event->type() == QEvent::FocusOut && !moving_) {
    const auto reason = static_cast<QFocusEvent*>(event)->reason();
    // Leaving by Tab or mouse validates the barcode. Switching to another window or opening a
    // popup does not count as leaving, and moving_ prevents a second validation when Enter has
    // moved the focus.
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) txtBarcode_Validate(false);
  } else if (watched == txtSearch && event->type() == QEvent::KeyRelease) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up) {
      // Up or Down opens the list and moves the focus into it, so the next arrow presses walk its
      // rows. If the list was open, it closes, and the current row is taken in both cases. With
      // Shift nothing happens.
      if (!(key->modifiers() & Qt::ShiftModifier)) {
        ToggleCentreList();
        if (Grid2->isVisible()) Grid2->setFocus(Qt::OtherFocusReason);
        TakeCentreRow(false);
      }
    } else if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) {
      // At key release the box already holds the new text, so the search sees the character just
      // typed.
      RoutineSearch();
    }
  } else if (watched == Grid2 && event->type() == QEvent::KeyRelease) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !(key->modifiers() & Qt::ShiftModifier)) {
      TakeCentreRow(true);
      txtSearch->setFocus(Qt::OtherFocusReason);
    } else if (key->key() < Qt::Key_Left || key->key() > Qt::Key_Down) {
      // The four arrow keys have adjacent codes from Key_Left to Key_Down and keep the focus in
      // the list. Other keys return to the search box, as does Enter with Shift, which takes no
      // row.
      txtSearch->setFocus(Qt::OtherFocusReason);
    }
  }
  return QWidget::eventFilter(watched, event);
}

void frmBuyInter::cmdExit_Click() { CloseWindow(); }

void frmBuyInter::CloseWindow() {
  // In the MDI area the frame is closed, as closing only the inner widget would leave an empty
  // frame behind.
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
    sub->close();
  else
    close();
}
