/*
 * Shows the incoming calls of known parties in a grid and passes every non-empty number on to the
 * call log. AddToGrid is the entry: it looks the number up in Types, puts a match in row 1 above
 * the earlier calls, then calls SaveToDb with the number and the match's Counter. A double-click
 * on a row hands its number to the main window's OpenSaleForm, which is invoked by name, so this
 * window does not depend on the main window's type. Closing the window empties the grid and leaves
 * the log alone.
 */
#include "sale/frmCallerID.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHeaderView>
#include <QVBoxLayout>

#include "core/ConnectionScope.h"
#include "core/MessageBox.h"
#include "core/SharedState.h"
#include "core/TextRoutines.h"
#include "core/WindowRegistry.h"
#include "core/mduDate.h"
#include "database/Dialect.h"
#include "database/Procedure.h"
#include "platform/Grid.h"
#include "sale/SaleCustomer.h"

using namespace MainModule;

namespace {

constexpr int kPhone = 0;
constexpr int kWhen = 1;
constexpr int kParty = 2;
// Lines in the party cell: code, name with Value1, address, received total. Row height and size
// hint are computed from it, so it has to match the list built in AddToGrid.
constexpr int kPartyLines = 4;

}  // namespace

frmCallerID::frmCallerID(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frmCallerID"));
  setWindowTitle(QStringLiteral("نمايشگر تماسها"));
  auto* layout = new QVBoxLayout(this);
  Grid1 = new platform::Grid;
  Grid1->setObjectName(QStringLiteral("Grid1"));
  Grid1->setToolTip(QStringLiteral("نمايشگر تماسها"));
  Grid1->SetCols(3);
  Grid1->SetRows(1);
  Grid1->SetFixedCols(0);
  Grid1->SetTextMatrix(0, kPhone, QStringLiteral("تلفن"));
  Grid1->SetTextMatrix(0, kWhen, QStringLiteral("تاريخ و زمان"));
  Grid1->SetTextMatrix(0, kParty, QStringLiteral("مشخصات مشترک"));
  Grid1->SetColWidth(kPhone, platform::TwipsToPixels(1500));
  Grid1->SetColWidth(kWhen, platform::TwipsToPixels(1200));
  Grid1->SetColWidth(kParty, platform::TwipsToPixels(2595));
  Grid1->setWordWrap(true);
  layout->addWidget(Grid1);
  const int frame = Grid1->frameWidth() * 2 + layout->contentsMargins().left() + layout->contentsMargins().right();
  // Repeats the three column widths set above (1500 + 1200 + 2595 = 5295 twips); change them
  // together.
  setMinimumWidth(platform::TwipsToPixels(1500 + 1200 + 2595) + frame + 24);
  connect(Grid1, &platform::Grid::DblClick, this, &frmCallerID::Grid1_DblClick);
  Form_Load();
}

// The height covers the header and five calls. With a line spacing of 16 pixels a call takes 16 *
// 4 + 8 = 72 pixels, so five take 360, and 24 are added.
QSize frmCallerID::sizeHint() const {
  constexpr int kCallsShown = 5;
  const int callHeight = fontMetrics().lineSpacing() * kPartyLines + 8;
  return {minimumWidth(), Grid1->horizontalHeader()->sizeHint().height() + callHeight * kCallsShown + 24};
}

// Runs inside the constructor, so a RuntimeError is reported here and the window still comes into
// being.
void frmCallerID::Form_Load() {
  try {
    MessageBox::FormInit(this);
  } catch (const platform::RuntimeError& e) {
    MessageBox::ReportFormError(e.Err(), this, QStringLiteral("Form_Load"));
  }
}

void frmCallerID::AddToGrid(const QString& number) {
  if (number.isEmpty()) return;
  // Stays 0 in the log row when no party matches.
  qint32 counter = 0;
  WithConnection(this, QStringLiteral("AddToGrid"), [&] {
    // 8 characters: a telephone; 11: a mobile; any other length: any of the three.
    QString condition = QStringLiteral("(Value2 LIKE ? ESCAPE '\\' OR Value3 LIKE ? ESCAPE '\\' OR Value5 LIKE ? ESCAPE '\\')");
    QVariantList params;
    // The number may stand anywhere in the stored value. The conditions name the backslash as
    // escape character, so the pattern has to be escaped with it too.
    const QString pattern = db::Dialect::LikeContains(number);
    // The parameters are positional, so each branch supplies as many patterns as its condition has
    // question marks: two, one or three.
    if (number.size() == 8) {
      condition = QStringLiteral("(Value2 LIKE ? ESCAPE '\\' OR Value3 LIKE ? ESCAPE '\\')");
      params = {pattern, pattern};
    } else if (number.size() == 11) {
      condition = QStringLiteral("Value5 LIKE ? ESCAPE '\\'");
      params = {pattern};
    } else {
      params = {pattern, pattern, pattern};
    }
    // When several parties share the number, the lowest Counter wins. The SUM of a party without
    // documents is NULL, which COALESCE turns into 0.
    const db::RecordsetPtr rows = gConnection->Execute(
        QStringLiteral("SELECT Counter, COALESCE(Code, '0') AS Code, COALESCE(Name, '') AS Name, COALESCE(Value1, '') AS Value1, "
                       "COALESCE(Value7, '') AS Address, (SELECT COALESCE(SUM(h.ReceivedPrice), 0) FROM Whs_QTYDocH h "
                       "WHERE h.CompanyID = t.Counter) AS Received FROM Types t "
                       "WHERE COALESCE(Active, 0) = 1 AND TypeNo IN (10, 11) AND ") +
            condition + QStringLiteral(" ORDER BY Counter LIMIT 1"),
        params);
    if (!rows->Eof()) {
      // Inserted right below the header, so the latest call is on top; the cells below are then
      // written to row 1.
      Grid1->AddItem(QString(), 1);
      Grid1->SetTextMatrix(1, kPhone, number);
      Grid1->SetTextMatrix(1, kWhen, gToday + QLatin1Char(' ') + mduDate::Now().toString(QStringLiteral("HH:mm")));
      const QStringList lines = {rows->Text(QStringLiteral("Code")),
                                 rows->Text(QStringLiteral("Name")) + QLatin1Char(' ') + rows->Text(QStringLiteral("Value1")),
                                 rows->Text(QStringLiteral("Address")),
                                 GroupThousands(rows->Double(QStringLiteral("Received")), 0)};
      Grid1->SetTextMatrix(1, kParty, lines.join(QStringLiteral("\r\n")));
      Grid1->SetRowHeight(1, fontMetrics().lineSpacing() * kPartyLines + 8);
      counter = rows->Int(QStringLiteral("Counter"));
    }
    // Lets the grid paint the new row before the log is written. Other pending events, user input
    // included, can run inside this call.
    QCoreApplication::processEvents();
  });
  // Every call is logged, known or not.
  SaveToDb(number, gToday, mduDate::Now().toString(QStringLiteral("HH:mm:ss")), QStringLiteral(""), counter);
}

bool frmCallerID::SaveToDb(const QString& number, const QString& date, const QString& startTime, const QString& endTime,
                           qint32 partyCounter) {
  return WithConnection(this, QStringLiteral("SaveToDb"), [&] {
    db::CallProcedure(*gConnection, QStringLiteral("sp_CallerID_Insert"),
                      {{"@ID", qint64(0)},
                       {"@PhoneNumber", number},
                       {"@Date", date},
                       {"@StartTime", startTime},
                       {"@EndTime", endTime},
                       {"@TypesCounter", partyCounter}});
  });
}

void frmCallerID::OpenSaleForm(const QString& number) {
  try {
    QWidget* mainWindow = WindowRegistry::MainWindow(this);
    QWidget* sale = nullptr;
    // invokeMethod returns false when the main window has no matching invokable method, and this
    // ends in the same error as having no main window. The direct connection runs the method at
    // once, which a return value needs.
    if (!mainWindow || !QMetaObject::invokeMethod(mainWindow, "OpenSaleForm", Qt::DirectConnection,
                                                  Q_RETURN_ARG(QWidget*, sale), Q_ARG(QString, number)))
      throw platform::RuntimeError(platform::errnum::kFileNotFound, QStringLiteral("The sale window is not available"),
                                   QStringLiteral("frmCallerID"));
  } catch (const platform::RuntimeError& e) {
    MessageBox::ReportFormError(e.Err(), this, QStringLiteral("OpenSaleForm"));
  }
}

void frmCallerID::Grid1_DblClick() {
  // Row 0 is the header, so fewer than two rows means an empty list.
  if (Grid1->Rows() < 2 || Grid1->Row() < 1) return;
  OpenSaleForm(Grid1->TextMatrix(Grid1->Row(), kPhone));
}

void frmCallerID::closeEvent(QCloseEvent* event) {
  // The list lives as long as the window: the next call starts an empty one.
  Grid1->SetRows(1);
  QWidget::closeEvent(event);
}
