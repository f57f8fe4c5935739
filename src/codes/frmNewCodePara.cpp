/*
 * Runs the dialog that adds one level or edits a saved one. SetOpener clears the boxes, takes the
 * mode and family from the options and, for an edit, loads the row; showing the dialog then calls
 * Form_Activate, which either fills in the expected numbers or locks the digit count. Saving
 * checks the name, writes through AddLevel or UpdateLevel and closes with accept. SetOpener has to
 * come before the showing, because Form_Activate relies on the mode and family it sets.
 */
#include "codes/frmNewCodePara.h"

#include <QApplication>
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
#include "core/SharedState.h"
#include "platform/ErrObject.h"

using namespace MainModule;

namespace {

constexpr int kRtl = MessageBox::vbMsgBoxRight | MessageBox::vbMsgBoxRtlReading;
const QString kNoName = QStringLiteral("نام را وارد نمائيد");
const QString kSaved = QStringLiteral("اطلاعات جديد با موفقيت ذخيره گرديد.");
const QString kNoRoom = QStringLiteral("! بيش از 15 سطح قابل تعريف نميباشد");


}  // namespace

frmNewCodePara::frmNewCodePara(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmNewCodePara"));
  setWindowTitle(QStringLiteral("تعريف مشخصه کد"));
  setLayoutDirection(Qt::RightToLeft);
  setModal(true);

  txtCounter = codes::NewBox(this, "txtCounter");
  txtName = codes::NewBox(this, "txtName");
  txtLName = codes::NewBox(this, "txtLName");
  txtDigitQty = codes::NewBox(this, "txtDigitQty");
  // One character, so the digit count cannot exceed 9.
  txtDigitQty->setMaxLength(1);
  txtLevel = codes::NewBox(this, "txtLevel");
  txtLevel->setMaxLength(2);
  txtTypeNo = codes::NewBox(this, "txtTypeNo");
  // These numbers are assigned by the program, so the user can read but not type them.
  for (QLineEdit* box : {txtCounter, txtLevel, txtTypeNo}) box->setEnabled(false);
  cmdSave = codes::NewButton(this, "cmdSave", QStringLiteral("ذخيره"));
  cmdExit = codes::NewButton(this, "cmdExit", QStringLiteral("خروج"));

  auto* fields = new QGridLayout;
  int row = 0;
  // Adds one caption and box as the next grid row. The label is returned because the last row has
  // to be hidden together with its caption.
  const auto add = [&](const QString& caption, QLineEdit* box) {
    auto* label = new QLabel(caption, this);
    label->setBuddy(box);
    fields->addWidget(label, row, 0);
    fields->addWidget(box, row, 1);
    ++row;
    return label;
  };
  add(QStringLiteral("كد  :"), txtCounter);
  add(QStringLiteral("نام  مشخصه:"), txtName);
  add(QStringLiteral("نام لاتين مشخصه :"), txtLName);
  add(QStringLiteral("تعداد ارقام مشخصه :"), txtDigitQty);
  add(QStringLiteral("سطح (LEVEL) :"), txtLevel);
  lblTypeNo_ = add(QStringLiteral("شماره  :"), txtTypeNo);
  // The TypeNo row stays out of sight, yet its box is still filled on loading, on showing in add
  // mode and after saving.
  lblTypeNo_->setVisible(false);
  txtTypeNo->setVisible(false);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(cmdSave);
  buttons->addStretch();
  buttons->addWidget(cmdExit);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(fields);
  layout->addLayout(buttons);

  KeyFilter::Attach(txtDigitQty, FieldKind::Numeric);
  KeyFilter::Attach(txtLevel, FieldKind::Numeric);
  KeyFilter::Attach(txtName, FieldKind::Text, FieldOption::PersianKeyboard);
  KeyFilter::Attach(txtLName, FieldKind::Text, FieldOption::EnglishKeyboard);
  connect(cmdSave, &QPushButton::clicked, this, &frmNewCodePara::cmdSave_Click);
  connect(cmdExit, &QPushButton::clicked, this, &frmNewCodePara::cmdExit_Click);
}

// Brings the dialog back to its blank state, so nothing from an earlier use remains. The palette
// and enabled state undo what Form_Activate does to the digit box in edit mode; without this a
// later add would find that box locked.
void frmNewCodePara::Form_Load() {
  for (QLineEdit* box : {txtCounter, txtName, txtLName, txtDigitQty, txtLevel, txtTypeNo}) box->clear();
  txtDigitQty->setEnabled(true);
  txtDigitQty->setPalette(QApplication::palette(txtDigitQty));
  saved_ = false;
  Counter = 0;
}

void frmNewCodePara::SetOpener(QWidget*, const QVariantMap& options) {
  // Must come first: it clears the boxes and sets Counter to 0, which would wipe out the values
  // loaded below.
  Form_Load();
  Program = static_cast<qint16>(options.value(QStringLiteral("Program"), 5).toInt());
  // Keeps the -1 and 0 convention for true and false; code elsewhere in the class tests against 0.
  mAddEdit = options.value(QStringLiteral("mAddEdit"), true).toBool() ? -1 : 0;
  if (mAddEdit == 0) {
    Counter = options.value(QStringLiteral("Counter"), 0.0).toDouble();
    FirstSet(Counter);
  }
}

// Loads the level with this key. The family condition is part of the query, so a Counter that
// belongs to another family finds no row and the boxes stay blank.
void frmNewCodePara::FirstSet(double counter) {
  WithConnection(this, QStringLiteral("FirstSet"), [&] {
    gSQL = QStringLiteral(
               "SELECT Counter, TypeNo, COALESCE(Name, '') AS Name, COALESCE(NameEnglish, '') AS NameEnglish, "
               "COALESCE(DigitQty, 0) AS DigitQty, COALESCE(ParameterLevel, 0) AS ParameterLevel "
               "FROM Code_Parameters WHERE Counter = ? AND ") +
           codes::FamilyCondition(Program);
    const db::RecordsetPtr rs = gConnection->Execute(gSQL, {static_cast<qint64>(counter)});
    if (rs->Eof()) return;
    txtCounter->setText(rs->Text(QStringLiteral("Counter")).trimmed());
    txtTypeNo->setText(rs->Text(QStringLiteral("TypeNo")).trimmed());
    txtName->setText(rs->Text(QStringLiteral("Name")).trimmed());
    txtLName->setText(rs->Text(QStringLiteral("NameEnglish")).trimmed());
    txtDigitQty->setText(rs->Text(QStringLiteral("DigitQty")).trimmed());
    txtLevel->setText(rs->Text(QStringLiteral("ParameterLevel")).trimmed());
  });
}

// The base class handles the event first, then the mode is applied; this happens on each showing,
// so the numbers offered for a new level are read afresh.
void frmNewCodePara::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  Form_Activate();
}

// Add mode shows the numbers the new level is expected to take; edit mode locks the digit count.
void frmNewCodePara::Form_Activate() {
  // The numbers shown here are a forecast and reserve nothing. Another station may take them
  // before this dialog saves, which is why cmdSave_Click overwrites TypeNo and level with those
  // really taken.
  if (mAddEdit != 0) {
    WithConnection(this, QStringLiteral("Form_Activate"), [&] {
      const codes::LevelNumbers next = codes::NextLevelNumbers(*gConnection, Program);
      txtCounter->setText(QString::number(next.counter));
      txtTypeNo->setText(QString::number(next.typeNo));
      txtLevel->setText(QString::number(next.level));
    });
    return;
  }
  txtDigitQty->setEnabled(false);
  QPalette palette = txtDigitQty->palette();
  // A different background marks the box as locked, in the colour that the application uses for
  // tooltips.
  palette.setColor(QPalette::Base, QApplication::palette().color(QPalette::ToolTipBase));
  txtDigitQty->setPalette(palette);
}

// Each early return leaves the dialog open with the typed text in place and saved_ still false, so
// the user can correct the entry and try again.
void frmNewCodePara::cmdSave_Click() {
  try {
    if (txtName->text().trimmed().isEmpty()) {
      MessageBox::MsgBox(kNoName, MessageBox::vbCritical | kRtl);
      txtName->setFocus(Qt::OtherFocusReason);
      return;
    }
    codes::Level level;
    level.name = txtName->text().trimmed();
    level.nameEnglish = txtLName->text().trimmed();
    level.digitQty = static_cast<int>(Numeric::NumericPrefix(txtDigitQty->text()));
    // An edit never changes this value; just AddLevel reports through it, and so the NoRoom test
    // below sits in the add branch.
    codes::LevelSave result = codes::LevelSave::Saved;
    codes::LevelNumbers taken;
    // The level is filled from the boxes before the connection is taken, so no input has to be
    // read while it is held.
    if (!RunOnConnection([&] {
          if (mAddEdit != 0) result = codes::AddLevel(*gConnection, Program, level, &taken);
          else codes::UpdateLevel(*gConnection, static_cast<qint64>(Counter), level);
        }))
      return;
    if (mAddEdit != 0) {
      if (result == codes::LevelSave::NoRoom) {
        MessageBox::MsgBox(kNoRoom, MessageBox::vbInformation | kRtl, QStringLiteral("اخطار!"));
        return;
      }
      txtTypeNo->setText(QString::number(taken.typeNo));
      txtLevel->setText(QString::number(taken.level));
    }
    // Set before the message and accept, so that Saved() already answers true when the opener
    // regains control.
    saved_ = true;
    MessageBox::MsgBox(kSaved, MessageBox::vbInformation | kRtl, QStringLiteral("توجه!"));
    // The menu shows level names, so it is refreshed after an edit as well as after an add.
    codes::RefreshMainLevelCaptions(Program);
    accept();
  } catch (const platform::RuntimeError& e) {
    MessageBox::ReportFormError(e.Err(), this, QStringLiteral("cmdSave_Click"));
  }
}

void frmNewCodePara::cmdExit_Click() { reject(); }
