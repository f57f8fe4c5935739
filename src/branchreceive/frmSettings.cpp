/*
 * Loads two branch settings into the window and writes them back on confirmation. showEvent calls
 * Form_Load at each opening, so edits left unsaved do not come back. cmdSave_Click turns the typed
 * code into text with BranchCodeText, checks its range and then stores both values; an empty
 * result means that the stored code is kept. The keys come from the table shared through
 * mduPublicMethod, so this window and the code getter use the same entries.
 */
#include "branchreceive/frmSettings.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <cmath>

#include "core/KeyFilter.h"
#include "core/MessageBox.h"
#include "core/Numeric.h"
#include "core/SettingsKeys.h"
#include "core/mduPublicMethod_settings.h"
#include "platform/Controls.h"
#include "platform/Settings.h"

namespace {

using mduPublicMethod::SettingKey;

// The two keys, from the settings key table.
constexpr const SettingKey& BranchCodeKey() { return mduPublicMethod::kSettingKeys[mduPublicMethod::SettingIndex("GetBranchCode")]; }
// Takes the first row of the table that belongs to the branch application. A second key of that
// application placed before it would be picked instead.
constexpr const SettingKey& ShowPriceKey() {
  for (const SettingKey& row : mduPublicMethod::kSettingKeys)
    if (mduPublicMethod::detail::View(row.app) == mduPublicMethod::detail::View(platform::kBranchAppName)) return row;
  // Reached during constant evaluation, this throw stops the build, so a table without such a row
  // is noticed when compiling.
  throw "no key of the branch application";
}
// Forces the lookup to be evaluated at compile time, and also holds the row to the shape this
// window relies on.
static_assert(ShowPriceKey().shape == mduPublicMethod::SettingShape::Kept);

void Save(const SettingKey& row, const QString& value) { platform::SaveSetting(row.app, row.section, row.key, value); }
const QString kCodeOutOfRange = QStringLiteral("کد شعبه بايد عددي بين 1 تا 32767 باشد");

using platform::NewButton;

}  // namespace

frmSettings::frmSettings(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frmSettings"));
  setWindowTitle(QStringLiteral("تنظيمات"));
  setLayoutDirection(Qt::RightToLeft);

  lblBranchCode = new QLabel(QStringLiteral("کد شعبه را مشخص نمائيد  :"), this);
  lblBranchCode->setObjectName(QStringLiteral("lblBranchCode"));
  txtBranchCode = new QLineEdit(this);
  txtBranchCode->setObjectName(QStringLiteral("txtBranchCode"));
  lblBranchCode->setBuddy(txtBranchCode);
  rdoShowPrice[0] = new QRadioButton(QStringLiteral("نمايش جزييات با قيمت"), this);
  rdoShowPrice[0]->setObjectName(QStringLiteral("rdoShowPrice(0)"));
  rdoShowPrice[1] = new QRadioButton(QStringLiteral("نمايش جزييات بدون قيمت"), this);
  rdoShowPrice[1]->setObjectName(QStringLiteral("rdoShowPrice(1)"));
  cmdSave = NewButton(this, "cmdSave", QStringLiteral("تاييد"));
  cmdExit = NewButton(this, "cmdExit", QStringLiteral("خروج"));

  auto* code = new QHBoxLayout;
  code->addWidget(lblBranchCode);
  code->addWidget(txtBranchCode, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmdSave);
  buttons->addWidget(cmdExit);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(code);
  layout->addWidget(rdoShowPrice[0]);
  layout->addWidget(rdoShowPrice[1]);
  layout->addLayout(buttons);

  // Filters what is typed; the range is still tested in cmdSave_Click.
  KeyFilter::Attach(txtBranchCode, FieldKind::Numeric, FieldOption::SelectAllOnFocus);
  connect(cmdSave, &QPushButton::clicked, this, &frmSettings::cmdSave_Click);
  connect(cmdExit, &QPushButton::clicked, this, &frmSettings::cmdExit_Click);
}

void frmSettings::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A restore from the minimised state also arrives as a show event. Loading then would overwrite
  // what the user has typed but not saved.
  if (event->spontaneous()) return;
  // Closing hides the sub-window; the next opening loads afresh.
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->setAttribute(Qt::WA_DeleteOnClose, false);
  Form_Load();
}

void frmSettings::Form_Load() {
  const QString showPrice = platform::GetSetting(ShowPriceKey().app, ShowPriceKey().section, ShowPriceKey().key, QString());
  // Anything but 2, a missing value included, selects the button with prices, so one of the two is
  // checked after loading.
  rdoShowPrice[showPrice.compare(QLatin1String("2"), Qt::CaseInsensitive) == 0 ? 1 : 0]->setChecked(true);
  const qint16 branchCode = mduPublicMethod::GetBranchCode();
  // Code 0 is shown as an empty box, which BranchCodeText in turn reads as no change. Opening the
  // window and saving it at once therefore stores no 0.
  txtBranchCode->setText(branchCode == 0 ? QString() : QString::number(branchCode));
}

// The number is written out anew, so 007 is saved as 7, while a fraction is kept: 12.5 stays 12.5.
// Empty text tells cmdSave_Click to leave the stored code alone.
QString frmSettings::BranchCodeText(const QString& typed) {
  if (typed.trimmed().isEmpty()) return {};
  const double value = Numeric::NumericPrefix(typed);
  if (value == 0) return {};
  return QString::number(value, 'g', 15);
}

void frmSettings::cmdSave_Click() {
  const QString code = BranchCodeText(txtBranchCode->text());
  if (!code.isEmpty()) {
    // The code is read back rounded (a half to even) as a number from 1 to 32767.
    const double value = Numeric::NumericPrefix(code);
    // The limits are strict because of the rounding to even: 0.5 would be read back as 0 and
    // 32767.5 as 32768, while 0.6 gives 1 and 32767.4 gives 32767. Both tests stand inside the
    // negation, so a value that is not a number is refused too.
    if (!(value > 0.5 && value < kMaxBranchCode + 0.5)) {
      MessageBox::MsgBox(kCodeOutOfRange,
                         MessageBox::vbInformation | MessageBox::vbMsgBoxRight | MessageBox::vbMsgBoxRtlReading,
                         QStringLiteral("اخطار!"));
      // Takes the user back to the box to be corrected; at this point neither setting has been
      // written.
      txtBranchCode->setFocus(Qt::OtherFocusReason);
      return;
    }
  }
  try {
    if (rdoShowPrice[0]->isChecked())
      Save(ShowPriceKey(), QStringLiteral("1"));
    else if (rdoShowPrice[1]->isChecked())
      Save(ShowPriceKey(), QStringLiteral("2"));
    if (!code.isEmpty()) Save(BranchCodeKey(), code);
  } catch (const platform::RuntimeError& e) {
    // A settings file that cannot be written: said, and the window stays.
    MessageBox::ReportFormError(e.Err(), this, QStringLiteral("cmdSave_Click"));
    return;
  }
  // Reached when no write has thrown, so a closed window tells the user that the settings were
  // stored.
  CloseWindow();
}

void frmSettings::cmdExit_Click() { CloseWindow(); }

// In the main window the frame around this widget is closed; standing alone, the widget closes
// itself.
void frmSettings::CloseWindow() {
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->close();
  else close();
}
