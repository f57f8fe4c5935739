// Filling the settings dialog's controls: the rules that keep related fields
// consistent, the design state every opening starts from, and the loading of each
// key, row and cached value. A step that fails is reported and its controls are
// remembered as unloaded, and the filling goes on with the next step.

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QRadioButton>
#include <cmath>

#include "core/ConnectionScope.h"
#include "core/MessageBox.h"
#include "core/Numeric.h"
#include "core/SharedState.h"
#include "core/TextRoutines.h"
#include "core/mduPublicMethod_company.h"
#include "core/mduPublicMethod_settings.h"
#include "management/SetUpForms.h"
#include "management/frmSetUp.h"
#include "platform/ErrObject.h"

using namespace MainModule;
using mduPublicMethod::SettingKey;
using mduPublicMethod::WrittenForm;

namespace {

// Throws error 380 for a value that a control cannot show. LoadStep catches it during loading, so
// one bad setting marks its own control unloaded and the filling continues.
[[noreturn]] void RaiseInvalidValue(const QString& control) {
  throw platform::RuntimeError(380, QStringLiteral("Invalid property value (%1)").arg(control),
                               QStringLiteral("framesSetup"));
}

// A check box takes 0, 1 or 2 (2 reads as ticked); any other value is refused.
void SetCheckValue(QCheckBox* box, double value) {
  // Rounds to the nearest whole number before the test, with halves going to the even side in the
  // default rounding mode: 0.5 unticks the box, 2.5 becomes 2 and ticks it, while 2.6 becomes 3
  // and is refused, as is -1.
  const double n = std::nearbyint(value);
  if (n != 0 && n != 1 && n != 2) RaiseInvalidValue(box->objectName());
  box->setChecked(n != 0);
}

// Makes the target usable exactly while the box is ticked. Qt emits toggled on a change of state,
// not on connecting, so the starting state has to be set elsewhere. With the target as context
// object, the connection ends when the target is destroyed.
void SetEnabledBy(QCheckBox* box, QWidget* target) {
  QObject::connect(box, &QCheckBox::toggled, target, [target](bool on) { target->setEnabled(on); });
}

}  // namespace

// Ties fields to the check boxes and options that govern them. These rules also run when loading
// code changes a control, so the loaders must set dependent text after the box that controls it.
void frmSetUp::ConnectFieldRules() {
  const auto check = [this](const char* name) { return Control<QCheckBox>(QString::fromLatin1(name)); };
  const auto text = [this](const char* name) { return Control<QLineEdit>(QString::fromLatin1(name)); };

  SetEnabledBy(check("chkActivePoolDisplay"), text("txtDisplay"));
  // Each real change of the box overwrites the limit with 100 or 0. A saved limit must therefore
  // be put in after the box is set, as LoadRow does.
  connect(check("chkLimitListQty"), &QCheckBox::toggled, this, [text](bool on) {
    text("txtLimitQty")->setText(on ? QStringLiteral("100") : QStringLiteral("0"));
    text("txtLimitQty")->setEnabled(on);
  });
  // Ticking brings back the cached prefix from gWeightCode, and unticking empties the field. Text
  // typed but not yet in gWeightCode is lost when the box is switched off and on again.
  connect(check("chkWeight"), &QCheckBox::toggled, this, [text](bool on) {
    text("txtWeight")->setEnabled(on);
    text("txtWeight")->setText(on ? gWeightCode : QString());
  });
  connect(Control<QRadioButton>(QStringLiteral("optSMSGSM")), &QRadioButton::toggled, this, [this](bool on) {
    Control<QComboBox>(QStringLiteral("cmbGSMModemPort"))->setEnabled(on);
    Control<QLabel>(QStringLiteral("lblSMSGSMPort"))->setEnabled(on);
  });
  connect(Control<QRadioButton>(QStringLiteral("rdoFishType(1)")), &QRadioButton::toggled, this, [this](bool on) {
    Control<QRadioButton>(QStringLiteral("optRialToman(0)"))->setEnabled(on);
    Control<QRadioButton>(QStringLiteral("optRialToman(1)"))->setEnabled(on);
  });
  connect(text("txtDisplay"), &QLineEdit::textChanged, this,
          [this](const QString& value) { Control<QLabel>(QStringLiteral("lblPrev"))->setText(value.trimmed()); });
  SetEnabledBy(check("chkSMSFactor"), text("txtSMSFactor"));
  SetEnabledBy(check("chkSMSBirthday"), text("txtSMSBirthday"));
  SetEnabledBy(check("chkSMSBirthdayAfter"), text("txtSMSBirthdayAfter"));
  // The birthday e-mail uses the days-before value of the birthday SMS.
  SetEnabledBy(check("chkEmailBirthday"), text("txtSMSBirthday"));
  SetEnabledBy(check("chkGridHeight"), text("txtGridHeight"));
  SetEnabledBy(check("chkSMSDailySale"), text("txtSMSDailySale"));
  SetEnabledBy(check("chkSMSDailyUserGroup"), text("txtSMSDailySaleUserGroup"));
}

// Returns the controls to one fixed state, so nothing from an earlier opening shows through when a
// row is missing or a step fails. Signals are blocked while boxes, options and texts change, which
// keeps the field rules from running; the enabled states and the preview that depend on them are
// therefore set by hand further down.
void frmSetUp::ResetToDesign() {
  for (QCheckBox* box : findChildren<QCheckBox*>()) {
    const QSignalBlocker blocker(box);
    const QString name = box->objectName();
    box->setChecked(name == u"chkLimitListQty" || name == u"chkSearchCustomer" || name == u"chkSearchSupplier");
  }
  for (QRadioButton* option : findChildren<QRadioButton*>()) {
    const QSignalBlocker blocker(option);
    // Qt ignores setChecked(false) on the checked button of an exclusive group, so options are
    // cleared through ClearOption instead.
    SetUpForms::ClearOption(option);
  }
  // The default option of each group, ticked after the clearing above. The blocker covers just the
  // option being ticked, so a neighbour that was still ticked would send its own toggled signal
  // here.
  for (const char* name : {"optTK104U", "optPrinterPort(0)", "rdoSalesType(0)", "rdoFishCount(0)", "rdoFishType(0)",
                           "optRialToman(0)", "optSendDocSum", "optSMSGSM"}) {
    QRadioButton* option = Control<QRadioButton>(QString::fromLatin1(name));
    const QSignalBlocker blocker(option);
    option->setChecked(true);
  }
  for (QLineEdit* box : findChildren<QLineEdit*>()) {
    const QSignalBlocker blocker(box);
    box->clear();
    box->setEnabled(true);
  }
  Control<QLineEdit>(QStringLiteral("txtFishNo"))->setText(QStringLiteral("1"));
  Control<QLineEdit>(QStringLiteral("txtDecimalPlaceInProgram"))->setText(QStringLiteral("0"));
  Control<QLineEdit>(QStringLiteral("txtRoundNumberInProgram"))->setText(QStringLiteral("0"));
  // The check boxes that govern these fields were unticked with signals blocked, so their rules
  // did not disable them.
  for (const char* name : {"txtWeight", "txtSMSFactor", "txtSMSBirthdayAfter", "txtSMSBirthday", "txtSMSDailySale",
                           "txtSMSDailySaleUserGroup"})
    Control<QLineEdit>(QString::fromLatin1(name))->setEnabled(false);
  // The rule that copies txtDisplay into this label did not run, because the box was cleared with
  // signals blocked.
  Control<QLabel>(QStringLiteral("lblPrev"))->clear();
  for (QComboBox* combo : findChildren<QComboBox*>()) {
    const QSignalBlocker blocker(combo);
    combo->clear();
  }
  // Matches the defaults ticked above: optSMSGSM is on, so the modem port is usable, and
  // rdoFishType(1) is off, so the Rial/Toman pair is not.
  Control<QComboBox>(QStringLiteral("cmbGSMModemPort"))->setEnabled(true);
  Control<QLabel>(QStringLiteral("lblSMSGSMPort"))->setEnabled(true);
  Control<QRadioButton>(QStringLiteral("optRialToman(0)"))->setEnabled(false);
  Control<QRadioButton>(QStringLiteral("optRialToman(1)"))->setEnabled(false);
  Picture1->clear();
  LogoPath.clear();
  lstCash->clear();
  // Forgets the failures of the previous opening. This has to come before the first load step,
  // since each step adds its own failures to the set.
  unloaded_.clear();
}

// Runs one step and turns a RuntimeError into a report plus entries in unloaded_. Other exception
// types pass through. The names need not be real controls: labels such as "Company" or "Types1005"
// stand for a whole database row. Whatever the step filled before failing stays on screen.
void frmSetUp::LoadStep(const QStringList& controls, const std::function<void()>& step) {
  try {
    step();
  } catch (const platform::RuntimeError& e) {
    MessageBox::ReportFormError(e.Err(), this, QStringLiteral("framesSetup"));
    for (const QString& control : controls) unloaded_.insert(control);
  }
}

// The order matters. The reset comes first because it wipes every field, LoadCachedRows needs the
// receipt type chosen by LoadReceiptRows, and the shown texts are remembered last, when all
// controls hold their final values.
void frmSetUp::framesSetup() {
  loading_ = true;
  ResetToDesign();
  LoadCompany();
  LoadReceiptRows();
  LoadDisplay();
  for (const SettingKey& row : mduPublicMethod::kSettingKeys) {
    if (row.form == WrittenForm::NotShown || row.form == WrittenForm::Station) continue;
    // For a group of options row.control is the whole joined text, such as "a|b", and that text is
    // what goes into unloaded_. RememberShownTexts looks it up in the same joined form.
    LoadStep({QString(row.control)}, [&] { LoadRow(row); });
  }
  LoadCachedRows();
  // With an empty list a failure here is reported but marks nothing as unloaded.
  LoadStep({}, [this] { lstCashSetup(); });
  // Gives the zero-based position as text: "0" for the first port and "-1" when nothing is
  // selected.
  const auto index = [this](const char* name) {
    return QString::number(Control<QComboBox>(QString::fromLatin1(name))->currentIndex());
  };
  loadedPolePort_ = index("cmbPoleDisplay");
  loadedCallerPort_ = index("cmbCallerID");
  RememberShownTexts();
  loading_ = false;
}

// What each key's control would write as it was filled: the save writes a key only
// when its control writes something else, so a key the user did not change keeps its
// saved text, and a missing key stays missing.
void frmSetUp::RememberShownTexts() {
  shownTexts_.clear();
  // The loop must go by reference, because the address of each table entry is the key in
  // shownTexts_. The address of a loop copy would never match a later lookup.
  for (const SettingKey& row : mduPublicMethod::kSettingKeys) {
    if (row.form == WrittenForm::NotShown || row.form == WrittenForm::Station || !Loaded(QString(row.control))) continue;
    // Uses the same control-to-text conversion for the comparison base, after number boxes have
    // been formatted. Rows with any outcome other than Write get no entry.
    const SetUpForms::Written written = SetUpForms::TextFor(row, *this);
    if (written.outcome == SetUpForms::Outcome::Write) shownTexts_.insert(&row, written.text);
  }
}

// LogoPath is set before the picture is tried, so it keeps the saved path even when the file
// cannot be read and error 481 is thrown.
void frmSetUp::SetPicture(const QString& path) {
  LogoPath = path;
  const QPixmap picture(path);
  if (picture.isNull())
    throw platform::RuntimeError(481, QStringLiteral("Invalid picture: %1").arg(path), QStringLiteral("framesSetup"));
  Picture1->setPixmap(picture);
}

// Failure reaches this step in two ways: a RuntimeError is caught by LoadStep, while a false
// result from RunOnConnection is no exception and has to be marked by hand. The other database
// loaders follow the same pattern.
void frmSetUp::LoadCompany() {
  LoadStep({QStringLiteral("Company")}, [this] {
    QString logo;
    if (!RunOnConnection([&] {
          const db::RecordsetPtr rs = gConnection->Execute(QStringLiteral(
              "SELECT COALESCE(Company_Name,''), COALESCE(Company_Tel,''), COALESCE(Company_Address,''), "
              "COALESCE(Company_Logo,''), COALESCE(Company_reg,''), COALESCE(Background,'') FROM Company"));
          // An empty table is not a failure: the fields stay blank and the row still counts as
          // loaded.
          if (rs->Eof()) return;
          const auto field = [&](int i) { return rs->Fields(i).Value().toString().trimmed(); };
          Control<QLineEdit>(QStringLiteral("txtCompany"))->setText(field(0));
          Control<QLineEdit>(QStringLiteral("txtPhone"))->setText(field(1));
          Control<QLineEdit>(QStringLiteral("txtAddress"))->setText(field(2));
          Control<QLineEdit>(QStringLiteral("txtRegCompany"))->setText(field(4));
          Control<QLineEdit>(QStringLiteral("txtBackGround"))->setText(field(5));
          // Only the path is kept here. The picture gets a nested step of its own after the query,
          // so an unreadable file marks Picture1 and leaves the company texts loaded.
          logo = field(3);
        })) {
      unloaded_.insert(QStringLiteral("Company"));
      return;
    }
    if (!logo.isEmpty()) LoadStep({QStringLiteral("Picture1")}, [&] { SetPicture(logo); });
  });
}

void frmSetUp::LoadReceiptRows() {
  Control<QLineEdit>(QStringLiteral("txtFishNo"))->setText(QString::number(gFishCount));
  LoadStep({QStringLiteral("Types1005")}, [this] {
    if (!RunOnConnection([&] {
          // Must run before the next line, which fills the box from the global gFishNote.
          mduPublicMethod::GetFishNote();
          Control<QLineEdit>(QStringLiteral("txtNote"))->setText(gFishNote);
        }))
      unloaded_.insert(QStringLiteral("Types1005"));
  });
  LoadStep({QStringLiteral("Types1009")}, [this] {
    if (!RunOnConnection([&] {
          // The saved default rule, not the cached one an open sale window may hold.
          const db::RecordsetPtr rs = gConnection->Execute(
              QStringLiteral("SELECT COALESCE(Value1,'0'), COALESCE(Value2,'0') FROM Types WHERE TypeNo = 1009"));
          // Both stay 0 when the row is missing. Both numbers are converted before either box is
          // touched, so a conversion that throws leaves the two boxes blank rather than half
          // filled.
          qint32 buyFactor = 0;
          qint32 rebate = 0;
          if (!rs->Eof()) {
            buyFactor = Numeric::WholeNumber32(Numeric::StrictNumber(rs->Fields(0).Value().toString()));
            rebate = Numeric::WholeNumber32(Numeric::StrictNumber(rs->Fields(1).Value().toString()));
          }
          for (const auto& [name, value] : {std::pair{"txtBuyFactor", buyFactor}, std::pair{"txtAmountRebate", rebate}}) {
            QLineEdit* box = Control<QLineEdit>(QString::fromLatin1(name));
            box->setText(QString::number(value));
            FormatNumberBox(box);
          }
        }))
      unloaded_.insert(QStringLiteral("Types1009"));
  });
  LoadStep({QStringLiteral("Types25")}, [this] {
    if (!RunOnConnection([&] {
          const QVariant code = gConnection->Scalar(QStringLiteral("SELECT COALESCE(Code,'') FROM Types WHERE TypeNo = 25"));
          if (!code.isValid()) return;  // no row: the receipt printer, as designed
          // The code is one more than the option's index: 1 ticks rdoFishType(0) and 2 ticks
          // rdoFishType(1). Any other number leaves both options clear instead of falling back to
          // the default.
          const double kind = Numeric::NumericPrefix(code.toString());
          if (kind == 1) {
            Control<QRadioButton>(QStringLiteral("rdoFishType(0)"))->setChecked(true);
          } else if (kind == 2) {
            Control<QRadioButton>(QStringLiteral("rdoFishType(1)"))->setChecked(true);
          } else {
            SetUpForms::ClearOption(Control<QRadioButton>(QStringLiteral("rdoFishType(0)")));
            SetUpForms::ClearOption(Control<QRadioButton>(QStringLiteral("rdoFishType(1)")));
          }
        }))
      unloaded_.insert(QStringLiteral("Types25"));
  });
}

void frmSetUp::LoadDisplay() {
  LoadStep({QStringLiteral("Display")}, [this] {
    if (!RunOnConnection([&] {
          const QVariant text = gConnection->Scalar(QStringLiteral("SELECT COALESCE(Display,'') FROM Display"));
          if (!text.isValid()) return;
          // Signals are live here, so setting the text also fills the preview label.
          Control<QLineEdit>(QStringLiteral("txtDisplay"))->setText(text.toString().trimmed());
        }))
      unloaded_.insert(QStringLiteral("Display"));
  });
}

// Fills the control of one settings row according to its form. It runs inside LoadStep, so an
// exception affects this row alone.
void frmSetUp::LoadRow(const SettingKey& row) {
  const QString control(row.control);
  const QString getter(row.getter);
  switch (row.form) {
    case WrittenForm::Flag: {
      QCheckBox* box = Control<QCheckBox>(control);
      // Some flags come from cached globals or their own getters instead of ReadSetting. The tests
      // differ: gSalesAddToListQty must be exactly 1 to tick its box, while any nonzero gCardex
      // ticks its own.
      if (getter == u"LoadSalesAddToListQty") box->setChecked(gSalesAddToListQty == 1);
      else if (getter == u"LoadCardex") box->setChecked(gCardex != 0);
      else if (getter == u"LoadIsActivePort") box->setChecked(gIsActivePort);
      else if (getter == u"LoadSearchCustomer") box->setChecked(mduPublicMethod::LoadSearchCustomer());
      else if (getter == u"LoadSearchSupplier") box->setChecked(mduPublicMethod::LoadSearchSupplier());
      else {
        const QVariant value = mduPublicMethod::ReadSetting(row);
        if (value.typeId() == QMetaType::Bool) box->setChecked(value.toBool());
        else SetCheckValue(box, value.toDouble());
      }
      return;
    }
    case WrittenForm::FlagWithBlank:
      // Through the getter, as the windows that use the key read it: a missing value is off.
      Control<QCheckBox>(control)->setChecked(mduPublicMethod::ReadSetting(row).toBool());
      return;
    case WrittenForm::Port:
    case WrittenForm::PortOrEmpty: {
      QComboBox* combo = Control<QComboBox>(control);
      combo->clear();
      combo->addItems(SetUpForms::PortItems(control));
      const double number = Numeric::NumericPrefix(mduPublicMethod::ReadSetting(row).toString());
      // Saved ports count from 1 and combo positions from 0: 3 selects position 2, and 0 gives -1,
      // which selects nothing. With four items, 5 becomes position 4 and is refused, as is a saved
      // -1.
      const int index = static_cast<int>(std::nearbyint(number)) - 1;
      if (index < -1 || index >= combo->count()) RaiseInvalidValue(control);
      combo->setCurrentIndex(index);
      return;
    }
    case WrittenForm::Text:
    case WrittenForm::RawText:
      Control<QLineEdit>(control)->setText(mduPublicMethod::ReadSetting(row).toString());
      return;
    case WrittenForm::Number:
    case WrittenForm::PositiveOr:
    case WrittenForm::PositiveOrRaw:
      // Text that QVariant cannot turn into an integer appears as 0.
      Control<QLineEdit>(control)->setText(QString::number(mduPublicMethod::ReadSetting(row).toInt()));
      return;
    case WrittenForm::Amount: {
      QLineEdit* box = Control<QLineEdit>(control);
      box->setText(SetUpForms::PlainNumber(mduPublicMethod::ReadSetting(row).toDouble()));
      FormatNumberBox(box);
      return;
    }
    case WrittenForm::ListLimit: {
      QCheckBox* box = Control<QCheckBox>(QStringLiteral("chkLimitListQty"));
      QLineEdit* limit = Control<QLineEdit>(control);
      const QString trimmed = gListLimit.trimmed();
      const bool none = SetUpForms::IsNoLimitText(trimmed);
      // The reset leaves this box ticked, so ticking it again sends no signal and the rule does
      // not run. The text and enabled state are therefore set explicitly: a limit of 250 shows 250
      // in a usable field, and no limit shows 0 in a disabled one.
      box->setChecked(!none);
      limit->setText(none ? QStringLiteral("0") : trimmed);
      limit->setEnabled(!none);
      return;
    }
    case WrittenForm::Choice:
    case WrittenForm::ChoiceOrNone: {
      const QStringList names = control.split(u'|');
      // The position in the split list is the choice: for "a|b|c", 1 ticks b and clears the
      // others. An index that matches no name leaves the whole group clear.
      const int chosen = SetUpForms::ChoiceIndex(row, mduPublicMethod::ReadSetting(row));
      for (int i = 0; i < names.size(); ++i) {
        QRadioButton* option = Control<QRadioButton>(names[i]);
        if (i == chosen) option->setChecked(true);
        else SetUpForms::ClearOption(option);
      }
      return;
    }
    case WrittenForm::NotShown:
    case WrittenForm::Station:
      return;
  }
}

// Fills the controls whose values are already held in globals, then settles the enabled states
// that depend on other controls. It must follow LoadReceiptRows, which decides rdoFishType(1).
void frmSetUp::LoadCachedRows() {
  // Only the value 2 ticks these two boxes; anything else leaves them clear. The sales type below
  // works the other way round, with every value except 1 selecting the second option.
  Control<QCheckBox>(QStringLiteral("chkChangeSaler"))->setChecked(gChangeSaler == 2);
  Control<QCheckBox>(QStringLiteral("chkForosh"))->setChecked(gSaleTypeSit == 2);
  Control<QRadioButton>(QString::fromLatin1(gSalesType == 1 ? "rdoSalesType(0)" : "rdoSalesType(1)"))->setChecked(true);
  QCheckBox* weight = Control<QCheckBox>(QStringLiteral("chkWeight"));
  // Ticking fires the rule that writes the untrimmed gWeightCode into the field, so the trimmed
  // text has to be set afterwards. The enabled state is also set directly, because a box that does
  // not change sends no signal.
  weight->setChecked(!gWeightCode.isEmpty());
  QLineEdit* prefix = Control<QLineEdit>(QStringLiteral("txtWeight"));
  prefix->setEnabled(weight->isChecked());
  prefix->setText(gWeightCode.trimmed());
  // The Rial/Toman choice is usable only with the shop's own receipt layout.
  const bool ownLayout = Control<QRadioButton>(QStringLiteral("rdoFishType(1)"))->isChecked();
  Control<QRadioButton>(QStringLiteral("optRialToman(0)"))->setEnabled(ownLayout);
  Control<QRadioButton>(QStringLiteral("optRialToman(1)"))->setEnabled(ownLayout);
}
