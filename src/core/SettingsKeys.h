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

struct SettingKey {
  QLatin1String app;
  QLatin1String section;
  QLatin1String key;
  SettingShape shape;
  QLatin1String defaultText;  // "0" / "1" for flags
  QLatin1String getter;       // the mduPublicMethod getter or loader; empty for Kept rows
};

namespace detail {
constexpr SettingKey Row(const char* section, const char* key, SettingShape shape, const char* defaultText,
                         const char* getter, QLatin1String app = platform::kAppName) {
  return {app, QLatin1String(section), QLatin1String(key), shape, QLatin1String(defaultText), QLatin1String(getter)};
}
using S = SettingShape;
}  // namespace detail

// clang-format off
inline constexpr std::array kSettingKeys{
    // Number flags.
    detail::Row("Tools", "IsResetFactorNo", detail::S::NumberFlag, "0", "IsResetFactorNo"),
    detail::Row("SaleSetting", "BuySalePriceChecking", detail::S::NumberFlag, "0", "IsBuySalePriceChecking"),
    detail::Row("SaleSetting", "SaleMonitor", detail::S::NumberFlag, "0", "IsSaleMonitor"),
    detail::Row("IsActiveProfit", "Enable", detail::S::NumberFlag, "0", "IsActiveProfit"),
    detail::Row("IsBackgroundChangeAutomate", "Enable", detail::S::NumberFlag, "0", "IsBackgroundChangeAutomate"),
    detail::Row("IsActivePoolDisplay", "Enable", detail::S::NumberFlag, "0", "IsActivePoolDisplay"),
    detail::Row("IsMorePrice", "Enable", detail::S::NumberFlag, "0", "IsMorePrice"),
    detail::Row("IsActiveCallerID", "Enable", detail::S::NumberFlag, "0", "IsActiveCallerID"),
    detail::Row("IsKeyboardRFID", "Enable", detail::S::NumberFlag, "0", "IsKeyboardRFID"),
    detail::Row("IsActiveUSBCallerID", "Enable", detail::S::NumberFlag, "0", "IsActiveUSBCallerID"),
    detail::Row("IsMandatoryCustomer", "Enable", detail::S::NumberFlag, "0", "IsMandatoryCustomer"),
    detail::Row("MandatoryOption", "MandatoryRFCardPass", detail::S::NumberFlag, "0", "IsMandatoryRFCardPass"),
    detail::Row("IsExistQty", "Enable", detail::S::NumberFlag, "0", "IsExistQty"),
    detail::Row("PaymentPermission", "Enable", detail::S::NumberFlag, "0", "IsPaymentPermission"),
    detail::Row("UseUserIDInSale", "Enable", detail::S::NumberFlag, "0", "IsUseUserIDInSale"),
    detail::Row("IsActiveShift", "Enable", detail::S::NumberFlag, "0", "IsActiveShift"),
    detail::Row("ActiveImportData", "Enable", detail::S::NumberFlag, "0", "IsActiveImportData"),
    detail::Row("PrintFactor", "Enable", detail::S::NumberFlag, "0", "IsPrintFactor"),
    detail::Row("GoodDefinition", "Enable", detail::S::NumberFlag, "0", "IsGoodDefinition"),
    detail::Row("FreezCash", "Enable", detail::S::NumberFlag, "0", "IsFreezCash"),
    detail::Row("Cash", "DisplayDailySale", detail::S::NumberFlag, "0", "IsDisplayDailySale"),
    detail::Row("mnuParaSetup", "Enable", detail::S::NumberFlag, "0", "IsMnuParaSetup"),
    detail::Row("ChequeAlarm", "Enable", detail::S::NumberFlag, "0", "IsChequeAlarm"),
    detail::Row("mnuDelRight", "Enable", detail::S::NumberFlag, "0", "IsMnuDelRight"),
    detail::Row("MnuDelUp", "Enable", detail::S::NumberFlag, "0", "IsMnuDelUp"),
    detail::Row("IsActiveCashDraw", "Enable", detail::S::NumberFlag, "0", "IsActiveCashDraw"),
    detail::Row("SaleSetting", "ReturnCause", detail::S::NumberFlag, "0", "IsReturnCause"),
    detail::Row("SaleSetting", "QRCode", detail::S::NumberFlag, "0", "IsQRCode"),
    detail::Row("SaleSetting", "Rounding", detail::S::NumberFlag, "0", "IsRounding"),
    detail::Row("Cash", "PrintSorvikFish", detail::S::NumberFlag, "0", "IsPrintSorvikFish"),
    detail::Row("SystemSetting", "SearchByStock", detail::S::NumberFlag, "0", "IsSearchByStock"),
    detail::Row("SaleSetting", "DisableDiscount", detail::S::NumberFlag, "0", "IsDisableDiscount"),
    detail::Row("SaleSetting", "ItemLock", detail::S::NumberFlag, "0", "IsItemLock"),
    detail::Row("SaleSetting", "FavoriteListDblClick", detail::S::NumberFlag, "1", "IsFavoriteListDblClick"),
    detail::Row("SaleSetting", "ShowStock", detail::S::NumberFlag, "1", "IsShowStock"),
    detail::Row("SalesNewForm", "Enable", detail::S::NumberFlag, "1", "IsSalesNewForm"),
    detail::Row("BuyListAccess", "Enable", detail::S::NumberFlag, "1", "IsBuyListAccess"),
    detail::Row("IsColorGoodList", "Enable", detail::S::NumberFlag, "1", "IsColorGoodList"),
    detail::Row("LockReturnSale", "Enable", detail::S::NumberFlag, "1", "IsLockReturnSale"),
    // Numbers.
    detail::Row("Tools", "GridHeight", detail::S::Number, "300", "GetGridHeight"),
    detail::Row("IsActivePoolDisplay", "Line", detail::S::Number, "2", "GetPoolDisplayLine"),
    detail::Row("IsActivePoolDisplay", "Delay", detail::S::Number, "5", "GetPoolDisplayDelay"),
    detail::Row("BranchCode", "Code", detail::S::Number, "0", "GetBranchCode"),
    // Trimmed numbers.
    detail::Row("QtySetting", "Decimal", detail::S::TrimmedNumber, "0", "GetQtyDecimals"),
    detail::Row("QtySetting", "RoundNumberInProgram", detail::S::TrimmedNumber, "0", "GetRoundNumber"),
    detail::Row("PortNo", "Pec", detail::S::TrimmedNumber, "0", "GetPecPort"),
    detail::Row("PortNo", "Saman", detail::S::TrimmedNumber, "0", "GetSamanPort"),
    detail::Row("PortNo", "Pasargad", detail::S::TrimmedNumber, "0", "GetPasargadPort"),
    detail::Row("PortNo", "RFIDCard", detail::S::TrimmedNumber, "0", "GetRFIDCardPort"),
    // One flags.
    detail::Row("MandatoryOption", "CustomerGrouping", detail::S::OneFlag, "0", "IsCustomerGrouping"),
    detail::Row("MandatoryOption", "CustomerFriendship", detail::S::OneFlag, "0", "IsCustomerFriendship"),
    detail::Row("MandatoryOption", "CanEditUser", detail::S::OneFlag, "1", "IsCanEditUser"),
    detail::Row("Scale", "IsActiveMizan", detail::S::OneFlag, "0", "IsActiveMizan"),
    detail::Row("SystemSetting", "AutoUpdate", detail::S::OneFlag, "0", "IsAutoUpdate"),
    detail::Row("SystemSetting", "IsSerialEnable", detail::S::OneFlag, "0", "IsSerialEnable"),
    detail::Row("Scale", "IsActiveTakin", detail::S::OneFlag, "0", "IsActiveTakin"),
    detail::Row("Scale", "IsActiveSadr", detail::S::OneFlag, "0", "IsActiveSadr"),
    detail::Row("FishSetting", "ISRial", detail::S::OneFlag, "1", "IsRial"),
    // One-or-zero.
    detail::Row("PortNo", "SendFactor", detail::S::OneOrZero, "0", "GetSendFactor"),
    detail::Row("PortNo", "SendDailySale", detail::S::OneOrZero, "0", "GetSendDailySale"),
    detail::Row("PortNo", "SendDailySaleUserGroup", detail::S::OneOrZero, "0", "GetSendDailySaleUserGroup"),
    detail::Row("PortNo", "SMSFactorCustomer", detail::S::OneOrZero, "0", "GetSMSFactorCustomer"),
    detail::Row("PortNo", "SMSCustomer", detail::S::OneOrZero, "0", "GetSMSCustomer"),
    detail::Row("PortNo", "SMSBirthday", detail::S::OneOrZero, "0", "GetSMSBirthday"),
    detail::Row("PortNo", "SMSBirthdayAfter", detail::S::OneOrZero, "0", "GetSMSBirthdayAfter"),
    detail::Row("PortNo", "EmailBirthday", detail::S::OneOrZero, "0", "GetEmailBirthday"),
    // Trimmed ones.
    detail::Row("BarcodeReader", "Model", detail::S::TrimmedOne, "0", "IsBarcodeReaderSerial"),
    detail::Row("QtySetting", "Model", detail::S::TrimmedOne, "0", "IsQtyModel"),
    detail::Row("AskQty", "Type", detail::S::TrimmedOne, "0", "IsAskQty"),
    detail::Row("BarcodeExistance", "Alarm", detail::S::TrimmedOne, "0", "IsBarcodeExistanceAlarm"),
    // Texts, blanks kept.
    detail::Row("PortNo", "SMSSendType", detail::S::Text, "", "GetSMSSendType"),
    detail::Row("PortNo", "SMSFactorCustomerType", detail::S::Text, "", "GetSMSFactorCustomerType"),
    detail::Row("PortNo", "SendTel", detail::S::Text, "", "GetSendTel"),
    detail::Row("PortNo", "SendDailySaleTel", detail::S::Text, "", "GetSendDailySaleTel"),
    detail::Row("PortNo", "SendDailySaleTelUserGroup", detail::S::Text, "", "GetSendDailySaleTelUserGroup"),
    detail::Row("PortNo", "SMSBirthdayDayBefor", detail::S::Text, "0", "GetSMSBirthdayDayBefore"),
    detail::Row("PortNo", "SMSBirthdayDayAfter", detail::S::Text, "0", "GetSMSBirthdayDayAfter"),
    // Trimmed texts.
    detail::Row("LinkedServer", "ServerName", detail::S::TrimmedText, "", "GetLinkedServerName"),
    detail::Row("LinkedServer", "Database", detail::S::TrimmedText, "", "GetLinkedServerDatabase"),
    detail::Row("CustomerSetting", "CodePattern", detail::S::TrimmedText, "", "GetCustomerCodePattern"),
    detail::Row("PortNo", "No", detail::S::TrimmedText, "0", "GetPortNo"),
    detail::Row("PortNo", "No2", detail::S::TrimmedText, "0", "GetPortNo2"),
    detail::Row("IsActivePoolDisplay", "Port", detail::S::TrimmedText, "1", "GetPoolDisplayPort"),
    detail::Row("PortNo", "GSMModem", detail::S::TrimmedText, "1", "GetGSMModemPort"),
    // Special getters and the loaders of the shared state.
    detail::Row("Year", "Year", detail::S::TrimmedText, "", "LoadYearDatabase"),
    detail::Row("LimitListQty", "Qty", detail::S::ListLimit, " 100 ", "LoadListLimit"),
    detail::Row("SalesAddToListQty", "Qty", detail::S::Number, "0", "LoadSalesAddToListQty"),
    detail::Row("Cardex", "Enable", detail::S::Number, "0", "LoadCardex"),
    detail::Row("IsActivePort", "Enable", detail::S::NumberFlag, "0", "LoadIsActivePort"),
    detail::Row("SaleSetting", "SearchCustomer", detail::S::NumberFlag, "1", "LoadSearchCustomer"),
    detail::Row("SaleSetting", "SearchSupplier", detail::S::NumberFlag, "1", "LoadSearchSupplier"),
    detail::Row("IsActiveCallerID", "Model", detail::S::CallerIDModel, "0", "IsCallerIDOtherModel"),
    detail::Row("PrinterPort", "USB", detail::S::PrinterPortUSB, "True", "IsPrinterPortUSB"),
    detail::Row("DoublePrinter", "Value", detail::S::StrictWhole, "0", "GetDoublePrinter"),
    detail::Row("MandatoryOption", "FactorSalePrice", detail::S::StrictReal, "0", "GetFactorSalePrice"),
    detail::Row("LinkedServer", "ActiveLinkedSystem", detail::S::StrictWhole, "0", "GetActiveLinkedSystem"),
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
    detail::Row("UserProfile", "UserProfile", detail::S::Kept, "1", ""),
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
