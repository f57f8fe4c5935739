// The goods window's statistics page: a good's purchases, sales, returns and purchase
// prices month by month in one Solar Hijri year (SP_Months), and the chart report.

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>

#include "core/ConnectionScope.h"
#include "core/MainModule.h"
#include "core/MessageBox.h"
#include "core/Numeric.h"
#include "core/SharedState.h"
#include "core/TextRoutines.h"
#include "core/mduShellCommand.h"
#include "database/Procedure.h"
#include "goods/frmGood.h"
#include "platform/Controls.h"
#include "platform/ErrObject.h"
#include "platform/Grid.h"

using namespace MainModule;

namespace {

// Row 0 holds the captions and rows 1 to 12 the months, so this must stay the last of the 14 rows
// set in BuildStatisticsPage.
constexpr int kTotalRow = 13;

// Columns 1 to 6: the document kind and the measure asked of SP_Months.
struct StatisticsColumn {
  const char* caption;
  int width;  // twips
  // Sent as @TransType: 1 purchases, 2 sales, 3 sales returns, 4 purchase returns.
  int kind;
  // Sent as @Kind, not to be confused with the field above: 2 asks for the highest price and 3 for
  // the lowest, while the four document columns use 1.
  int measure;
};
// An entry's place is its grid column less one, so reordering entries moves captions, widths and
// figures together.
const StatisticsColumn kColumns[] = {
    {"خريد", 1065, 1, 1},         {"فروش", 1065, 2, 1},         {"مرجوعي خريد", 1140, 4, 1},
    {"مرجوعي فروش", 1305, 3, 1}, {"حداقل قيمت خريد", 1485, 1, 3}, {"حداكثر قيمت خريد", 1515, 1, 2},
};
const char* const kMonths[] = {"فروردين", "ارديبهشت", "خرداد", "تير",  "مرداد", "شهريور",
                               "مهر",     "آبان",     "آذر",   "دي",   "بهمن",  "اسفند"};

// Fixed notation avoids exponents, and the ten decimals guarantee a point, so stripping cannot eat
// the zeros of a whole number: 1200.0000000000 becomes 1200, and 12.5000000000 becomes 12.5.
QString Decimal(double value) { return QString::number(value, 'f', 10).remove(QRegularExpression(QStringLiteral("\\.?0+$"))); }

// FillGrid counts on a blank total cell reading as 0 when it starts to add.
double CellNumber(const QString& text) { return Numeric::NumericPrefix(RemoveCommas(text)); }

}  // namespace

void frmGood::BuildStatisticsPage() {
  auto* stats = new QGridLayout(fraTab1);
  auto* lblBarcode2 = new QLabel(QStringLiteral("بارکد :"), fraTab1);
  lblBarcode2->setObjectName(QStringLiteral("lblBarcode2"));
  auto* lblName2 = new QLabel(QStringLiteral("نام :"), fraTab1);
  lblName2->setObjectName(QStringLiteral("lblName2"));
  txtBarcode2 = new QLineEdit(fraTab1);
  txtBarcode2->setObjectName(QStringLiteral("txtBarcode2"));
  txtBarcode2->setReadOnly(true);
  txtName2 = new QLineEdit(fraTab1);
  txtName2->setObjectName(QStringLiteral("txtName2"));
  txtName2->setReadOnly(true);
  txtYear = new QLineEdit(fraTab1);
  txtYear->setObjectName(QStringLiteral("txtYear"));
  // The year changes only through the two arrow buttons, so StepYear finds a number here once
  // FillGrid has run.
  txtYear->setReadOnly(true);
  txtYear->setAlignment(Qt::AlignCenter);
  txtYear->setToolTip(QStringLiteral("سال"));
  txtYear->setMaximumWidth(80);
  cmdYearPrev = platform::NewButton(fraTab1, "cmdYearPrev", QString(), QStringLiteral("سال قبل"));
  // In right-to-left reading the earlier year lies to the right, hence the right arrow for the
  // previous year.
  cmdYearPrev->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
  cmdYearNext = platform::NewButton(fraTab1, "cmdYearNext", QString(), QStringLiteral("سال بعد"));
  cmdYearNext->setIcon(style()->standardIcon(QStyle::SP_ArrowLeft));
  cmdRep = platform::NewButton(fraTab1, "cmdRep", QStringLiteral("چاپ"));
  lblBarcode2->setBuddy(txtBarcode2);
  lblName2->setBuddy(txtName2);

  Grid1 = new platform::Grid(fraTab1);
  Grid1->setObjectName(QStringLiteral("Grid1"));
  Grid1->SetCols(7);
  Grid1->SetRows(14);
  Grid1->SetFixedRows(1);
  Grid1->SetFixedCols(1);
  Grid1->SetTextMatrix(0, 0, QStringLiteral("ماه"));
  // Widths are kept in twips, 1440 to the inch: at 96 dpi 1155 twips are 77 pixels.
  Grid1->SetColWidth(0, platform::TwipsToPixels(1155));
  for (int c = 1; c <= 6; ++c) {
    Grid1->SetTextMatrix(0, c, QString::fromUtf8(kColumns[c - 1].caption));
    Grid1->SetColWidth(c, platform::TwipsToPixels(kColumns[c - 1].width));
    // AlignAbsolute holds the figures at the physical right; without it Qt mirrors AlignRight in a
    // right-to-left layout.
    Grid1->SetColAlignment(c, Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
  }
  // Month names and the total's label are written once, because FillGrid touches columns 1 to 6
  // only.
  for (int r = 1; r <= 12; ++r) Grid1->SetTextMatrix(r, 0, QString::fromUtf8(kMonths[r - 1]));
  Grid1->SetTextMatrix(kTotalRow, 0, QStringLiteral("جمع"));

  stats->addWidget(lblBarcode2, 0, 0);
  stats->addWidget(txtBarcode2, 0, 1);
  stats->addWidget(lblName2, 0, 2);
  stats->addWidget(txtName2, 0, 3);
  stats->addWidget(cmdYearPrev, 0, 4);
  stats->addWidget(txtYear, 0, 5);
  stats->addWidget(cmdYearNext, 0, 6);
  stats->addWidget(cmdRep, 0, 7);
  stats->addWidget(Grid1, 1, 0, 1, 8);
  stats->setColumnStretch(3, 1);

  connect(cmdYearNext, &QPushButton::clicked, this, &frmGood::cmdYearNext_Click);
  connect(cmdYearPrev, &QPushButton::clicked, this, &frmGood::cmdYearPrev_Click);
  connect(cmdRep, &QPushButton::clicked, this, &frmGood::cmdRep_Click);
}

void frmGood::cmdMode2_Click() {
  ShowPage(false);
  // ReadBarcode does not fill the page's own two boxes, so they are brought up to date when the
  // page opens.
  if (!txtName->text().isEmpty() && !txtBarcode->text().isEmpty()) {
    txtName2->setText(txtName->text());
    txtBarcode2->setText(txtBarcode->text());
  }
  txtBarcode2->setFocus(Qt::OtherFocusReason);
  FillGrid(txtBarcode->text().trimmed(), gToday.left(4).toInt());
}

void frmGood::FillGrid(const QString& barcode, int year) {
  // An empty barcode leaves the grid and the year as they were.
  if (barcode.isEmpty()) return;
  txtYear->setText(QString::number(year));
  WithConnection(this, QStringLiteral("FillGrid"), [&] {
    for (int c = 1; c <= 6; ++c) {
      // One call per column, all on one connection. The answer is read as a single row whose
      // fields 0 to 11 are the months in order, so field 0 lands in grid row 1.
      const db::RecordsetPtr rs = db::CallProcedure(*gConnection, QStringLiteral("SP_Months"),
                                                    {{"@EAN_Code", barcode},
                                                     {"@TransType", kColumns[c - 1].kind},
                                                     {"@Year", year},
                                                     {"@Kind", kColumns[c - 1].measure}});
      const bool empty = rs->Eof();
      for (int i = 0; i < 12; ++i) {
        // A missing row or a null month is written as 0, so no figure of the previous good or year
        // stays behind.
        QString text = QStringLiteral("0");
        if (!empty) {
          const db::Field field = rs->Fields(i);
          if (!field.IsNull()) text = Decimal(field.Double());
        }
        Grid1->SetTextMatrix(i + 1, c, text);
      }
    }
    // The totals are built up in the cells themselves, so they must be blank first; otherwise the
    // previous total would be added in again.
    for (int c = 1; c <= 6; ++c) Grid1->SetTextMatrix(kTotalRow, c, QString());
    // Months of 5 and 7 take the total cell from blank to 5 and then to 12. Each sum is read back
    // from its text, so it carries at most the ten decimals of Decimal.
    for (int r = 1; r <= 12; ++r)
      for (int c = 1; c <= 6; ++c)
        Grid1->SetTextMatrix(kTotalRow, c,
                             Decimal(CellNumber(Grid1->TextMatrix(r, c)) + CellNumber(Grid1->TextMatrix(kTotalRow, c))));
  });
}

void frmGood::StepYear(int step, const QString& routine) {
  try {
    // The step is added to the year on display, not to the current one: 1403 with step -1 gives
    // 1402.
    const qint16 year = Numeric::WholeNumber(Numeric::NumericPrefix(txtYear->text()) + step);
    // FillGrid writes the year too, but returns early without a barcode; set here, the year still
    // moves.
    txtYear->setText(QString::number(year));
    FillGrid(txtBarcode->text().trimmed(), year);
  } catch (const platform::RuntimeError& e) {
    MessageBox::ReportFormError(e.Err(), this, routine);
  }
}

void frmGood::cmdYearNext_Click() { StepYear(1, QStringLiteral("cmdYearNext_Click")); }

void frmGood::cmdYearPrev_Click() { StepYear(-1, QStringLiteral("cmdYearPrev_Click")); }

// Sends the year on display, so the chart covers the same year as the grid.
void frmGood::cmdRep_Click() {
  // Each field stays one field: a "," in the barcode travels as ";".
  mduShellCommand::SendCommand(QStringLiteral("mnuRptChart"), {txtBarcode->text().trimmed(), txtYear->text()});
}
