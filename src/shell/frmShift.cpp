/*
 * Shows the shift marked as last active and publishes the user's choice in gShiftCode, gShiftName
 * and gShiftChanged. The constructor only builds the widgets; Form_Load has to run before the
 * buttons are of use, since it reads the marked code and fills the list. cmdSave_Click compares
 * the choice with that code and, when they differ, has Save move the mark before it touches the
 * shared state. cmdCancel_Click keeps the marked shift.
 */
#include "shell/frmShift.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <limits>

#include "core/ConnectionScope.h"
#include "core/ErrorReport.h"
#include "core/MessageBox.h"
#include "core/SharedState.h"
#include "platform/ErrObject.h"
#include "shell/ShellRecords.h"

using namespace MainModule;

namespace {

// The current shift is a 16-bit member: a code outside its range cannot be chosen.
bool HeldAsShiftCode(qint64 code) {
  // Tested on the 64-bit value, before any cast: 32767 passes and 32768 is refused, where a bare
  // cast would turn it into -32768.
  return code >= std::numeric_limits<qint16>::min() && code <= std::numeric_limits<qint16>::max();
}

// Said before anything moves: the shift's code is to be mended in its definition.
void RefuseShiftCode() {
  // The text spells out the limits of qint16, so it has to change together with HeldAsShiftCode.
  MessageBox::MsgBox(QStringLiteral("کد شيفت بايد عددي بين -32768 تا 32767 باشد") + QLatin1Char('\n') +
                         QStringLiteral("تعريف شيفت کاري را اصلاح نمائيد"),
                     MessageBox::vbInformation | MessageBox::vbMsgBoxRight | MessageBox::vbMsgBoxRtlReading,
                     QStringLiteral("اخطار!"));
}

}  // namespace

frmShift::frmShift(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) {
  setObjectName(QStringLiteral("frmShift"));
  setWindowTitle(QStringLiteral("تعيين شيفت فعال"));
  setLayoutDirection(Qt::RightToLeft);
  setModal(true);

  auto* lastCaption = new QLabel(QStringLiteral("آخرين شيفت فعال :"), this);
  lastCaption->setObjectName(QStringLiteral("Label1"));
  lblLastActiveShift = new QLabel(this);
  lblLastActiveShift->setObjectName(QStringLiteral("lblLastActiveShift"));
  lblLastActiveShift->setToolTip(QStringLiteral("آخرين شيفت فعال"));
  lblLastActiveShift->setMinimumWidth(160);
  auto* changeCaption = new QLabel(QStringLiteral("تغيير شيفت کاري به :"), this);
  changeCaption->setObjectName(QStringLiteral("Label2"));
  cmbShift = new QComboBox(this);
  cmbShift->setObjectName(QStringLiteral("cmbShift"));
  changeCaption->setBuddy(cmbShift);
  cmdSave = new QPushButton(QStringLiteral("تاييد"), this);
  cmdSave->setObjectName(QStringLiteral("cmdSave"));
  cmdCancel = new QPushButton(QStringLiteral("خروج"), this);
  cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
  for (QPushButton* button : {cmdSave, cmdCancel}) button->setAutoDefault(false);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmdSave);
  buttons->addWidget(cmdCancel);
  auto* layout = new QGridLayout(this);
  layout->addWidget(lastCaption, 0, 0);
  layout->addWidget(lblLastActiveShift, 0, 1);
  layout->addWidget(changeCaption, 1, 0);
  layout->addWidget(cmbShift, 1, 1);
  layout->addLayout(buttons, 2, 0, 1, 2);

  connect(cmdSave, &QPushButton::clicked, this, &frmShift::cmdSave_Click);
  // Wired to cmdCancel_Click and not to reject(), because this button publishes the marked shift
  // first. Escape and the close box go straight to reject() and skip that.
  connect(cmdCancel, &QPushButton::clicked, this, &frmShift::cmdCancel_Click);
}

void frmShift::Form_Load() {
  LastActiveShift();
  FillCmbShift();
}

void frmShift::LastActiveShift() {
  // Cleared before the read, so that a failed query or a table without a marked shift leaves code
  // 0 and an empty name, not those of an earlier load.
  mLastActiveShiftCode = 0;
  lblLastActiveShift->clear();
  WithConnection(this, QStringLiteral("LastActiveShift"), [&] {
    const db::RecordsetPtr rs =
        gConnection->Execute(QStringLiteral("SELECT Code, Name FROM tblShift WHERE LastActiveShift = 1"));
    if (rs->Eof()) return;
    mLastActiveShiftCode = rs->Long(QStringLiteral("Code"));
    lblLastActiveShift->setText(rs->Text(QStringLiteral("Name")));
  });
}

void frmShift::FillCmbShift() {
  cmbShift->clear();
  WithConnection(this, QStringLiteral("FillCmbShift"), [&] {
    const db::RecordsetPtr rs = gConnection->Execute(QStringLiteral("SELECT Code, Name FROM tblShift ORDER BY Code"));
    // The code travels as 64-bit item data, so cmdSave_Click sees its full value when it checks
    // the range.
    for (; !rs->Eof(); rs->MoveNext())
      cmbShift->addItem(rs->Text(QStringLiteral("Name")), QVariant::fromValue(rs->Long(QStringLiteral("Code"))));
  });
  // The list is ordered by Code, so the lowest code is preselected; the marked shift appears in
  // the label. An empty list keeps index -1, which cmdSave_Click tests for.
  if (cmbShift->count() > 0) cmbShift->setCurrentIndex(0);
}

void frmShift::cmdSave_Click() {
  try {
    if (cmbShift->currentIndex() < 0) return;
    const qint64 selected = cmbShift->currentData().toLongLong();
    // Refused before the mark moves: the dialog stays for another choice.
    if (!HeldAsShiftCode(selected)) {
      RefuseShiftCode();
      return;
    }
    if (selected != mLastActiveShiftCode) {
      // The mark did not move: the dialog stays, the choice not taken.
      if (!Save(selected)) return;
      // Reached only after Save succeeded, so a failed write leaves the former shift in the shared
      // state. The cast keeps the value because the range was checked above.
      gShiftCode = static_cast<qint16>(selected);
      gShiftName = cmbShift->currentText();
      gShiftChanged = true;
    } else {
      // The choice equals the marked code, so the range check covers this cast as well, and the
      // table needs no write.
      gShiftCode = static_cast<qint16>(mLastActiveShiftCode);
      gShiftName = lblLastActiveShift->text();
      gShiftChanged = false;
    }
    accept();
  } catch (const platform::RuntimeError& e) {
    MessageBox::ReportFormError(e.Err(), this, QStringLiteral("cmdSave_Click"));
  }
}

// The mark moves in one transaction: no moment, and no failure, leaves two shifts
// marked or none.
bool frmShift::Save(qint64 selectedCode) {
  // A failure inside the connection scope comes back as false. mLastActiveShiftCode keeps the old
  // code even after a successful move; the next Form_Load reads the new one.
  return WithConnection(this, QStringLiteral("Save"),
                        [&] { ShellRecords::MoveActiveShift(*gConnection, mLastActiveShiftCode, selectedCode); });
}

void frmShift::cmdCancel_Click() {
  // The marked shift cannot be the current one: another is to be chosen.
  if (!HeldAsShiftCode(mLastActiveShiftCode)) {
    RefuseShiftCode();
    return;
  }
  gShiftCode = static_cast<qint16>(mLastActiveShiftCode);
  gShiftChanged = false;
  gShiftName = lblLastActiveShift->text();
  // The dialog code is Rejected although a shift has just been set: the outcome is to be read from
  // the shared state, not from the code.
  reject();
}
