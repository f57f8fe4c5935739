/*
 * Lets the user pick one value of a code level and passes it back to the window that opened the
 * list. SetOpener resets the dialog, takes the options and calls frmParametersListSetup, which
 * turns btnNumber into the TypeNo kept in levelKind_ and reads the rows. Searching and adding a
 * value reuse levelKind_, so they depend on that setup having run. The queries deliver Counter,
 * Code and Name in this order, and ShowRows puts them into the grid, from which cmdOk_Click reads
 * the choice.
 */
#include "codes/frmParametersList.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPoint>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>

#include "codes/CodeLevels.h"
#include "core/ConnectionScope.h"
#include "core/KeyFilter.h"
#include "core/KeyboardLayout.h"
#include "core/MainModule.h"
#include "core/MessageBox.h"
#include "core/Numeric.h"
#include "core/SharedState.h"
#include "core/mduCodePara.h"
#include "platform/Grid.h"

namespace {

const QString kDefaultCaption = QStringLiteral("نام محصول");

// Column 0 is left for the row number, so the query's columns start at 1. These constants follow
// the column order of the SELECT statements and have to change with them.
constexpr int kColCounter = 1;
constexpr int kColCode = 2;
constexpr int kColName = 3;

// Ends in an open WHERE clause with one placeholder for the TypeNo; txtSearch_Change appends its
// condition and a second placeholder, so the parameters go in that order.
const QString kLevelValues =
    QStringLiteral("SELECT Counter, COALESCE(Code, '') AS Code, COALESCE(Name, '') AS Name FROM Types WHERE TypeNo = ?");

}  // namespace

frmParametersList::frmParametersList(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmParametersList"));
  setLayoutDirection(Qt::RightToLeft);
  setModal(true);
  setWindowTitle(kDefaultCaption);

  txtSearch = new QLineEdit(this);
  txtSearch->setObjectName(QStringLiteral("txtSearch"));
  cmbSearch = new QComboBox(this);
  cmbSearch->setObjectName(QStringLiteral("cmbSearch"));
  Grid1 = new platform::Grid(this);
  Grid1->setObjectName(QStringLiteral("Grid1"));
  Grid1->SetStretchCol(kColName);
  Grid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  cmdOk = new QPushButton(QStringLiteral("تاييد"), this);
  cmdOk->setObjectName(QStringLiteral("cmdOk"));
  cmdExit = new QPushButton(QStringLiteral("خروج"), this);
  cmdExit->setObjectName(QStringLiteral("cmdExit"));
  cmdNew = new QPushButton(QStringLiteral("جديد"), this);
  cmdNew->setObjectName(QStringLiteral("cmdNew"));
  // Push buttons in a QDialog are auto-default, so Enter in the search box could press one of them
  // and close the list. Turning both properties off prevents this.
  for (QPushButton* button : {cmdOk, cmdExit, cmdNew}) {
    button->setAutoDefault(false);
    button->setDefault(false);
  }

  auto* search = new QHBoxLayout;
  search->addWidget(cmbSearch);
  search->addWidget(txtSearch, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(cmdOk);
  buttons->addWidget(cmdNew);
  buttons->addStretch();
  buttons->addWidget(cmdExit);
  auto* layout = new QGridLayout(this);
  layout->addLayout(search, 0, 0);
  layout->addWidget(Grid1, 1, 0);
  layout->addLayout(buttons, 2, 0);
  resize(420, 380);

  KeyFilter::Attach(txtSearch, FieldKind::Text, FieldOption::PersianKeyboard);
  connect(txtSearch, &QLineEdit::textChanged, this, &frmParametersList::txtSearch_Change);
  connect(cmdOk, &QPushButton::clicked, this, &frmParametersList::cmdOk_Click);
  connect(cmdExit, &QPushButton::clicked, this, &frmParametersList::cmdExit_Click);
  connect(cmdNew, &QPushButton::clicked, this, &frmParametersList::cmdNew_Click);
  // A double click does the same as OK, but only while OK is enabled.
  connect(Grid1, &platform::Grid::DblClick, this, [this] {
    if (cmdOk->isEnabled()) cmdOk_Click();
  });
  // The search box gives the English layout back when it loses the focus.
  // The box is compared, never reached through the window, which may be going away.
  connect(qApp, &QApplication::focusChanged, this, [search = QPointer<QLineEdit>(txtSearch)](QWidget* old, QWidget*) {
    if (old && old == search) MainModule::SetKeyboardLanguage(QStringLiteral("2"));
  });
  Form_Load();
}

// A fresh load: empty list and search, the default caption and position, WithOutLink off.
void frmParametersList::Form_Load() {
  {
    // Clearing the box with signals on would start a search for the level of the previous showing.
    const QSignalBlocker blocker(txtSearch);
    txtSearch->clear();
  }
  cmbSearch->clear();
  cmbSearch->addItem(QStringLiteral("نام"));
  cmbSearch->addItem(QStringLiteral("کد"));
  cmbSearch->setCurrentIndex(0);
  Grid1->SetRows(1);
  Grid1->SetCols(4);
  Grid1->Clear();
  setWindowTitle(kDefaultCaption);
  move(platform::TwipsToPixels(1800), platform::TwipsToPixels(500));
  WithOutLink = false;
  levelKind_ = 0;
}

void frmParametersList::SetOpener(QWidget* opener, const QVariantMap& options) {
  // The reset has to come first, because it sets the caption, position and WithOutLink that the
  // options below override. The setup comes last, as it reads btnNumber and WithOutLink.
  Form_Load();
  Ofrm = opener;
  btnNumber = static_cast<qint16>(options.value(QStringLiteral("btnNumber")).toInt());
  WithOutLink = options.value(QStringLiteral("WithOutLink"), false).toBool();
  if (options.contains(QStringLiteral("Caption"))) setWindowTitle(options.value(QStringLiteral("Caption")).toString());
  if (options.contains(QStringLiteral("Position"))) move(options.value(QStringLiteral("Position")).toPoint());
  frmParametersListSetup(options.value(QStringLiteral("Parent"), 0.0).toDouble());
}

void frmParametersList::ShowRows(const db::RecordsetPtr& rs, bool numberRows) {
  list_.Rs = rs;
  SetDataSource(*Grid1, *rs);
  Grid1->SetTextMatrix(0, kColCounter, QStringLiteral("Counter"));
  Grid1->SetTextMatrix(0, kColCode, QStringLiteral("کد"));
  Grid1->SetTextMatrix(0, kColName, QStringLiteral("شرح"));
  // The Counter column is hidden but keeps its text, which cmdOk_Click needs to identify the
  // chosen value.
  Grid1->SetColHidden(kColCounter, true);
  if (numberRows)
    for (int row = 1; row < Grid1->Rows(); ++row) Grid1->SetTextMatrix(row, 0, QString::number(row));
  // Row 1 becomes current at once, so OK without any selection by the user takes the first value.
  if (Grid1->Rows() > 1) Grid1->SetRowCol(1, kColCode);
  Grid1->viewport()->update();
}

void frmParametersList::frmParametersListSetup(double parentCounter) {
  using namespace MainModule;
  // Button 3 gives 200 + 3 = 203, and button 53 gives 450 + 53 = 503. Numbers outside both ranges
  // give 0.
  if (btnNumber >= 1 && btnNumber <= 15) levelKind_ = static_cast<qint16>(200 + btnNumber);
  else if (btnNumber >= 51 && btnNumber <= 65) levelKind_ = static_cast<qint16>(450 + btnNumber);
  else levelKind_ = 0;
  WithConnection(this, QStringLiteral("frmParametersListSetup"), [&] {
    list_.Cn = gConnection;
    const int kind = levelKind_;
    const qint64 parent = static_cast<qint64>(parentCounter);
    db::RecordsetPtr rs;
    // The first level of either family has no level above it, so the parent is not looked at.
    if (kind == 201 || kind == 501 || WithOutLink) {
      gSQL = kLevelValues;
      rs = gConnection->Execute(gSQL, {kind});
    } else if (gConnection->Scalar(QStringLiteral("SELECT COUNT(*) FROM TypesLink WHERE Link = ?"), {parent}).toLongLong() > 0) {
      // In TypesLink, Counter is the value on this level and Link is its parent. The join keeps
      // the values of this TypeNo that are linked to the given parent.
      gSQL = QStringLiteral(
          "SELECT Types.Counter, COALESCE(Types.Code, '') AS Code, COALESCE(Types.Name, '') AS Name FROM Types "
          "INNER JOIN TypesLink ON Types.Counter = TypesLink.Counter WHERE Types.TypeNo = ? AND TypesLink.Link = ?");
      rs = gConnection->Execute(gSQL, {kind, parent});
    } else {
      // A parent without any links gives one row of empty texts instead of no rows. The three
      // column names stay the same, so ShowRows needs no special case.
      gSQL = QStringLiteral("SELECT '' AS Counter, '' AS Code, '' AS Name");
      rs = gConnection->Execute(gSQL);
    }
    ShowRows(rs, true);
  });
}

void frmParametersList::txtSearch_Change() {
  using namespace MainModule;
  const QString text = txtSearch->text().trimmed();
  if (text != txtSearch->text()) {
    const QSignalBlocker blocker(txtSearch);
    txtSearch->setText(text);
  }
  WithConnection(this, QStringLiteral("txtSearch_Change"), [&] {
    const bool byCode = cmbSearch->currentText() == QStringLiteral("کد");
    gSQL = kLevelValues + (byCode ? QStringLiteral(" AND lower(COALESCE(Code, '')) LIKE ? ESCAPE '\\'")
                                  : QStringLiteral(" AND lower(COALESCE(Name, '')) LIKE ? ESCAPE '\\'"));
    ShowRows(gConnection->Execute(gSQL, {static_cast<int>(levelKind_), codes::ContainsPattern(text)}), false);
  });
}

void frmParametersList::cmdOk_Click() {
  const int row = Grid1->Row();
  // The value is handed over before accept, so the opener already holds it when the modal call
  // returns. The opener must have one of the two object names and also implement LevelValueOpener;
  // otherwise the dialog closes and hands nothing over. Ofrm is a QPointer and is null once the
  // opener has been destroyed.
  if (row >= 1 && row < Grid1->Rows() && Ofrm) {
    const QString name = Ofrm->objectName();
    const bool known = name.compare(QLatin1String("frmGood"), Qt::CaseInsensitive) == 0 ||
                       name.compare(QLatin1String("frmRelatedPara"), Qt::CaseInsensitive) == 0;
    if (auto* opener = dynamic_cast<Openers::LevelValueOpener*>(Ofrm.data()); known && opener)
      opener->SetListValue(Numeric::NumericPrefix(Grid1->TextMatrix(row, kColCounter)),
                           Grid1->TextMatrix(row, kColName).trimmed(), Grid1->TextMatrix(row, kColCode).trimmed());
  }
  accept();
}

void frmParametersList::cmdExit_Click() { reject(); }

qint16 frmParametersList::GetLevelDigits(qint16 levelKind) {
  try {
    return mduCodePara::DigitQty(levelKind);
  } catch (const platform::RuntimeError&) {
    // With no digit count to be had, the value dialog is opened with a MaxLenCode of 0.
    return 0;
  }
}

// The level-value editor for a new value of this level; the list is not refilled.
void frmParametersList::cmdNew_Click() {
  Openers::ShowModal(QStringLiteral("frmNewPara"), this,
                     {{QStringLiteral("mAddEdit"), true},
                      {QStringLiteral("TypeNo"), static_cast<int>(levelKind_)},
                      {QStringLiteral("MaxLenCode"), static_cast<int>(GetLevelDigits(levelKind_))},
                      {QStringLiteral("FirstSet"), 0}});
}
