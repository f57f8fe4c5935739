#pragma once

// Every registry setting of the system, one row per key: where it lives, how its
// text is read and its default. The getters of mduPublicMethod read through this
// table and the settings dialog walks it to show and save the values, so a
// section or key is spelled here and nowhere else.

#include <QLatin1String>
#include <array>
#include <cstddef>
#include <string_view>

#include "platform/Settings.h"

namespace mduPublicMethod {

// How the saved text s of a key is read; d is the row's default text. Trim removes
// leading and trailing blanks (spaces) only.
enum class SettingShape : quint8 {
  NumberFlag,     // flag: v = whole number of d when s is empty, else of the numeric prefix of s; on when v != 0
  Number,         // 16-bit: the same v
  TrimmedNumber,  // 16-bit: whole number of d when Trim(s) is empty, else of the numeric prefix of s
  OneFlag,        // flag: t = d when s is empty, else s; on when the strict number of t is 1
  OneOrZero,      // 16-bit: 1 or 0, as OneFlag
  TrimmedOne,     // flag: on when Trim(s) is "1"
  Text,           // text: s unchanged, or d when s is empty
  TrimmedText,    // text: Trim(s), or d when Trim(s) is empty
  ListLimit,      // text: d when s is empty, else Trim(s); " 100 Percent " when that is empty;
                  //   unreadable unless a positive whole number or "100 Percent"
  CallerIDModel,  // flag: m = d when s is empty, else s; on when m is neither "0" nor "TK104U" (any case)
  PrinterPortUSB, // flag: m = d when s is empty, else s; on when m is "True" (any case)
  StrictWhole,    // 16-bit: 0 when s is empty, else the whole number of the strict number of s
  StrictReal,     // double: 0 when s is empty, else the strict number of s
  Kept,           // no getter: kept by the window that uses it; text, d when s is empty
};

// The C++ type a shape reads into.
enum class SettingResult : quint8 { Flag, Whole, Real, Text };

constexpr SettingResult ResultOf(SettingShape shape) {
  switch (shape) {
    case SettingShape::NumberFlag:
    case SettingShape::OneFlag:
    case SettingShape::TrimmedOne:
    case SettingShape::CallerIDModel:
    case SettingShape::PrinterPortUSB:
      return SettingResult::Flag;  // bool
    case SettingShape::Number:
    case SettingShape::TrimmedNumber:
    case SettingShape::OneOrZero:
    case SettingShape::StrictWhole:
      return SettingResult::Whole;  // qint16
    case SettingShape::StrictReal:
      return SettingResult::Real;  // double
    case SettingShape::Text:
    case SettingShape::TrimmedText:
    case SettingShape::ListLimit:
    case SettingShape::Kept:
      break;
  }
  return SettingResult::Text;  // QString
}

// How the settings dialog writes a key from its control.
enum class WrittenForm : quint8 {
  NotShown,       // the dialog neither shows nor writes the key
  Flag,           // check box: "1" ticked, "0" clear
  FlagWithBlank,  // check box: " 1" / " 0"
  Text,           // text box, leading and trailing blanks removed
  RawText,        // text box as typed
  Port,           // combo: 1-based position of the chosen entry, "0" when none
  PortOrEmpty,    // combo: the same, "" when none
  Number,         // text box read as a number (a box holding no number is refused)
  Amount,         // text box with thousands separators: the plain number, "0" when empty
  PositiveOr,     // text box: the number when above 0, else the row's choices text
  PositiveOrRaw,  // the same, but the text as typed; a box holding no number is refused
  ListLimit,      // "100 Percent" when the trimmed text is the number 0, else the trimmed text
  Choice,         // option group: the chosen option's text; none chosen writes the last one
  ChoiceOrNone,   // option group: the chosen option's text; none chosen writes nothing
  Station,        // the station list: the chosen Stations.ID; none chosen writes nothing
};

struct SettingKey {
  QLatin1String app;
  QLatin1String section;
  QLatin1String key;
  SettingShape shape;
  QLatin1String defaultText;  // "0" / "1" for flags
  QLatin1String getter;       // the mduPublicMethod getter or loader; empty for Kept rows
  // The settings dialog's control (option groups: the options' names joined by "|"),
  // the form it writes, and for Choice rows the texts of the options joined by "|"
  // (PositiveOr rows: the text written when the number is not above 0).
  QLatin1String control{};
  WrittenForm form = WrittenForm::NotShown;
  QLatin1String choices{};
};

namespace detail {
constexpr SettingKey Row(const char* section, const char* key, SettingShape shape, const char* defaultText,
                         const char* getter, QLatin1String app = platform::kAppName) {
  return {app, QLatin1String(section), QLatin1String(key), shape, QLatin1String(defaultText), QLatin1String(getter)};
}
// The row as the settings dialog shows and writes it.
constexpr SettingKey Shown(SettingKey row, const char* control, WrittenForm form, const char* choices = "") {
  row.control = QLatin1String(control);
  row.form = form;
  row.choices = QLatin1String(choices);
  return row;
}
using S = SettingShape;
using F = WrittenForm;
}  // namespace detail

// clang-format off
inline constexpr std::array kSettingKeys{
    // Number flags.
    detail::Shown(detail::Row("Tools", "IsResetFactorNo", detail::S::NumberFlag, "0", "IsResetFactorNo"), "chkResetFactorNo", detail::F::Flag),
    detail::Shown(detail::Row("SaleSetting", "BuySalePriceChecking", detail::S::NumberFlag, "0", "IsBuySalePriceChecking"), "chkBuySalePriceChecking", detail::F::Flag),
    detail::Shown(detail::Row("SaleSetting", "SaleMonitor", detail::S::NumberFlag, "0", "IsSaleMonitor"), "chkSaleMonitor", detail::F::Flag),
    detail::Shown(detail::Row("IsActiveProfit", "Enable", detail::S::NumberFlag, "0", "IsActiveProfit"), "chkProfit", detail::F::Flag),
    detail::Shown(detail::Row("IsBackgroundChangeAutomate", "Enable", detail::S::NumberFlag, "0", "IsBackgroundChangeAutomate"), "chkBackgroundChange", detail::F::Flag),
    detail::Shown(detail::Row("IsActivePoolDisplay", "Enable", detail::S::NumberFlag, "0", "IsActivePoolDisplay"), "chkActivePoolDisplay", detail::F::Flag),
    detail::Shown(detail::Row("IsMorePrice", "Enable", detail::S::NumberFlag, "0", "IsMorePrice"), "chkMorePrice", detail::F::Flag),
    detail::Shown(detail::Row("IsActiveCallerID", "Enable", detail::S::NumberFlag, "0", "IsActiveCallerID"), "chkIsActiveCallerID", detail::F::Flag),
    detail::Shown(detail::Row("IsKeyboardRFID", "Enable", detail::S::NumberFlag, "0", "IsKeyboardRFID"), "chkKeyboardRFID", detail::F::Flag),
    detail::Shown(detail::Row("IsActiveUSBCallerID", "Enable", detail::S::NumberFlag, "0", "IsActiveUSBCallerID"), "chkIsActiveUSBCallerID", detail::F::Flag),
    detail::Shown(detail::Row("IsMandatoryCustomer", "Enable", detail::S::NumberFlag, "0", "IsMandatoryCustomer"), "chkMandatoryCustomer", detail::F::Flag),
    detail::Shown(detail::Row("MandatoryOption", "MandatoryRFCardPass", detail::S::NumberFlag, "0", "IsMandatoryRFCardPass"), "chkMandatoryRFCardPass", detail::F::Flag),
    detail::Shown(detail::Row("IsExistQty", "Enable", detail::S::NumberFlag, "0", "IsExistQty"), "chkExistQty", detail::F::Flag),
    detail::Shown(detail::Row("PaymentPermission", "Enable", detail::S::NumberFlag, "0", "IsPaymentPermission"), "chkPaymentPermission", detail::F::Flag),
    detail::Shown(detail::Row("UseUserIDInSale", "Enable", detail::S::NumberFlag, "0", "IsUseUserIDInSale"), "chkUseUserIDInSale", detail::F::Flag),
    detail::Shown(detail::Row("IsActiveShift", "Enable", detail::S::NumberFlag, "0", "IsActiveShift"), "chkIsActiveShift", detail::F::Flag),
    detail::Shown(detail::Row("ActiveImportData", "Enable", detail::S::NumberFlag, "0", "IsActiveImportData"), "chkActiveImportData", detail::F::Flag),
    detail::Shown(detail::Row("PrintFactor", "Enable", detail::S::NumberFlag, "0", "IsPrintFactor"), "chkPrintFactor", detail::F::Flag),
    detail::Shown(detail::Row("GoodDefinition", "Enable", detail::S::NumberFlag, "0", "IsGoodDefinition"), "chkGoodDefinition", detail::F::Flag),
    detail::Shown(detail::Row("FreezCash", "Enable", detail::S::NumberFlag, "0", "IsFreezCash"), "chkFreezCash", detail::F::Flag),
    detail::Shown(detail::Row("Cash", "DisplayDailySale", detail::S::NumberFlag, "0", "IsDisplayDailySale"), "chkDisplayDailySale", detail::F::FlagWithBlank),
    detail::Row("mnuParaSetup", "Enable", detail::S::NumberFlag, "0", "IsMnuParaSetup"),
    detail::Shown(detail::Row("ChequeAlarm", "Enable", detail::S::NumberFlag, "0", "IsChequeAlarm"), "chkChequeAlarm", detail::F::Flag),
    detail::Row("mnuDelRight", "Enable", detail::S::NumberFlag, "0", "IsMnuDelRight"),
    detail::Row("MnuDelUp", "Enable", detail::S::NumberFlag, "0", "IsMnuDelUp"),
    detail::Shown(detail::Row("IsActiveCashDraw", "Enable", detail::S::NumberFlag, "0", "IsActiveCashDraw"), "chkIsActiveCashDraw", detail::F::Flag),
    detail::Shown(detail::Row("SaleSetting", "ReturnCause", detail::S::NumberFlag, "0", "IsReturnCause"), "chkReturnCause", detail::F::Flag),
    detail::Shown(detail::Row("SaleSetting", "QRCode", detail::S::NumberFlag, "0", "IsQRCode"), "chkQRCode", detail::F::Flag),
    detail::Shown(detail::Row("SaleSetting", "Rounding", detail::S::NumberFlag, "0", "IsRounding"), "chkRounding", detail::F::Flag),
    detail::Shown(detail::Row("Cash", "PrintSorvikFish", detail::S::NumberFlag, "0", "IsPrintSorvikFish"), "chkPrintSorvikFish", detail::F::Flag),
    detail::Shown(detail::Row("SystemSetting", "SearchByStock", detail::S::NumberFlag, "0", "IsSearchByStock"), "chkSearchByStock", detail::F::Flag),
    detail::Shown(detail::Row("SaleSetting", "DisableDiscount", detail::S::NumberFlag, "0", "IsDisableDiscount"), "chkDisableDiscount", detail::F::Flag),
    detail::Shown(detail::Row("SaleSetting", "ItemLock", detail::S::NumberFlag, "0", "IsItemLock"), "chkItemLock", detail::F::Flag),
    detail::Shown(detail::Row("SaleSetting", "FavoriteListDblClick", detail::S::NumberFlag, "1", "IsFavoriteListDblClick"), "chkFavoriteListDblClick", detail::F::Flag),
    detail::Shown(detail::Row("SaleSetting", "ShowStock", detail::S::NumberFlag, "1", "IsShowStock"), "chkShowStock", detail::F::Flag),
    detail::Shown(detail::Row("SalesNewForm", "Enable", detail::S::NumberFlag, "1", "IsSalesNewForm"), "chkNewFrmSale", detail::F::Flag),
    detail::Shown(detail::Row("BuyListAccess", "Enable", detail::S::NumberFlag, "1", "IsBuyListAccess"), "chkBuyListAccess", detail::F::Flag),
    detail::Shown(detail::Row("IsColorGoodList", "Enable", detail::S::NumberFlag, "1", "IsColorGoodList"), "chkIsColorGoodList", detail::F::Flag),
    detail::Shown(detail::Row("LockReturnSale", "Enable", detail::S::NumberFlag, "1", "IsLockReturnSale"), "chkLockReturnSale", detail::F::Flag),
    // Numbers.
    detail::Shown(detail::Row("Tools", "GridHeight", detail::S::Number, "300", "GetGridHeight"), "txtGridHeight", detail::F::PositiveOr, "300"),
    detail::Shown(detail::Row("IsActivePoolDisplay", "Line", detail::S::Number, "2", "GetPoolDisplayLine"), "opt1LinePoleDisplay|opt2LinePoleDisplay|opt3LinePoleDisplay", detail::F::ChoiceOrNone, "1|2|3"),
    detail::Shown(detail::Row("IsActivePoolDisplay", "Delay", detail::S::Number, "5", "GetPoolDisplayDelay"), "txtPoleDisplayDelay", detail::F::PositiveOrRaw, "5"),
    detail::Row("BranchCode", "Code", detail::S::Number, "0", "GetBranchCode"),
    // Trimmed numbers.
    detail::Shown(detail::Row("QtySetting", "Decimal", detail::S::TrimmedNumber, "0", "GetQtyDecimals"), "txtDecimalPlaceInProgram", detail::F::Number),
    detail::Shown(detail::Row("QtySetting", "RoundNumberInProgram", detail::S::TrimmedNumber, "0", "GetRoundNumber"), "txtRoundNumberInProgram", detail::F::Number),
    detail::Shown(detail::Row("PortNo", "Pec", detail::S::TrimmedNumber, "0", "GetPecPort"), "cmbPecPos", detail::F::Port),
    detail::Row("PortNo", "PecTimeout", detail::S::TrimmedNumber, "60", "GetPecTimeout"),
    // The scale weight service's time-out in seconds.
    detail::Row("Scale", "WeightTimeout", detail::S::TrimmedNumber, "5", "GetScaleWeightTimeout"),
    // The heaviest weight in kilograms the scale weight service may hand a line.
    detail::Row("Scale", "MaxWeight", detail::S::TrimmedNumber, "50", "GetScaleMaxWeight"),
    detail::Shown(detail::Row("PortNo", "Saman", detail::S::TrimmedNumber, "0", "GetSamanPort"), "cmbSamanPos", detail::F::Port),
    detail::Shown(detail::Row("PortNo", "Pasargad", detail::S::TrimmedNumber, "0", "GetPasargadPort"), "cmbPasargadPos", detail::F::Port),
    detail::Shown(detail::Row("PortNo", "RFIDCard", detail::S::TrimmedNumber, "0", "GetRFIDCardPort"), "cmbRFIDCard", detail::F::Port),
    // One flags.
    detail::Shown(detail::Row("MandatoryOption", "CustomerGrouping", detail::S::OneFlag, "0", "IsCustomerGrouping"), "chkMandatoryAccGrouping", detail::F::Flag),
    detail::Shown(detail::Row("MandatoryOption", "CustomerFriendship", detail::S::OneFlag, "0", "IsCustomerFriendship"), "chkMandatoryFriendship", detail::F::Flag),
    detail::Shown(detail::Row("MandatoryOption", "CanEditUser", detail::S::OneFlag, "1", "IsCanEditUser"), "chkCanEditUser", detail::F::Flag),
    detail::Shown(detail::Row("Scale", "IsActiveMizan", detail::S::OneFlag, "0", "IsActiveMizan"), "chkMizanNet", detail::F::Flag),
    detail::Shown(detail::Row("SystemSetting", "AutoUpdate", detail::S::OneFlag, "0", "IsAutoUpdate"), "chkAutoUpdate", detail::F::Flag),
    detail::Shown(detail::Row("SystemSetting", "IsSerialEnable", detail::S::OneFlag, "0", "IsSerialEnable"), "chkSerial", detail::F::Flag),
    detail::Shown(detail::Row("Scale", "IsActiveTakin", detail::S::OneFlag, "0", "IsActiveTakin"), "chkTakinNet", detail::F::Flag),
    detail::Shown(detail::Row("Scale", "IsActiveSadr", detail::S::OneFlag, "0", "IsActiveSadr"), "chkSadrScale", detail::F::Flag),
    detail::Shown(detail::Row("FishSetting", "ISRial", detail::S::OneFlag, "1", "IsRial"), "optRialToman(0)|optRialToman(1)", detail::F::Choice, "1|2"),
    // One-or-zero.
    detail::Shown(detail::Row("PortNo", "SendFactor", detail::S::OneOrZero, "0", "GetSendFactor"), "chkSMSFactor", detail::F::Flag),
    detail::Shown(detail::Row("PortNo", "SendDailySale", detail::S::OneOrZero, "0", "GetSendDailySale"), "chkSMSDailySale", detail::F::Flag),
    detail::Shown(detail::Row("PortNo", "SendDailySaleUserGroup", detail::S::OneOrZero, "0", "GetSendDailySaleUserGroup"), "chkSMSDailyUserGroup", detail::F::Flag),
    detail::Shown(detail::Row("PortNo", "SMSFactorCustomer", detail::S::OneOrZero, "0", "GetSMSFactorCustomer"), "chkSMSFactorCustomer", detail::F::Flag),
    detail::Shown(detail::Row("PortNo", "SMSCustomer", detail::S::OneOrZero, "0", "GetSMSCustomer"), "chkSMSCustomer", detail::F::Flag),
    detail::Shown(detail::Row("PortNo", "SMSBirthday", detail::S::OneOrZero, "0", "GetSMSBirthday"), "chkSMSBirthday", detail::F::Flag),
    detail::Shown(detail::Row("PortNo", "SMSBirthdayAfter", detail::S::OneOrZero, "0", "GetSMSBirthdayAfter"), "chkSMSBirthdayAfter", detail::F::Flag),
    detail::Shown(detail::Row("PortNo", "EmailBirthday", detail::S::OneOrZero, "0", "GetEmailBirthday"), "chkEmailBirthday", detail::F::Flag),
    // Trimmed ones.
    detail::Shown(detail::Row("BarcodeReader", "Model", detail::S::TrimmedOne, "0", "IsBarcodeReaderSerial"), "chkSBarcodeReader", detail::F::Flag),
    detail::Shown(detail::Row("QtySetting", "Model", detail::S::TrimmedOne, "0", "IsQtyModel"), "chkQtySetting", detail::F::Flag),
    detail::Shown(detail::Row("AskQty", "Type", detail::S::TrimmedOne, "0", "IsAskQty"), "chkAskQty", detail::F::Flag),
    detail::Shown(detail::Row("BarcodeExistance", "Alarm", detail::S::TrimmedOne, "0", "IsBarcodeExistanceAlarm"), "chkAlarm", detail::F::Flag),
    // Texts, blanks kept.
    detail::Shown(detail::Row("PortNo", "SMSSendType", detail::S::Text, "", "GetSMSSendType"), "optSMSGSM|optSMSWeb", detail::F::Choice, "GSM|WEB"),
    detail::Shown(detail::Row("PortNo", "SMSFactorCustomerType", detail::S::Text, "", "GetSMSFactorCustomerType"), "optSendRecievedPrice|optSendDocSum", detail::F::Choice, "RecievedPrice|DocSum"),
    detail::Shown(detail::Row("PortNo", "SendTel", detail::S::Text, "", "GetSendTel"), "txtSMSFactor", detail::F::Text),
    detail::Shown(detail::Row("PortNo", "SendDailySaleTel", detail::S::Text, "", "GetSendDailySaleTel"), "txtSMSDailySale", detail::F::Text),
    detail::Shown(detail::Row("PortNo", "SendDailySaleTelUserGroup", detail::S::Text, "", "GetSendDailySaleTelUserGroup"), "txtSMSDailySaleUserGroup", detail::F::Text),
    detail::Shown(detail::Row("PortNo", "SMSBirthdayDayBefor", detail::S::Text, "0", "GetSMSBirthdayDayBefore"), "txtSMSBirthday", detail::F::RawText),
    detail::Shown(detail::Row("PortNo", "SMSBirthdayDayAfter", detail::S::Text, "0", "GetSMSBirthdayDayAfter"), "txtSMSBirthdayAfter", detail::F::RawText),
    // Trimmed texts.
    detail::Shown(detail::Row("LinkedServer", "ServerName", detail::S::TrimmedText, "", "GetLinkedServerName"), "txtLinkedServerName", detail::F::Text),
    detail::Shown(detail::Row("LinkedServer", "Database", detail::S::TrimmedText, "", "GetLinkedServerDatabase"), "txtLinkedDatabaseName", detail::F::Text),
    detail::Shown(detail::Row("CustomerSetting", "CodePattern", detail::S::TrimmedText, "", "GetCustomerCodePattern"), "txtCustomerCodePattern", detail::F::Text),
    // The shop's card system, the same as on the card-coding side; never shown.
    detail::Row("Mifare", "SectorKey", detail::S::TrimmedText, "FFFFFFFFFFFF", "GetMifareSectorKey"),
    detail::Row("Mifare", "CardMarker", detail::S::TrimmedText, "7310", "GetMifareCardMarker"),
    // The scale weight service: scheme and host (and port), e.g. "http://192.168.1.20:8080".
    detail::Row("Scale", "WeightService", detail::S::TrimmedText, "", "GetScaleWeightService"),
    detail::Shown(detail::Row("PortNo", "No", detail::S::TrimmedText, "0", "GetPortNo"), "cmbPoleDisplay", detail::F::Port),
    detail::Shown(detail::Row("PortNo", "No2", detail::S::TrimmedText, "0", "GetPortNo2"), "cmbCallerID", detail::F::Port),
    detail::Shown(detail::Row("IsActivePoolDisplay", "Port", detail::S::TrimmedText, "1", "GetPoolDisplayPort"), "cmbCustomerDisplayPort", detail::F::PortOrEmpty),
    detail::Shown(detail::Row("PortNo", "GSMModem", detail::S::TrimmedText, "1", "GetGSMModemPort"), "cmbGSMModemPort", detail::F::Port),
    // Special getters and the loaders of the shared state.
    detail::Row("Year", "Year", detail::S::TrimmedText, "", "LoadYearDatabase"),
    detail::Shown(detail::Row("LimitListQty", "Qty", detail::S::ListLimit, " 100 ", "LoadListLimit"), "txtLimitQty", detail::F::ListLimit),
    detail::Shown(detail::Row("SalesAddToListQty", "Qty", detail::S::Number, "0", "LoadSalesAddToListQty"), "chkAdditionalQty", detail::F::Flag),
    detail::Shown(detail::Row("Cardex", "Enable", detail::S::Number, "0", "LoadCardex"), "chkRptCrdFrmBuyUpd", detail::F::Flag),
    detail::Shown(detail::Row("IsActivePort", "Enable", detail::S::NumberFlag, "0", "LoadIsActivePort"), "chkIsActivePort", detail::F::Flag),
    detail::Shown(detail::Row("SaleSetting", "SearchCustomer", detail::S::NumberFlag, "1", "LoadSearchCustomer"), "chkSearchCustomer", detail::F::Flag),
    detail::Shown(detail::Row("SaleSetting", "SearchSupplier", detail::S::NumberFlag, "1", "LoadSearchSupplier"), "chkSearchSupplier", detail::F::Flag),
    detail::Shown(detail::Row("IsActiveCallerID", "Model", detail::S::CallerIDModel, "0", "IsCallerIDOtherModel"), "optTK102U|optTK104U", detail::F::Choice, "TK102U|TK104U"),
    detail::Shown(detail::Row("PrinterPort", "USB", detail::S::PrinterPortUSB, "True", "IsPrinterPortUSB"), "optPrinterPort(0)|optPrinterPort(1)", detail::F::Choice, "True|False"),
    detail::Shown(detail::Row("DoublePrinter", "Value", detail::S::StrictWhole, "0", "GetDoublePrinter"), "rdoFishCount(0)|rdoFishCount(1)|rdoFishCount(2)", detail::F::Choice, "0|1|2"),
    detail::Shown(detail::Row("MandatoryOption", "FactorSalePrice", detail::S::StrictReal, "0", "GetFactorSalePrice"), "txtFactorSalePrice", detail::F::Amount),
    // The largest amount one line of an invoice's settlement takes; a typo or a barcode
    // scanned into the amount box goes past it.
    detail::Row("SaleSetting", "MaxPaymentAmount", detail::S::StrictReal, "10000000000", "GetMaxPaymentAmount"),
    detail::Shown(detail::Row("LinkedServer", "ActiveLinkedSystem", detail::S::StrictWhole, "0", "GetActiveLinkedSystem"), "chkActiveLinkedSystem", detail::F::Flag),
    // Kept by their own windows: no getter.
    detail::Row("UserInfo", "UserID", detail::S::Kept, "", ""),
    detail::Row("UserInfo", "UserName", detail::S::Kept, "", ""),
    detail::Row("UserInfo", "Name", detail::S::Kept, "", ""),
    detail::Row("ThemeSetting", "FormColor", detail::S::Kept, "", ""),
    detail::Row("ThemeSetting", "FrameColor", detail::S::Kept, "", ""),
    detail::Row("ThemeSetting", "TextColor", detail::S::Kept, "", ""),
    detail::Row("PortNo", "LastDateSendSMS", detail::S::Kept, "", ""),
    detail::Row("PortNo", "LastDateSendSMSUserGroup", detail::S::Kept, "", ""),
    detail::Row("PortNo", "LastDateSendEmail", detail::S::Kept, "", ""),
    detail::Row("Tools", "frmSaledgGoodsColOrder", detail::S::Kept, "1", ""),
    detail::Shown(detail::Row("UserProfile", "UserProfile", detail::S::Kept, "1", ""), "lstCash", detail::F::Station),
    detail::Row("FC", "ShowPrice", detail::S::Kept, "", "", platform::kBranchAppName),
};
// clang-format on

namespace detail {
constexpr std::string_view View(QLatin1String text) { return {text.data(), static_cast<std::size_t>(text.size())}; }
}  // namespace detail

// The row of a getter or loader, found while compiling: a name that is not in the
// table (or is there twice) does not compile.
consteval std::size_t SettingIndex(std::string_view getter) {
  std::size_t found = kSettingKeys.size();
  for (std::size_t i = 0; i < kSettingKeys.size(); ++i) {
    if (detail::View(kSettingKeys[i].getter) != getter) continue;
    if (found != kSettingKeys.size()) throw "getter named twice in kSettingKeys";
    found = i;
  }
  if (found == kSettingKeys.size()) throw "getter not in kSettingKeys";
  return found;
}

}  // namespace mduPublicMethod
