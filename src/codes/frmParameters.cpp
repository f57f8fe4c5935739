/*
 * Runs the value list of one code level: it reads the Types rows of TypeNo into a grid, narrows
 * them by the typed text, and starts adding, editing and deleting. The setup and the search both
 * go through Fill, which builds one statement and gives its rows to codes::ShowList. The buttons
 * act on the Counter that CurrentCounter reads back from the grid's current row, with 0 meaning
 * that no row is current. TypeNo has to be set before frmParametersSetup, since the query, the
 * dialog options and the delete use it.
 */
#include "codes/frmParameters.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

#include "codes/CodeLevels.h"
#include "codes/ListWindow.h"
#include "codes/frmNewPara.h"
#include "core/ConnectionScope.h"
#include "core/ErrorReport.h"
#include "core/KeyFilter.h"
#include "core/MainModule.h"
#include "core/MessageBox.h"
#include "core/Numeric.h"
#include "core/SharedState.h"
#include "core/WindowRegistry.h"
#include "platform/ErrObject.h"
#include "platform/Grid.h"

using namespace MainModule;

namespace {

constexpr int kColCounter = 1;
constexpr int kRtl = MessageBox::vbMsgBoxRight | MessageBox::vbMsgBoxRtlReading;

const QString kDeleteQuestion = QStringLiteral("آيا براي حذف اطمينان داريد؟");
const QString kCannotDelete = QStringLiteral("! قادر به حذف نميباشيد");
const QString kUsedByGood = QStringLiteral(".رديف مورد نظر با كالايي مرتبط است ");
const QString kIsParent = QStringLiteral(".رديف مورد نظر با مقادير سطح بعدي مرتبط است ");

// Pairs the text shown in the search combo box with the Types column it searches. The column name
// is pasted into the SQL text, so it has to come from this fixed table; the typed text goes in as
// a bound parameter.
struct SearchField {
  const char16_t* item;
  const char* column;
};
const SearchField kSearchFields[] = {
    {u"کد", "Code"}, {u"نام", "Name"}, {u"نام لاتين", "NameEng"}, {u"توضيح", "Note"}};

QStringList SearchItems() {
  QStringList items;
  for (const SearchField& field : kSearchFields) items << QString::fromUtf16(field.item);
  return items;
}

// The captions stand in the order of the columns in Fill's SELECT, so a column added or moved
// there needs the same change here.
const QStringList& Captions() {
  static const QStringList captions{QStringLiteral("سريال"), QStringLiteral("کد"), QStringLiteral("نام"),
                                    QStringLiteral("نام لاتين"), QStringLiteral("توضيح")};
  return captions;
}

}  // namespace

frmParameters::frmParameters(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frmParameters"));
  setWindowTitle(QStringLiteral("نام محصول"));
  setLayoutDirection(Qt::RightToLeft);

  const codes::ListControls controls = codes::BuildListWindow(
      this, SearchItems(), 1,
      {[this] { txtSearch_Change(); }, [this] { cmdNew_Click(); }, [this] { cmdEdit_Click(); },
       [this] { cmdDel_Click(); }, [this] { cmdExit_Click(); }});
  cmbSearch = controls.cmbSearch;
  txtSearch = controls.txtSearch;
  Grid1 = controls.Grid1;
  cmdNew = controls.cmdNew;
  cmdEdit = controls.cmdEdit;
  cmdDel = controls.cmdDel;
  cmdExit = controls.cmdExit;
  Grid1->SetUserSort(true);
  resize(680, 420);

  // A user sort moves whole rows, so the row numbers have to be written again. The error is caught
  // here because Qt does not support exceptions that leave a slot.
  connect(Grid1, &platform::Grid::AfterSort, this, [this] {
    try {
      codes::NumberRows(*Grid1);
    } catch (const platform::RuntimeError& e) {
      MessageBox::ReportFormError(e.Err(), this, QStringLiteral("Grid1_AfterSort"));
    }
  });
}

void frmParameters::frmParametersSetup() {
  {
    // Without the blocker, clearing old search text would run a search just before the full read
    // below.
    const QSignalBlocker blocker(txtSearch);
    txtSearch->clear();
  }
  Fill(false, QStringLiteral("frmParametersSetup"));
}

void frmParameters::txtSearch_Change() {
  const QString text = txtSearch->text().trimmed();
  if (text != txtSearch->text()) {
    // The trimmed text is put back into the box itself; the blocker keeps that setText from
    // calling this handler a second time.
    const QSignalBlocker blocker(txtSearch);
    txtSearch->setText(text);
  }
  Fill(true, QStringLiteral("txtSearch_Change"));
}

void frmParameters::Fill(bool search, const QString& routine) {
  WithConnection(this, routine, [&] {
    list_.Cn = gConnection;
    gSQL = QStringLiteral(
        "SELECT Counter, COALESCE(Code, '') AS Code, COALESCE(Name, '') AS Name, COALESCE(NameEng, '') AS NameEng, "
        "COALESCE(Note, '') AS Note FROM Types WHERE TypeNo = ?");
    QVariantList params{static_cast<int>(TypeNo)};
    if (search) {
      for (const SearchField& field : kSearchFields) {
        if (cmbSearch->currentText() != QString::fromUtf16(field.item)) continue;
        // The backslash named by ESCAPE makes a following % or _ in the pattern count as an
        // ordinary character.
        gSQL += QStringLiteral(" AND lower(COALESCE(%1, '')) LIKE ? ESCAPE '\\'").arg(QLatin1String(field.column));
        params << codes::ContainsPattern(txtSearch->text());
      }
    }
    gSQL += QStringLiteral(" ORDER BY Code, Counter");
    codes::ShowList(*Grid1, list_, gConnection->Execute(gSQL, params), Captions(), true);
    QCoreApplication::processEvents();
  });
}

// Returns 0 when the current row is the header or lies outside the grid. Callers take 0 as "no
// value", and OpenValueDialog takes it as "add a new one", so both rely on no stored Counter being
// 0.
double frmParameters::CurrentCounter() const {
  const int row = Grid1->Row();
  if (row < 1 || row >= Grid1->Rows()) return 0;
  return Numeric::NumericPrefix(Grid1->TextMatrix(row, kColCounter));
}

qint16 frmParameters::GetLevelDigits(qint16 typeNo) {
  try {
    return mduCodePara::DigitQty(typeNo);
  } catch (const platform::RuntimeError&) {
    return 0;
  }
}

// The value dialog beside the list, not modal: a fresh showing for the value (0: a new one).
void frmParameters::OpenValueDialog(double counter) {
  auto* dialog = qobject_cast<frmNewPara*>(WindowRegistry::Instance(QStringLiteral("frmNewPara")));
  if (!dialog) return;
  // The dialog instance is reused, so its previous showing has to end before the new options are
  // set; otherwise that showing's end would come after them.
  dialog->Unload();
  QCoreApplication::processEvents();
  dialog->SetOpener(this, {{QStringLiteral("mAddEdit"), counter == 0},
                           {QStringLiteral("TypeNo"), static_cast<int>(TypeNo)},
                           {QStringLiteral("MaxLenCode"), static_cast<int>(GetLevelDigits(TypeNo))},
                           {QStringLiteral("Counter"), counter},
                           {QStringLiteral("FirstSet"), counter}});
  // When the list sits inside another window, the dialog is made a child of that window once.
  // Qt::Dialog keeps it a window of its own instead of an embedded widget, and since setParent
  // hides a widget, show has to come later.
  if (!dialog->parentWidget() && window() != this) dialog->setParent(window(), dialog->windowFlags() | Qt::Dialog);
  dialog->setModal(false);
  dialog->show();
  dialog->raise();
  dialog->activateWindow();
  txtSearch_Change();
}

void frmParameters::cmdNew_Click() { OpenValueDialog(0); }

void frmParameters::cmdEdit_Click() {
  const double counter = CurrentCounter();
  if (counter == 0) return;  // no value listed
  OpenValueDialog(counter);
}

bool frmParameters::IsValueInUse() {
  // Starts as true so that a failed connection counts as "in use" and the delete is refused.
  bool inUse = true;
  RunOnConnection([&] { inUse = codes::ValueInUse(*gConnection, TypeNo, static_cast<qint64>(CurrentCounter())); });
  return inUse;
}

void frmParameters::cmdDel_Click() {
  try {
    const double counter = CurrentCounter();
    if (counter == 0) return;  // no value listed
    const auto refuse = [](const QString& why) {
      MessageBox::MsgBox(kCannotDelete + QLatin1Char('\n') + why, MessageBox::vbCritical | kRtl, QStringLiteral("اخطار!"));
    };
    if (IsValueInUse()) {
      refuse(kUsedByGood);
      return;
    }
    bool parent = false;
    // A failed check ends the delete here, before the question is asked; parent would still be
    // false and must not be read as an answer.
    if (!RunOnConnection([&] { parent = codes::ValueIsParent(*gConnection, static_cast<qint64>(counter)); })) return;
    if (parent) {
      refuse(kIsParent);
      return;
    }
    gMsgResult = MessageBox::MsgBox(kDeleteQuestion, MessageBox::vbOKCancel | MessageBox::vbInformation | kRtl);
    if (gMsgResult != MessageBox::vbOK) return;
    codes::ValueDelete result = codes::ValueDelete::Deleted;
    if (!RunOnConnection([&] { result = codes::DeleteValue(*gConnection, TypeNo, static_cast<qint64>(counter)); })) return;
    // A good or a child may have been given the value at another station meanwhile.
    if (result == codes::ValueDelete::InUse) refuse(kUsedByGood);
    else if (result == codes::ValueDelete::Parent) refuse(kIsParent);
    // The list is read again after a late refusal too, so it shows what the other station changed.
    txtSearch_Change();
  } catch (const platform::RuntimeError& e) {
    MessageBox::ReportFormError(e.Err(), this, QStringLiteral("cmdDel_Click"));
  }
}

void frmParameters::cmdExit_Click() { codes::CloseWindow(this); }
