/*
 * Shows the levels of one family in a grid and drives adding, editing and deleting them. The first
 * listing and every change of the search text go through Fill, which builds the query in the
 * shared gSQL and loads the grid while a connection is held. Edit and delete take their keys from
 * the grid's current row, and the list is read again after the dialog closes or a level is
 * deleted. Program must be set before the setup call, because it selects the family that is
 * queried.
 */
#include "codes/frmCodeParameters.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "codes/CodeLevels.h"
#include "codes/ListWindow.h"
#include "core/ConnectionScope.h"
#include "core/ErrorReport.h"
#include "core/KeyFilter.h"
#include "core/MainModule.h"
#include "core/MessageBox.h"
#include "core/Numeric.h"
#include "core/Openers.h"
#include "core/SharedState.h"
#include "platform/ErrObject.h"
#include "platform/Grid.h"

using namespace MainModule;

namespace {

// Grid columns of the two keys, in step with the field order of the SELECT in Fill. Reordering
// that query without these would make edit and delete act on the wrong number.
constexpr int kColCounter = 1;
constexpr int kColTypeNo = 2;

const QString kByName = QStringLiteral("نام مشخصه");
const QString kByLatinName = QStringLiteral("نام لاتين مشخصه");
const QString kDeleteQuestion = QStringLiteral("آيا براي حذف اطمينان داريد؟");
const QString kHasValues = QStringLiteral("! قادر به حذف نميباشيد") + QLatin1Char('\n') +
                           QStringLiteral(".جهت رديف مورد نظر در منوي مشخصات تعاريفي صورت گرفته است ");

// Headings in the order of the six fields that Fill selects.
const QStringList& Captions() {
  static const QStringList captions{QStringLiteral("سريال"),           QStringLiteral("شماره"),
                                    QStringLiteral("اسم مشخصه"),       QStringLiteral("نام لاتين مشخصه"),
                                    QStringLiteral("تعداد ارقام کد مشخصه"), QStringLiteral("[Level]  سطح")};
  return captions;
}

}  // namespace

frmCodeParameters::frmCodeParameters(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frmCodeParameters"));
  setWindowTitle(QStringLiteral("تعريف سطوح گروهبندي کالا"));
  setLayoutDirection(Qt::RightToLeft);

  // The callbacks go in by position: search, new, edit, delete, exit.
  const codes::ListControls controls = codes::BuildListWindow(
      this, {kByName, kByLatinName}, 1,
      {[this] { txtSearch_Change(); }, [this] { cmdNew_Click(); }, [this] { cmdEdit_Click(); },
       [this] { cmdDel_Click(); }, [this] { cmdExit_Click(); }});
  cmbSearch = controls.cmbSearch;
  txtSearch = controls.txtSearch;
  Grid1 = controls.Grid1;
  cmdNew = controls.cmdNew;
  cmdEdit = controls.cmdEdit;
  cmdDel = controls.cmdDel;
  cmdExit = controls.cmdExit;
  resize(720, 420);

  MessageBox::FormInit(this);
}

void frmCodeParameters::frmCodeParametersSetup() { Fill(true); }

void frmCodeParameters::txtSearch_Change() { Fill(false); }

// The family's levels; narrowed by the search text except in the first listing.
void frmCodeParameters::Fill(bool ordered) {
  const QString routine = ordered ? QStringLiteral("frmCodeParametersSetup") : QStringLiteral("txtSearch_Change");
  WithConnection(this, routine, [&] {
    list_.Cn = gConnection;
    gSQL = QStringLiteral(
               "SELECT Counter, TypeNo, COALESCE(Name, '') AS Name, COALESCE(NameEnglish, '') AS NameEnglish, "
               "COALESCE(DigitQty, 0) AS DigitQty, COALESCE(ParameterLevel, 0) AS ParameterLevel "
               "FROM Code_Parameters WHERE ") +
           codes::FamilyCondition(Program);
    QVariantList params;
    const QString field = cmbSearch->currentText();
    // Just two fixed column names can enter the SQL text, and the search text itself is a bound
    // parameter. A combo text that is neither of the two leaves the list unnarrowed.
    if (!ordered && (field == kByName || field == kByLatinName)) {
      // COALESCE turns a null name into empty text; a null would make the LIKE test null and drop
      // the row whatever the pattern.
      gSQL += QStringLiteral(" AND lower(COALESCE(%1, '')) LIKE ? ESCAPE '\\'")
                  .arg(field == kByName ? QStringLiteral("Name") : QStringLiteral("NameEnglish"));
      params << codes::ContainsPattern(txtSearch->text().trimmed());
    }
    // The server's order for a search, kept stable here.
    gSQL += ordered ? QStringLiteral(" ORDER BY TypeNo") : QStringLiteral(" ORDER BY Counter");
    codes::ShowList(*Grid1, list_, gConnection->Execute(gSQL, params), Captions(), false);
    MessageBox::FormInit(this);
  });
}

// Row 0 is the heading, so a row below 1 or past the end gives 0, which edit and delete take as no
// level chosen.
double frmCodeParameters::CurrentNumber(int col) const {
  const int row = Grid1->Row();
  if (row < 1 || row >= Grid1->Rows()) return 0;
  return Numeric::NumericPrefix(Grid1->TextMatrix(row, col));
}

void frmCodeParameters::OpenLevelDialog(bool add) {
  QVariantMap options{{QStringLiteral("Program"), static_cast<int>(Program)}, {QStringLiteral("mAddEdit"), add}};
  // An added level has no Counter yet, so the key is passed for an edit alone.
  if (!add) options.insert(QStringLiteral("Counter"), CurrentNumber(kColCounter));
  Openers::ShowModal(QStringLiteral("frmNewCodePara"), this, options);
  // The list is read again whatever the dialog's outcome, still narrowed by the text in the search
  // box.
  txtSearch_Change();
}

void frmCodeParameters::cmdNew_Click() { OpenLevelDialog(true); }

void frmCodeParameters::cmdEdit_Click() {
  if (CurrentNumber(kColCounter) == 0) return;  // no level listed
  OpenLevelDialog(false);
}

bool frmCodeParameters::CountValuesOfLevel() {
  // Starts as false, so a count that could not be taken reads as "has values" and the deletion is
  // refused.
  bool none = false;
  RunOnConnection([&] { none = codes::ValueCount(*gConnection, static_cast<qint64>(CurrentNumber(kColTypeNo))) == 0; });
  return none;
}

// Values are checked twice: before the question, so that the user is not asked in vain, and again
// through the result of DeleteLevel, because the question can stay open for any length of time.
void frmCodeParameters::cmdDel_Click() {
  try {
    const double counter = CurrentNumber(kColCounter);
    if (counter == 0) return;  // no level listed
    constexpr int kRtl = MessageBox::vbMsgBoxRight | MessageBox::vbMsgBoxRtlReading;
    if (!CountValuesOfLevel()) {
      MessageBox::MsgBox(kHasValues, MessageBox::vbCritical | kRtl, QStringLiteral("اخطار!"));
      return;
    }
    gMsgResult = MessageBox::MsgBox(kDeleteQuestion, MessageBox::vbOKCancel | MessageBox::vbInformation | kRtl);
    if (gMsgResult != MessageBox::vbOK) return;
    bool deleted = false;
    // When the deletion could not be run at all, neither the values message nor the refresh below
    // may follow.
    if (!RunOnConnection([&] {
          deleted = codes::DeleteLevel(*gConnection, static_cast<qint64>(counter),
                                       static_cast<qint64>(CurrentNumber(kColTypeNo)));
        }))
      return;
    if (!deleted) {
      // Values were added meanwhile at another station.
      MessageBox::MsgBox(kHasValues, MessageBox::vbCritical | kRtl, QStringLiteral("اخطار!"));
      return;
    }
    codes::RefreshMainLevelCaptions(Program);
    txtSearch_Change();
  } catch (const platform::RuntimeError& e) {
    MessageBox::ReportFormError(e.Err(), this, QStringLiteral("cmdDel_Click"));
  }
}

void frmCodeParameters::cmdExit_Click() { codes::CloseWindow(this); }
