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
#include "database/Procedure.h"
#include "management/SetUpForms.h"
#include "management/frmSetUp.h"
#include "platform/ErrObject.h"
#include "database/WriteLocks.h"

using namespace MainModule;
using mduPublicMethod::SettingKey;
using mduPublicMethod::WrittenForm;

namespace {

constexpr int kInfo = MessageBox::vbInformation | MessageBox::vbMsgBoxRight | MessageBox::vbMsgBoxRtlReading;
const QString kWarning = QStringLiteral("اخطار!");

double AmountOf(const QLineEdit* box) { return Numeric::NumericPrefix(RemoveCommas(box->text())); }

qint32 NewTypesCounter(db::Connection& connection, qint16 typeNo) {
  db::Parameters parameters = db::NamedInputs({{"@TypeNo", typeNo}});
  parameters.Append(db::Command::CreateParameter(QStringLiteral("@Counter"), db::adInteger, db::adParamOutput, 0, 0));
  db::CallProcedure(connection, QStringLiteral("sp_Types_GetNewCounter"), parameters);
  return parameters.Item(QStringLiteral("@Counter")).Value.toInt();
}

}  // namespace

void frmSetUp::Refuse(const QString& message, QWidget* focus) {
  MessageBox::MsgBox(message, kInfo, kWarning);
  if (focus) {
    for (int i = 0; i < kPages; ++i)
      if (pages_[i]->isAncestorOf(focus)) ShowPage(i);
    focus->setFocus(Qt::OtherFocusReason);
  }
}

bool frmSetUp::RegistryTexts(QList<QPair<const SettingKey*, QString>>& texts) {
  for (const SettingKey& row : mduPublicMethod::kSettingKeys) {
    if (row.form == WrittenForm::NotShown || row.form == WrittenForm::Station) continue;
    if (!Loaded(QString(row.control))) continue;
    const SetUpForms::Written written = SetUpForms::TextFor(row, *this);
    if (written.outcome == SetUpForms::Outcome::Refuse) {
      Refuse(captions_.value(QString(row.control)).remove(u':').trimmed() + QStringLiteral(" را مشخص نمائيد"),
             written.control);
      return false;
    }
    if (written.outcome != SetUpForms::Outcome::Write) continue;
    const auto shown = shownTexts_.constFind(&row);
    if (shown != shownTexts_.constEnd() && *shown == written.text) continue;  // not changed
    texts.append({&row, written.text});
  }
  return true;
}

bool frmSetUp::CheckWeightPrefix() {
  QCheckBox* weight = Control<QCheckBox>(QStringLiteral("chkWeight"));
  QLineEdit* prefix = Control<QLineEdit>(QStringLiteral("txtWeight"));
  if (weight->isChecked() && prefix->text().size() != 2) {
    Refuse(QStringLiteral("کد ثابت وزن بايد دو رقمي باشد"), prefix);
    return false;
  }
  return true;
}

void frmSetUp::WriteTypesRow(qint16 typeNo, const QStringList& columns, const QVariantList& values) {
  db::Connection& cn = *gConnection;
  const qint64 count = cn.Scalar(QStringLiteral("SELECT COUNT(*) FROM Types WHERE TypeNo = ?"), {typeNo}).toLongLong();
  if (count > 0) {
    QStringList sets;
    for (const QString& column : columns) sets << column + QStringLiteral(" = ?");
    QVariantList params = values;
    params << typeNo;
    cn.Execute(QStringLiteral("UPDATE Types SET %1 WHERE TypeNo = ?").arg(sets.join(QStringLiteral(", "))), params);
    return;
  }
  const qint32 counter = NewTypesCounter(cn, typeNo);
  QVariantList params{counter, typeNo};
  params += values;
  QString marks;
  for (qsizetype i = 0; i < columns.size(); ++i) marks += QStringLiteral(", ?");
  const QString names = columns.isEmpty() ? QString() : QStringLiteral(", ") + columns.join(QStringLiteral(", "));
  cn.Execute(QStringLiteral("INSERT INTO Types (Counter, TypeNo%1) VALUES (?, ?%2)").arg(names, marks), params);
}

bool frmSetUp::SaveDatabaseRows(bool writeGiftRule) {
  ConnectionScope scope;
  if (!scope.OpenOrShowError()) return false;
  db::Connection& cn = *gConnection;
  const auto text = [this](const char* name) { return Control<QLineEdit>(QString::fromLatin1(name))->text(); };
  const auto option = [this](const char* name) { return Control<QRadioButton>(QString::fromLatin1(name))->isChecked(); };
  const auto check = [this](const char* name) { return Control<QCheckBox>(QString::fromLatin1(name))->isChecked(); };
  try {
    cn.BeginTrans();
    db::TakeLock(cn, QStringLiteral("Types"));
    if (Loaded(QStringLiteral("Company"))) {
      // No logo chosen is the empty path, not NULL.
      const QString logo = LogoPath.trimmed().isNull() ? QStringLiteral("") : LogoPath.trimmed();
      const qint64 rows = cn.Scalar(QStringLiteral("SELECT COUNT(*) FROM Company")).toLongLong();
      if (rows > 0) {
        cn.Execute(QStringLiteral("UPDATE Company SET Company_Name = ?, Company_Tel = ?, Company_Address = ?, "
                                  "Company_Logo = ?, Company_reg = ?, Background = ?"),
                   {text("txtCompany"), text("txtPhone"), text("txtAddress"), logo,
                    text("txtRegCompany").trimmed(), text("txtBackGround").trimmed()});
      } else {
        cn.Execute(QStringLiteral("INSERT INTO Company (Company_Name, Company_Tel, Company_Address, Company_Logo, "
                                  "Company_reg, Background) VALUES (?, ?, ?, ?, ?, ?)"),
                   {text("txtCompany").trimmed(), text("txtPhone").trimmed(), text("txtAddress").trimmed(),
                    logo, text("txtRegCompany").trimmed(), text("txtBackGround").trimmed()});
      }
    }
    if (Loaded(QStringLiteral("Types25")))
      WriteTypesRow(25, {QStringLiteral("Code")}, {option("rdoFishType(0)") ? QStringLiteral("1") : QStringLiteral("2")});
    const double copies = Numeric::NumericPrefix(text("txtFishNo"));
    WriteTypesRow(1001, {QStringLiteral("Code")}, {SetUpForms::PlainNumber(copies == 0 ? 1 : copies)});
    if (Loaded(QStringLiteral("Types1005"))) WriteTypesRow(1005, {QStringLiteral("Name")}, {text("txtNote").trimmed()});
    if (writeGiftRule)
      WriteTypesRow(1009, {QStringLiteral("Value1"), QStringLiteral("Value2")},
                    {SetUpForms::PlainNumber(AmountOf(Control<QLineEdit>(QStringLiteral("txtBuyFactor")))),
                     SetUpForms::PlainNumber(AmountOf(Control<QLineEdit>(QStringLiteral("txtAmountRebate"))))});
    if (Loaded(QStringLiteral("Display"))) {
      const QString display = text("txtDisplay").trimmed();
      long affected = 0;
      cn.Execute(QStringLiteral("UPDATE Display SET Display = ?"), {display}, &affected);
      if (affected <= 0) cn.Execute(QStringLiteral("INSERT INTO Display (Display) VALUES (?)"), {display});
    }
    if (check("chkChangeSaler")) {
      if (cn.Scalar(QStringLiteral("SELECT COUNT(*) FROM Types WHERE TypeNo = 100")).toLongLong() == 0)
        WriteTypesRow(100, {}, {});
    } else {
      cn.Execute(QStringLiteral("DELETE FROM Types WHERE TypeNo = 100"));
    }
    WriteTypesRow(1002, {QStringLiteral("Code")}, {option("rdoSalesType(0)") ? QStringLiteral("1") : QStringLiteral("2")});
    WriteTypesRow(1003, {QStringLiteral("Code")}, {check("chkForosh") ? QStringLiteral("2") : QStringLiteral("1")});
    if (!check("chkWeight")) Control<QLineEdit>(QStringLiteral("txtWeight"))->clear();
    WriteTypesRow(1004, {QStringLiteral("Code")}, {text("txtWeight").trimmed()});
    cn.CommitTrans();
  } catch (const platform::RuntimeError& e) {
    try {
      if (cn.InTransaction()) cn.RollbackTrans();
    } catch (const platform::RuntimeError&) {
      // Closing the scope rolls back what is left.
    }
    scope.Close();
    MessageBox::ReportFormError(e.Err(), this, QStringLiteral("cmdSave_Click"));
    return false;
  }
  return true;
}

void frmSetUp::cmdSave_Click() {
  // Every box is checked before anything is written.
  QList<QPair<const SettingKey*, QString>> texts;
  if (!RegistryTexts(texts)) return;
  if (!CheckWeightPrefix()) return;
  bool writeGiftRule = Loaded(QStringLiteral("Types1009"));
  if (writeGiftRule && AmountOf(Control<QLineEdit>(QStringLiteral("txtAmountRebate"))) >
                           AmountOf(Control<QLineEdit>(QStringLiteral("txtBuyFactor")))) {
    // The rule keeps its saved values; everything else is saved.
    Refuse(QStringLiteral("ضريب خريد نمي تواند از مبلغ هديه کمتر باشد"), Control<QLineEdit>(QStringLiteral("txtBuyFactor")));
    writeGiftRule = false;
  }

  if (!SaveDatabaseRows(writeGiftRule)) return;
  mduPublicMethod::LoadDisplayText();
  gChangeSaler = Control<QCheckBox>(QStringLiteral("chkChangeSaler"))->isChecked() ? 2 : 1;
  mduPublicMethod::GetSalesType();
  mduPublicMethod::GetSaleTypeSit();
  mduPublicMethod::GetWeight();

  const SettingKey* station = mduPublicMethod::FindSetting(QString(platform::kAppName), QStringLiteral("UserProfile"),
                                                           QStringLiteral("UserProfile"));
  const SetUpForms::Written chosen = SetUpForms::TextFor(*station, *this);
  const bool stationChanged = chosen.outcome == SetUpForms::Outcome::Write;
  if (stationChanged) {
    mduPublicMethod::WriteSetting(*station, chosen.text);
    gStationID = static_cast<qint16>(chosen.text.toInt());
  }

  const QString restart =
      QStringLiteral("جهت اعمال تغيير بر روي شماره پورت , لطفا از برنامه خارج شده و دوباره آن را اجرا کنيد");
  if (QString::number(Control<QComboBox>(QStringLiteral("cmbPoleDisplay"))->currentIndex()) != loadedPolePort_)
    MessageBox::MsgBox(restart, kInfo, kWarning);
  if (QString::number(Control<QComboBox>(QStringLiteral("cmbCallerID"))->currentIndex()) != loadedCallerPort_)
    MessageBox::MsgBox(restart, kInfo, kWarning);

  for (const auto& [row, value] : texts) mduPublicMethod::WriteSetting(*row, value);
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

  if (QWidget* main = WindowRegistry::MainWindow())
    QMetaObject::invokeMethod(main, "ApplySavedSettings", Qt::DirectConnection, Q_ARG(bool, stationChanged));
  loadedPolePort_ = QString::number(Control<QComboBox>(QStringLiteral("cmbPoleDisplay"))->currentIndex());
  loadedCallerPort_ = QString::number(Control<QComboBox>(QStringLiteral("cmbCallerID"))->currentIndex());
  for (const auto& [row, value] : texts) shownTexts_.insert(row, value);
  MessageBox::MsgBox(QStringLiteral("اطلاعات جديد با موفقيت ذخيره گرديد."), kInfo, QStringLiteral("توجه!"));
}

// ----- Cash registers -----

void frmSetUp::lstCashSetup() {
  lstCash->clear();
  ConnectionScope scope;
  if (!scope.OpenOrShowError()) return;
  const db::RecordsetPtr rs =
      gConnection->Execute(QStringLiteral("SELECT ID, Station_Name FROM Stations ORDER BY ") +
                           db::Dialect::NullsLowest(QStringLiteral("Station_Name")) + QStringLiteral(", ID"));
  for (; !rs->Eof(); rs->MoveNext()) {
    auto* item = new QListWidgetItem(rs->Text(QStringLiteral("Station_Name")).trimmed(), lstCash);
    item->setData(Qt::UserRole, static_cast<int>(rs->Long(QStringLiteral("ID"))));
  }
  lstCash->setCurrentRow(-1);
  lstCash->clearSelection();
}

void frmSetUp::cmdAddCash_Click() {
  const QString name = txtCash->text().trimmed();
  if (name.isEmpty()) return;
  {
    ConnectionScope scope;
    if (scope.OpenOrShowError()) {
      try {
        db::Connection& cn = *gConnection;
        cn.BeginTrans();
        db::TakeLock(cn, QStringLiteral("Stations"));
        if (cn.Scalar(QStringLiteral("SELECT COUNT(*) FROM Stations WHERE TRIM(Station_Name) = ?"), {name}).toLongLong() > 0) {
          cn.RollbackTrans();
          scope.Close();
          MessageBox::MsgBox(QStringLiteral("نام صندوق تكراري است"), kInfo, kWarning);
          return;
        }
        // The program keeps a station key in 16 bits.
        if (cn.Scalar(QStringLiteral("SELECT COALESCE(MAX(ID), 0) FROM Stations")).toLongLong() >= 32767)
          throw platform::RuntimeError(6, QStringLiteral("Overflow: no station key is left."),
                                       QStringLiteral("cmdAddCash_Click"));
        cn.Execute(QStringLiteral("INSERT INTO Stations (Station_Name) VALUES (?)"), {name});
        cn.CommitTrans();
      } catch (const platform::RuntimeError& e) {
        scope.Close();
        MessageBox::ReportFormError(e.Err(), this, QStringLiteral("cmdAddCash_Click"));
        return;
      }
    }
  }
  lstCashSetup();
  txtCash->clear();
}

bool frmSetUp::CanDelete(int stationId) {
  try {
    ConnectionScope scope;
    if (!scope.OpenOrShowError()) return false;
    const qint64 used =
        gConnection->Scalar(QStringLiteral("SELECT (SELECT COUNT(*) FROM Whs_QTYDocH WHERE StationID = ?) + "
                                           "(SELECT COUNT(*) FROM Whs_QTYDocHInternal WHERE StationID = ?)"),
                            {stationId, stationId})
            .toLongLong();
    if (used > 0) return false;
  } catch (const platform::RuntimeError& e) {
    MessageBox::ReportFormError(e.Err(), this, QStringLiteral("CanDelete"));
    return false;
  }
  // This workstation's own register: its next sale would name a register that is gone.
  const SettingKey* station = mduPublicMethod::FindSetting(QString(platform::kAppName), QStringLiteral("UserProfile"),
                                                           QStringLiteral("UserProfile"));
  const QString saved = mduPublicMethod::SettingText(*station).trimmed();
  const int own = saved.isEmpty() ? 1 : static_cast<int>(Numeric::NumericPrefix(saved));
  return own != stationId && gStationID != stationId;
}

void frmSetUp::cmdDelCash_Click() {
  QListWidgetItem* item = lstCash->currentItem();
  if (!item || !item->isSelected()) return;
  const int id = item->data(Qt::UserRole).toInt();
  if (!CanDelete(id)) {
    MessageBox::MsgBox(QStringLiteral("صندوق مورد نظر داري گردش مي باشد"), kInfo, kWarning);
    return;
  }
  {
    ConnectionScope scope;
    if (scope.OpenOrShowError()) {
      try {
        gConnection->Execute(QStringLiteral("DELETE FROM Stations WHERE ID = ?"), {id});
      } catch (const platform::RuntimeError& e) {
        scope.Close();
        MessageBox::ReportFormError(e.Err(), this, QStringLiteral("cmdDelCash_Click"));
      }
    }
  }
  lstCashSetup();
}
