// Saving the settings dialog, and its cash-register list.

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include "core/ConnectionScope.h"
#include "core/MessageBox.h"
#include "core/Numeric.h"
#include "core/SharedState.h"
#include "core/TextRoutines.h"
#include "core/WindowRegistry.h"
#include "core/mduPublicMethod_company.h"
#include "core/mduPublicMethod_settings.h"
#include "database/Dialect.h"
#include "management/SetUpForms.h"
#include "management/SetUpRecords.h"
#include "management/frmSetUp.h"
#include "platform/ErrObject.h"

using namespace MainModule;
using mduPublicMethod::SettingKey;
using mduPublicMethod::WrittenForm;

namespace {

constexpr int kInfo = MessageBox::vbInformation | MessageBox::vbMsgBoxRight | MessageBox::vbMsgBoxRtlReading;
const QString kWarning = QStringLiteral("اخطار!");

// Grouping commas go first, so a box showing "1,250" is compared and saved as 1250.
double AmountOf(const QLineEdit* box) { return Numeric::NumericPrefix(RemoveCommas(box->text())); }

}  // namespace

// Puts up the message first and moves the cursor afterwards, so the user lands on the box once the
// message is closed. A null focus shows the message alone.
void frmSetUp::Refuse(const QString& message, QWidget* focus) {
  MessageBox::MsgBox(message, kInfo, kWarning);
  if (focus) {
    // The control may sit on a page that is not showing, so the page that contains it is brought
    // up before it is given focus.
    for (int i = 0; i < kPages; ++i)
      if (pages_[i]->isAncestorOf(focus)) ShowPage(i);
    focus->setFocus(Qt::OtherFocusReason);
  }
}

// Gathers the changed setting texts without writing any, so a refusal halfway through leaves the
// stored settings as they were. On false the list may already hold some rows and must not be used.
// The pairs point into kSettingKeys itself, which cmdSave_Click relies on when it writes them and
// records them as shown.
bool frmSetUp::RegistryTexts(QList<QPair<const SettingKey*, QString>>& texts) {
  for (const SettingKey& row : mduPublicMethod::kSettingKeys) {
    // The station row is left to cmdSave_Click, which must also update gStationID and tell the
    // main window about it.
    if (row.form == WrittenForm::NotShown || row.form == WrittenForm::Station) continue;
    // A row whose control is not loaded is passed over, so its stored value stays untouched.
    if (!Loaded(QString(row.control))) continue;
    const SetUpForms::Written written = SetUpForms::TextFor(row, *this);
    if (written.outcome == SetUpForms::Outcome::Refuse) {
      // The box's own caption becomes the start of the sentence, so its colon and outer spaces are
      // taken off first.
      Refuse(captions_.value(QString(row.control)).remove(u':').trimmed() + QStringLiteral(" را مشخص نمائيد"),
             written.control);
      return false;
    }
    if (written.outcome != SetUpForms::Outcome::Write) continue;
    // Shown texts are keyed by the address of the table row, so the loop has to take rows by
    // reference; a copy would never be found. A row with no entry counts as changed and is
    // written.
    const auto shown = shownTexts_.constFind(&row);
    if (shown != shownTexts_.constEnd() && *shown == written.text) continue;  // not changed
    texts.append({&row, written.text});
  }
  return true;
}

// Only the length is tested, and only while the weight box is ticked. With it unticked any text
// passes, because SaveDatabaseRows empties the prefix before storing it.
bool frmSetUp::CheckWeightPrefix() {
  QCheckBox* weight = Control<QCheckBox>(QStringLiteral("chkWeight"));
  QLineEdit* prefix = Control<QLineEdit>(QStringLiteral("txtWeight"));
  if (weight->isChecked() && prefix->text().size() != 2) {
    Refuse(QStringLiteral("کد ثابت وزن بايد دو رقمي باشد"), prefix);
    return false;
  }
  return true;
}

// Collects the database-held settings from the controls and writes them in one call. Groups whose
// controls are not loaded keep their default state in rows. The result is false when the
// connection work fails, and cmdSave_Click then stops before it touches the other settings.
bool frmSetUp::SaveDatabaseRows(bool writeGiftRule) {
  const auto text = [this](const char* name) { return Control<QLineEdit>(QString::fromLatin1(name))->text(); };
  const auto option = [this](const char* name) { return Control<QRadioButton>(QString::fromLatin1(name))->isChecked(); };
  const auto check = [this](const char* name) { return Control<QCheckBox>(QString::fromLatin1(name))->isChecked(); };
  SetUpRecords::SetUpRows rows;
  if (Loaded(QStringLiteral("Company"))) {
    // No logo chosen is the empty path, not NULL.
    const QString logo = LogoPath.trimmed().isNull() ? QStringLiteral("") : LogoPath.trimmed();
    rows.company = SetUpRecords::Company{text("txtCompany"), text("txtPhone"), text("txtAddress"), logo,
                                         text("txtRegCompany"), text("txtBackGround")};
  }
  if (Loaded(QStringLiteral("Types25")))
    rows.receiptKind = option("rdoFishType(0)") ? QStringLiteral("1") : QStringLiteral("2");
  // A count that reads as 0 is stored as 1, while "3" is stored as 3.
  const double copies = Numeric::NumericPrefix(text("txtFishNo"));
  rows.receiptCopies = SetUpForms::PlainNumber(copies == 0 ? 1 : copies);
  if (Loaded(QStringLiteral("Types1005"))) rows.receiptNote = text("txtNote").trimmed();
  if (writeGiftRule)
    rows.giftRule = {SetUpForms::PlainNumber(AmountOf(Control<QLineEdit>(QStringLiteral("txtBuyFactor")))),
                     SetUpForms::PlainNumber(AmountOf(Control<QLineEdit>(QStringLiteral("txtAmountRebate"))))};
  if (Loaded(QStringLiteral("Display"))) rows.display = text("txtDisplay").trimmed();
  rows.changeSaler = check("chkChangeSaler");
  rows.salesKind = option("rdoSalesType(0)") ? QStringLiteral("1") : QStringLiteral("2");
  rows.saleCounting = check("chkForosh") ? QStringLiteral("2") : QStringLiteral("1");
  // This must come before the prefix is read: with weighing off, both the box and the stored
  // prefix become empty.
  if (!check("chkWeight")) Control<QLineEdit>(QStringLiteral("txtWeight"))->clear();
  rows.weightPrefix = text("txtWeight").trimmed();
  return WithConnection(this, QStringLiteral("cmdSave_Click"), [&] { SetUpRecords::WriteSetUp(*gConnection, rows); });
}

// Runs in a fixed order: checks, database rows, station, the remaining setting texts, reloading of
// shared values, then the main window. The remembered texts and port choices move forward only at
// the end, so a save that stops early still sees the same differences next time.
void frmSetUp::cmdSave_Click() {
  // Every box is checked before anything is written.
  QList<QPair<const SettingKey*, QString>> texts;
  if (!RegistryTexts(texts)) return;
  if (!CheckWeightPrefix()) return;
  bool writeGiftRule = Loaded(QStringLiteral("Types1009"));
  // A rebate amount of 5000 against a factor of 2000 is refused, while equal amounts pass. Unlike
  // the other checks this one does not end the save.
  if (writeGiftRule && AmountOf(Control<QLineEdit>(QStringLiteral("txtAmountRebate"))) >
                           AmountOf(Control<QLineEdit>(QStringLiteral("txtBuyFactor")))) {
    // The rule keeps its saved values; everything else is saved.
    Refuse(QStringLiteral("ضريب خريد نمي تواند از مبلغ هديه کمتر باشد"), Control<QLineEdit>(QStringLiteral("txtBuyFactor")));
    writeGiftRule = false;
  }

  if (!SaveDatabaseRows(writeGiftRule)) return;
  mduPublicMethod::LoadDisplayText();
  // The shared value is 2 for ticked and 1 for unticked, not 1 and 0.
  gChangeSaler = Control<QCheckBox>(QStringLiteral("chkChangeSaler"))->isChecked() ? 2 : 1;
  mduPublicMethod::GetSalesType();
  mduPublicMethod::GetSaleTypeSit();
  mduPublicMethod::GetWeight();

  // RegistryTexts skipped this row, so it is handled here. The key has to stay in the settings
  // table, because the row found is dereferenced directly.
  const SettingKey* station = mduPublicMethod::FindSetting(QString(platform::kAppName), QStringLiteral("UserProfile"),
                                                           QStringLiteral("UserProfile"));
  const SetUpForms::Written chosen = SetUpForms::TextFor(*station, *this);
  const bool stationChanged = chosen.outcome == SetUpForms::Outcome::Write;
  if (stationChanged) {
    mduPublicMethod::WriteSetting(*station, chosen.text);
    // The running program switches register at once; CanDelete compares against this value as well
    // as the stored one.
    gStationID = static_cast<qint16>(chosen.text.toInt());
  }

  const QString restart =
      QStringLiteral("جهت اعمال تغيير بر روي شماره پورت , لطفا از برنامه خارج شده و دوباره آن را اجرا کنيد");
  // Each port is compared with the index remembered from loading or from the last save, so
  // changing both ports shows the notice twice.
  if (QString::number(Control<QComboBox>(QStringLiteral("cmbPoleDisplay"))->currentIndex()) != loadedPolePort_)
    MessageBox::MsgBox(restart, kInfo, kWarning);
  if (QString::number(Control<QComboBox>(QStringLiteral("cmbCallerID"))->currentIndex()) != loadedCallerPort_)
    MessageBox::MsgBox(restart, kInfo, kWarning);

  for (const auto& [row, value] : texts) mduPublicMethod::WriteSetting(*row, value);
  // These calls follow both the database write and the setting writes, so a value read back here
  // is the newly saved one.
  mduPublicMethod::LoadSearchCustomer();
  mduPublicMethod::LoadSearchSupplier();

  mduPublicMethod::GetCompany();
  mduPublicMethod::GetFishType();
  mduPublicMethod::GetFishCount();
  mduPublicMethod::GetFishNote();
  mduPublicMethod::SetBuyFactor();
  mduPublicMethod::LoadSalesAddToListQty();
  mduPublicMethod::LoadListLimit();
  mduPublicMethod::LoadCardex();
  mduPublicMethod::LoadIsActivePort();

  // The slot is found by name at run time, so its name and its single bool parameter must match
  // this call. The direct connection makes it finish before the lines below run. Without a main
  // window the step is skipped.
  if (QWidget* main = WindowRegistry::MainWindow())
    QMetaObject::invokeMethod(main, "ApplySavedSettings", Qt::DirectConnection, Q_ARG(bool, stationChanged));
  // What was just saved becomes the new baseline, so pressing save again without changes repeats
  // no restart notice and rewrites no setting text.
  loadedPolePort_ = QString::number(Control<QComboBox>(QStringLiteral("cmbPoleDisplay"))->currentIndex());
  loadedCallerPort_ = QString::number(Control<QComboBox>(QStringLiteral("cmbCallerID"))->currentIndex());
  for (const auto& [row, value] : texts) shownTexts_.insert(row, value);
  MessageBox::MsgBox(QStringLiteral("اطلاعات جديد با موفقيت ذخيره گرديد."), kInfo, QStringLiteral("توجه!"));
}

// ----- Cash registers -----

void frmSetUp::lstCashSetup() {
  // Cleared before the query, so a failed read leaves an empty list rather than an outdated one.
  lstCash->clear();
  if (!RunOnConnection([&] {
        // The ID breaks ties, which keeps registers with equal or missing names in a steady order.
        const db::RecordsetPtr rs =
            gConnection->Execute(QStringLiteral("SELECT ID, Station_Name FROM Stations ORDER BY ") +
                                 db::Dialect::NullsLowest(QStringLiteral("Station_Name")) + QStringLiteral(", ID"));
        for (; !rs->Eof(); rs->MoveNext()) {
          // Giving the list as parent both appends the item and hands over its ownership.
          auto* item = new QListWidgetItem(rs->Text(QStringLiteral("Station_Name")).trimmed(), lstCash);
          // The visible text is only the name; cmdDelCash_Click takes the register's ID from here.
          item->setData(Qt::UserRole, static_cast<int>(rs->Long(QStringLiteral("ID"))));
        }
      }))
    return;
  // Nothing is selected after a refill, so a delete click does nothing until the user picks a
  // register.
  lstCash->setCurrentRow(-1);
  lstCash->clearSelection();
}

void frmSetUp::cmdAddCash_Click() {
  const QString name = txtCash->text().trimmed();
  if (name.isEmpty()) return;
  // Two flags keep the outcomes apart: an error is reported by the handler and ends the click,
  // while added turns false only when AddStation turns the name down. In both cases the typed name
  // stays in the box.
  bool added = true;
  bool failed = false;
  RunOnConnection([&] { added = SetUpRecords::AddStation(*gConnection, name); },
                  [&](const platform::RuntimeError& e) {
                    failed = true;
                    MessageBox::ReportFormError(e.Err(), this, QStringLiteral("cmdAddCash_Click"));
                  });
  if (failed) return;
  if (!added) {
    MessageBox::MsgBox(QStringLiteral("نام صندوق تكراري است"), kInfo, kWarning);
    return;
  }
  lstCashSetup();
  txtCash->clear();
}

// Allows deletion only when no document in either table names the register and it is not the one
// this workstation uses. The two counts are summed, so 3 and 0 refuse just as 0 and 3 do. A failed
// query also answers false.
bool frmSetUp::CanDelete(int stationId) {
  qint64 used = 0;
  if (!WithConnection(this, QStringLiteral("CanDelete"), [&] {
        used = gConnection->Scalar(QStringLiteral("SELECT (SELECT COUNT(*) FROM Whs_QTYDocH WHERE StationID = ?) + "
                                                  "(SELECT COUNT(*) FROM Whs_QTYDocHInternal WHERE StationID = ?)"),
                                   {stationId, stationId})
                   .toLongLong();
      }))
    return false;
  if (used > 0) return false;
  // This workstation's own register: its next sale would name a register that is gone.
  const SettingKey* station = mduPublicMethod::FindSetting(QString(platform::kAppName), QStringLiteral("UserProfile"),
                                                           QStringLiteral("UserProfile"));
  const QString saved = mduPublicMethod::SettingText(*station).trimmed();
  // An empty setting stands for register 1, so register 1 cannot be deleted on a workstation that
  // never stored a choice.
  const int own = saved.isEmpty() ? 1 : static_cast<int>(Numeric::NumericPrefix(saved));
  return own != stationId && gStationID != stationId;
}

void frmSetUp::cmdDelCash_Click() {
  QListWidgetItem* item = lstCash->currentItem();
  // Qt can keep a current item that is no longer highlighted, so both conditions are needed before
  // anything is deleted.
  if (!item || !item->isSelected()) return;
  const int id = item->data(Qt::UserRole).toInt();
  if (!CanDelete(id)) {
    MessageBox::MsgBox(QStringLiteral("صندوق مورد نظر داري گردش مي باشد"), kInfo, kWarning);
    return;
  }
  WithConnection(this, QStringLiteral("cmdDelCash_Click"), [&] { SetUpRecords::DeleteStation(*gConnection, id); });
  // The list is read again whether or not the delete succeeded, so it shows what the database
  // holds.
  lstCashSetup();
}
