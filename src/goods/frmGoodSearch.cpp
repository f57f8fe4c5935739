/*
 * Typing, a changed kind or option, and Go all end in one query built from the box text, run on
 * gConnection and bound to the grid, whose first column is then renumbered. The constructor builds
 * and connects the controls without touching the database; the first activation loads the starting
 * list. OK and Cancel pass their result to the opener held in Ofrm and then call done(), which
 * notes the focused control for the next showing. A window receives a barcode only when its object
 * name is accepted here and it implements Openers::BarcodeOpener.
 */
#include "goods/frmGoodSearch.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/ConnectionScope.h"
#include "core/KeyFilter.h"
#include "core/MainModule.h"
#include "core/MessageBox.h"
#include "core/SharedState.h"
#include "core/mduPublicMethod_settings.h"
#include "goods/GoodSearch_Query.h"
#include "platform/ErrObject.h"
#include "platform/Grid.h"
#include "platform/SearchList.h"

namespace {

// The windows whose Barcode the dialog sets; OK delivers to no other opener.
bool TakesBarcode(const QString& openerName) {
  // Compared with the opener's objectName without regard to case. A window added here must also
  // implement Openers::BarcodeOpener, because cmdOk_Click tests both and otherwise closes without
  // delivering.
  static const char* const kOpeners[] = {
      "frmBuy",        "frmBuyInter",  "frmBuyUpdate",       "frmSaleUpdate",  "frmBuyInterUpdate",
      "frmSale",       "frmSaleInter", "frmSaleInterUpdate", "frmWarehousing", "frmGood",
  };
  for (const char* name : kOpeners)
    if (openerName.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return true;
  return false;
}

// A null opener gives false, so a Cancel after the opener was destroyed sets no flag. The whole
// name must match: frmSaleInter is not the sale window here.
bool IsSaleWindow(const QWidget* opener) {
  return opener && opener->objectName().compare(QLatin1String("frmSale"), Qt::CaseInsensitive) == 0;
}

// Up or Down with no Shift, Ctrl or Alt.
bool IsPlainArrow(int key, Qt::KeyboardModifiers modifiers) {
  const bool arrow = key == Qt::Key_Up || key == Qt::Key_Down;
  // The keypad modifier is not in the mask, so an arrow from the numeric pad still counts as
  // plain.
  return arrow && !(modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
}

const QStringList& GridCaptions() {
  // In the order of the query's columns: caption i heads grid column i + 1, as column 0 holds the
  // row number. The barcode therefore sits in column 1, where cmdOk_Click reads it, and the price
  // in column 4.
  static const QStringList captions = {QStringLiteral("كدكالا"), QStringLiteral("كد معادل"), QStringLiteral("نام"),
                                       QStringLiteral("قيمت فروش")};
  return captions;
}

class WaitCursor {
 public:
  // Qt stacks override cursors, so each set needs exactly one restore; the destructor gives it
  // even when the work in between throws.
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
  // A copy would restore twice for one set and pop a cursor that other code had put on the stack.
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace

frmGoodSearch::frmGoodSearch(QWidget* parent) : QDialog(parent, Qt::Dialog) {
  setObjectName(QStringLiteral("frmGoodSearch"));
  setWindowTitle(QStringLiteral("كالاها"));
  setLayoutDirection(Qt::RightToLeft);
  setModal(true);

  // Created in tab order: the search box first.
  txtSearch = new QLineEdit(this);
  txtSearch->setObjectName(QStringLiteral("txtSearch"));
  cmdSearch = new QPushButton(QStringLiteral("Go"), this);
  cmdSearch->setObjectName(QStringLiteral("cmdSearch"));
  lblSearch = new QLabel(QStringLiteral("جستجو بر اساس :"), this);
  lblSearch->setObjectName(QStringLiteral("lblSearch"));
  cmbSearch = new QComboBox(this);
  cmbSearch->setObjectName(QStringLiteral("cmbSearch"));
  cmbSearch->setEditable(false);
  lblSearch->setBuddy(cmbSearch);
  Frame1 = new QGroupBox(QStringLiteral("جستجو"), this);
  Frame1->setObjectName(QStringLiteral("Frame1"));
  optByMiddle = new QRadioButton(QStringLiteral("کل متن"), Frame1);
  optByMiddle->setObjectName(QStringLiteral("optByMiddle"));
  optByFirst = new QRadioButton(QStringLiteral("از ابتدا"), Frame1);
  optByFirst->setObjectName(QStringLiteral("optByFirst"));
  Grid1 = new platform::Grid(this);
  Grid1->setObjectName(QStringLiteral("Grid1"));
  Grid1->SetStretchCol(3);  // the good's name
  cmdOk = new QPushButton(QStringLiteral("&OK"), this);
  cmdOk->setObjectName(QStringLiteral("cmdOk"));
  cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
  cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
  // No default button: Enter belongs to the focused control.
  for (QPushButton* button : {cmdSearch, cmdOk, cmdCancel}) button->setDefault(false);

  // With one fixed row and one fixed column the goods start at row 1, column 1. NumberRows and
  // cmdOk_Click use FixedRows() to tell a good from the header.
  Grid1->SetFixedRows(1);
  Grid1->SetFixedCols(1);
  // The number column plus four captions makes five columns, 0 to 4.
  Grid1->SetCols(1 + static_cast<int>(GridCaptions().size()));
  Grid1->SetRows(1);
  for (int c = 0; c < GridCaptions().size(); ++c) Grid1->SetTextMatrix(0, c + 1, GridCaptions()[c]);
  Grid1->SetColFormat(4, QStringLiteral("#,###"));
  Grid1->SetColWidth(0, 45);
  Grid1->SetColWidth(1, 130);
  Grid1->SetColWidth(2, 100);
  Grid1->SetColWidth(3, 260);
  Grid1->SetColWidth(4, 100);
  Grid1->SetColSample(1, platform::Grid::kBarcodeSample);
  Grid1->SetColSample(4, platform::Grid::kAmountSample);
  Grid1->SetUserSort(true);
  Grid1->setSelectionBehavior(QAbstractItemView::SelectRows);

  auto* options = new QHBoxLayout(Frame1);
  options->addWidget(optByMiddle);
  options->addWidget(optByFirst);
  auto* kind = new QHBoxLayout;
  kind->addWidget(lblSearch);
  kind->addWidget(cmbSearch, 1);
  kind->addWidget(Frame1, 1);
  auto* search = new QHBoxLayout;
  search->addWidget(txtSearch, 1);
  search->addWidget(cmdSearch);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmdOk);
  buttons->addWidget(cmdCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(kind);
  layout->addLayout(search);
  layout->addWidget(Grid1, 1);
  layout->addLayout(buttons);
  resize(700, 480);

  KeyFilter::Attach(txtSearch, FieldKind::Text, FieldOption::PersianKeyboard);
  // Typing narrows the list; Up and Down in the box move the current row, Enter takes it.
  platform::SearchList::Attach(txtSearch, Grid1, [this] { FilterList(); }, [this] { cmdOk_Click(); });
  // Needed for eventFilter below, which sees the kind list's key releases.
  cmbSearch->installEventFilter(this);
  // Another kind or matching option filters the typed text again, so the list always
  // answers what the box and the options say.
  connect(cmbSearch, &QComboBox::activated, this, &frmGoodSearch::FilterList);
  // clicked, not toggled: setChecked in Form_Load and Form_Activate emits no clicked and so starts
  // no query, and a switch by the user filters once, though both buttons toggle.
  for (QRadioButton* option : {optByMiddle, optByFirst})
    connect(option, &QRadioButton::clicked, this, &frmGoodSearch::FilterList);

  connect(cmdSearch, &QPushButton::clicked, this, &frmGoodSearch::cmdSearch_Click);
  connect(cmdOk, &QPushButton::clicked, this, &frmGoodSearch::cmdOk_Click);
  connect(cmdCancel, &QPushButton::clicked, this, &frmGoodSearch::cmdCancel_Click);
  connect(Grid1, &platform::Grid::DblClick, this, &frmGoodSearch::cmdOk_Click);
  connect(Grid1, &platform::Grid::KeyDownEvent, this, &frmGoodSearch::Grid1_KeyDown);
  connect(Grid1, &platform::Grid::KeyUpEvent, this, [this](int key, Qt::KeyboardModifiers modifiers) {
    if (IsPlainArrow(key, modifiers)) Form_KeyDown(key);
  });
  // Sorting moves the numbers along with their rows, so they are written again afterwards.
  connect(Grid1, &platform::Grid::AfterSort, this, &frmGoodSearch::Grid1_AfterSort);

  // Comes last because it fills the kind list and checks an option, which must exist by then.
  Form_Load();
}

void frmGoodSearch::SetOpener(QWidget* opener, const QVariantMap& options) {
  (void)options;
  // Ofrm is a QPointer and turns null when the opener is destroyed, so the shared dialog never
  // keeps a dangling one.
  Ofrm = opener;
}

void frmGoodSearch::Form_Load() {
  firstActivation_ = true;
  // SearchFor passes the shown text, not the index, to goods::SearchKindOf, so a label changed
  // here must remain one that function recognises.
  cmbSearch->addItem(QStringLiteral("بارکد"));
  cmbSearch->addItem(QStringLiteral("كد معادل"));
  cmbSearch->addItem(QStringLiteral("نام"));
  // Holds only until the first activation, which checks optByMiddle; the two buttons share Frame1
  // and exclude each other.
  optByFirst->setChecked(true);
  // Index 2 is the third entry added above, the name.
  if (cmbSearch->count() > 0) cmbSearch->setCurrentIndex(2);
}

// Every showing activates the dialog; activation also follows a box it showed.
// The focus comes back to the control that had it when the dialog hid (the search
// box, its text selected, after OK); the first showing starts in the search box.
void frmGoodSearch::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The control may have been destroyed or moved out of the dialog since; the search box then
  // takes the focus.
  QWidget* focus = lastFocus_ && isAncestorOf(lastFocus_) ? lastFocus_.data() : txtSearch;
  focus->setFocus(Qt::OtherFocusReason);
  // Called directly as well as from changeEvent, so gActiveForm is set whichever comes first;
  // firstActivation_ keeps the second call from loading the list again.
  Form_Activate();
}

void frmGoodSearch::done(int result) {
  // Read before QDialog::done hides the dialog, while the focus is still where the user left it.
  lastFocus_ = focusWidget();
  QDialog::done(result);
}

void frmGoodSearch::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  // Qt sends this event both on gaining and on losing activation; isActiveWindow() lets only the
  // gain through.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) Form_Activate();
}

// The first activation fills the initial list, searching by name anywhere from then on.
void frmGoodSearch::Form_Activate() {
  if (firstActivation_) {
    // Cleared before the query, so an activation arriving during it does not load the list twice,
    // and a failed load is not repeated at each activation.
    firstActivation_ = false;
    WaitCursor wait;
    optByMiddle->setChecked(true);
    FillDefaultList();
  }
  MainModule::gActiveForm = this;
}

void frmGoodSearch::Form_KeyDown(int key) {
  (void)key;
  Grid1->setFocus(Qt::OtherFocusReason);
}

// Ignores the kind and the matching option. The grid is rebound only after the query succeeded, so
// a failure leaves its rows as they were.
void frmGoodSearch::FillDefaultList() {
  using namespace MainModule;
  RunOnConnection(
      [&] {
        const goods::GoodSearchQuery query =
            goods::DefaultListQuery(mduPublicMethod::IsSearchByStock(), mduPublicMethod::LimitClause());
        const db::RecordsetPtr rs = gConnection->Execute(query.sql, query.params);
        ShowRows(rs->Rows());
      },
      // The initial list is a convenience: a failure leaves it empty, without a message.
      [](const platform::RuntimeError&) {});
}

int frmGoodSearch::txtSearch_KeyPress(int KeyAscii) {
  // The 0 returned means that the Enter is used up and no key is left for the caller to keep.
  if (KeyAscii == 13) {
    cmdSearch_Click();
    return 0;
  }
  return MainModule::FilterKeyAscii(KeyFilter::KindText(FieldKind::Text), KeyAscii);
}

void frmGoodSearch::cmdSearch_Click() {
  const QString text = goods::CleanSearchText(txtSearch->text());
  // Written back only when cleaning changed something, since setText moves the cursor to the end
  // and drops the undo history. If nothing remains after cleaning, the list stays as it is.
  if (txtSearch->text() != text) txtSearch->setText(text);
  if (!text.isEmpty()) SearchFor(text);
}

// While the user types the box keeps its text as typed; an emptied box shows the
// first goods again.
void frmGoodSearch::FilterList() {
  const QString text = goods::CleanSearchText(txtSearch->text());
  if (text.isEmpty()) FillDefaultList();
  else SearchFor(text);
}

// Shared by typing and Go, so an error raised while typing also carries the routine name
// cmdSearch_Click. The text must already be cleaned and not empty, as both callers ensure.
void frmGoodSearch::SearchFor(const QString& text) {
  using namespace MainModule;
  const goods::GoodSearchKind kind = goods::SearchKindOf(cmbSearch->currentText());
  const goods::GoodSearchMatch match =
      optByMiddle->isChecked() ? goods::GoodSearchMatch::Anywhere : goods::GoodSearchMatch::FromStart;
  // Declared outside the lambda because the rows are bound after the connection work; when that
  // work fails the method returns before touching it.
  db::RecordsetPtr rs;
  if (!MainModule::WithConnection(this, QStringLiteral("cmdSearch_Click"), [&] {
        const goods::GoodSearchQuery query =
            goods::SearchQuery(*gConnection, kind, match, text, mduPublicMethod::IsSearchByStock(),
                               mduPublicMethod::LimitClause());
        rs = goods::RunSearch(*gConnection, query.sql, query.params);
      }))
    return;
  ShowRows(rs->Rows());
}

void frmGoodSearch::ShowRows(const QVector<QVector<QVariant>>& rows) {
  Grid1->BindRows(GridCaptions(), rows);
  NumberRows();
}

void frmGoodSearch::NumberRows() {
  // Row r shows r, so the first good is 1; with the header alone the loop does not run.
  for (int r = Grid1->FixedRows(); r < Grid1->Rows(); ++r) Grid1->SetTextMatrix(r, 0, QString::number(r));
}

void frmGoodSearch::cmdOk_Click() {
  const QString openerName = Ofrm ? Ofrm->objectName() : QString();
  const int row = Grid1->Row();
  // An empty grid, a current row in the header or an opener not on the list delivers nothing, yet
  // the dialog still closes as accepted.
  if (Grid1->Rows() > Grid1->FixedRows() && row >= Grid1->FixedRows() && TakesBarcode(openerName)) {
    // A cast across to the interface, which QWidget does not have; it gives null for a window that
    // does not implement it.
    if (auto* opener = dynamic_cast<Openers::BarcodeOpener*>(Ofrm.data()))
      opener->SetBarcode(Grid1->TextMatrix(row, 1).trimmed());
  }
  // Must precede done(), which stores the focused control: the next showing then starts in the
  // search box, where typing replaces the selected text.
  txtSearch->setFocus(Qt::OtherFocusReason);
  txtSearch->selectAll();
  done(QDialog::Accepted);
}

void frmGoodSearch::cmdCancel_Click() {
  // Waiting events run first and one of them, such as another Cancel, may hide the dialog; the
  // check that follows prevents a second done().
  QCoreApplication::processEvents();
  if (!isVisible()) return;  // already left while the events ran
  // Only frmSale is told of a cancel.
  if (IsSaleWindow(Ofrm)) {
    if (auto* opener = dynamic_cast<Openers::BarcodeOpener*>(Ofrm.data())) opener->SetSearchCancel(true);
  }
  done(QDialog::Rejected);
}

// QDialog sends Escape and the close button here, so these also set the sale window's cancel flag.
void frmGoodSearch::reject() { cmdCancel_Click(); }

void frmGoodSearch::Grid1_KeyDown(int key, Qt::KeyboardModifiers modifiers) {
  (void)modifiers;
  // Key_Enter is the numeric pad's key, Key_Return the main one.
  if (key == Qt::Key_Return || key == Qt::Key_Enter) cmdOk_Click();
}

void frmGoodSearch::Grid1_AfterSort() { NumberRows(); }

// Enter that no control took does nothing: the dialog has no default button.
void frmGoodSearch::keyPressEvent(QKeyEvent* event) {
  // The base class would turn Enter into a click on the default button, a role QDialog can give to
  // an autoDefault button by itself when shown.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

// The search box's arrows belong to its list (SearchList); the kind list's arrows
// lead into the list.
bool frmGoodSearch::eventFilter(QObject* watched, QEvent* event) {
  // On release the kind list has already handled the press itself, so the arrow still works there
  // before the focus moves to the grid.
  if (event->type() == QEvent::KeyRelease && watched == cmbSearch) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (IsPlainArrow(key->key(), key->modifiers())) Form_KeyDown(key->key());
  }
  return QDialog::eventFilter(watched, event);
}
