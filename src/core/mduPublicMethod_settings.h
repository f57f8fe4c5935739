#pragma once

// The getters of the registry settings (one parameterless function per key) and the
// loaders that copy a setting into the shared state. Every call reads the registry
// anew, so a value saved by the settings dialog or by DovrinAcc acts at the next call.
//
// A value that cannot be read in its key's shape (a whole number beyond 16 bits, a
// text that is no number where a number is required, a list limit that is no plain
// positive whole number) reads as the key's default, as if it were missing, and the
// first such read of each key in a run appends one record to ErrorLog.txt. No getter
// raises and none shows a box.

#include <QString>
#include <QVariant>

#include "core/SettingsKeys.h"
#include "core/SharedState.h"

namespace mduPublicMethod {

// Walking kSettingKeys (the settings dialog):
//   for (const SettingKey& row : kSettingKeys) {
//     control <- ReadSetting(row)            // bool, qint16, double or QString, by ResultOf(row.shape)
//     ...
//     WriteSetting(row, textOfTheControl);   // in the form the key is written in
//   }
// The saved text, "" when missing.
QString SettingText(const SettingKey& row);
// The value in the row's shape, exactly what the row's getter returns.
QVariant ReadSetting(const SettingKey& row);
// What the row's getter returns while the key is missing.
QVariant SettingDefault(const SettingKey& row);
void WriteSetting(const SettingKey& row, const QString& text);
// The row of a section and key of an application (case ignored), or nullptr.
const SettingKey* FindSetting(const QString& app, const QString& section, const QString& key);

// Number flags.
bool IsResetFactorNo();
bool IsBuySalePriceChecking();
bool IsSaleMonitor();
bool IsActiveProfit();
bool IsBackgroundChangeAutomate();
bool IsActivePoolDisplay();
bool IsMorePrice();
bool IsActiveCallerID();
bool IsKeyboardRFID();
bool IsActiveUSBCallerID();
bool IsMandatoryCustomer();
bool IsMandatoryRFCardPass();
bool IsExistQty();
bool IsPaymentPermission();
bool IsUseUserIDInSale();
bool IsActiveShift();
bool IsActiveImportData();
bool IsPrintFactor();
bool IsGoodDefinition();
bool IsFreezCash();
bool IsDisplayDailySale();
bool IsMnuParaSetup();
bool IsChequeAlarm();
bool IsMnuDelRight();
bool IsMnuDelUp();
bool IsActiveCashDraw();
bool IsReturnCause();
bool IsQRCode();
bool IsRounding();
bool IsPrintSorvikFish();
bool IsSearchByStock();
bool IsDisableDiscount();
bool IsItemLock();
bool IsFavoriteListDblClick();
bool IsShowStock();
bool IsSalesNewForm();
bool IsBuyListAccess();
bool IsColorGoodList();
bool IsLockReturnSale();

// Numbers.
qint16 GetGridHeight();
qint16 GetPoolDisplayLine();
qint16 GetPoolDisplayDelay();
qint16 GetBranchCode();

// Trimmed numbers.
qint16 GetQtyDecimals();
qint16 GetRoundNumber();
qint16 GetPecPort();
// Seconds the Parsian terminal is given to answer a request.
qint16 GetPecTimeout();
qint16 GetScaleWeightTimeout();  // seconds
qint16 GetScaleMaxWeight();      // kilograms
qint16 GetSamanPort();
qint16 GetPasargadPort();
qint16 GetRFIDCardPort();

// One flags.
bool IsCustomerGrouping();
bool IsCustomerFriendship();
bool IsCanEditUser();
bool IsActiveMizan();
bool IsAutoUpdate();
bool IsSerialEnable();
bool IsActiveTakin();
bool IsActiveSadr();
bool IsRial();

// One-or-zero: 1 or 0.
qint16 GetSendFactor();
qint16 GetSendDailySale();
qint16 GetSendDailySaleUserGroup();
qint16 GetSMSFactorCustomer();
qint16 GetSMSCustomer();
qint16 GetSMSBirthday();
qint16 GetSMSBirthdayAfter();
qint16 GetEmailBirthday();

// Trimmed ones.
bool IsBarcodeReaderSerial();
bool IsQtyModel();
bool IsAskQty();
bool IsBarcodeExistanceAlarm();

// Texts, blanks kept.
QString GetSMSSendType();
QString GetSMSFactorCustomerType();
QString GetSendTel();
QString GetSendDailySaleTel();
QString GetSendDailySaleTelUserGroup();
QString GetSMSBirthdayDayBefore();
QString GetSMSBirthdayDayAfter();

// Trimmed texts.
QString GetLinkedServerName();
QString GetScaleWeightService();  // base address of the scale weight service
QString GetLinkedServerDatabase();
// The Mifare card system: the sector key as 12 hexadecimal digits, and the four-digit
// marker that block 1 of every coded card begins with.
QString GetMifareSectorKey();
QString GetMifareCardMarker();
QString GetCustomerCodePattern();
QString GetPortNo();
QString GetPortNo2();
QString GetPoolDisplayPort();
QString GetGSMModemPort();

// Special getters.
bool IsCallerIDOtherModel();   // on for the model "TK102U"
bool IsPrinterPortUSB();       // the cash drawer hangs on a USB printer
qint16 GetDoublePrinter();     // receipt printers: 0 one, 1 two, 2 three
double GetFactorSalePrice();   // invoice amount above which a sale needs a customer
double GetMaxPaymentAmount();  // the largest amount of one settlement line
qint16 GetActiveLinkedSystem();

// Loaders of the shared state (MainModule::g...).
void LoadYearDatabase();       // gYearDatabase: Year/Year trimmed
void LoadSalesAddToListQty();  // gSalesAddToListQty
void LoadCardex();             // gCardex
void LoadIsActivePort();       // gIsActivePort
bool LoadSearchCustomer();     // gSearchCustomerTypeNo: 11 when on, else 0
bool LoadSearchSupplier();     // gSearchSupplierTypeNo: 10 when on, else 0

// The list limit. LoadListLimit sets gListLimit to, and returns, the trimmed saved text,
// " 100 " when missing and " 100 Percent " (no limit) when blank; a value that is neither
// a positive whole number nor "100 Percent" reads as " 100 ".
//
// SQL never contains gListLimit or the returned text: a list query appends LimitClause()
// (or LimitClause(text) for a limit it was handed), which is built from the validated number.
QString LoadListLimit();
// The limit in rows: 100 when the text is empty (never loaded) or no positive whole
// number, 0 for no limit (blank, or "100 Percent" in any case).
int ListLimitRows(const QString& limitText);
inline int ListLimitRows() { return ListLimitRows(MainModule::gListLimit); }
// " LIMIT n", or "" for no limit.
QString LimitClause(const QString& limitText);
inline QString LimitClause() { return LimitClause(MainModule::gListLimit); }

// Forgets which keys already have their unreadable value in the error log, so the
// next unreadable read of each is logged again (a new run, or a test).
void ForgetLoggedSettingFaults();

}  // namespace mduPublicMethod
