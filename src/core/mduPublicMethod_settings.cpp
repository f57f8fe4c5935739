/*
 * Reads, writes and finds saved settings through one table, kSettingKeys, whose rows give a
 * setting's place, default text and shape. A getter picks its row at compile time and calls
 * ReadSetting, which fetches the saved text and has Evaluate convert it by shape. A text that
 * cannot be read is logged once per key and replaced by the default. Loaders take the same path
 * but also leave the result in a shared global. The list limit has extra helpers that turn its
 * text into a row count and an SQL clause.
 */
#include "core/mduPublicMethod_settings.h"

#include <QSet>

#include "core/ErrorReport.h"
#include "core/Numeric.h"
#include "core/SharedState.h"
#include "core/TextRoutines.h"
#include "platform/ErrObject.h"
#include "platform/Settings.h"

namespace mduPublicMethod {

namespace {

using Shape = SettingShape;

// Folds only A to Z and leaves other characters alone. It is constexpr because RowsAreSound runs
// at compile time.
constexpr char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

constexpr bool SameName(QLatin1String a, QLatin1String b) {
  // Equal lengths are settled first, so the index below is valid in both names.
  if (a.size() != b.size()) return false;
  for (qsizetype i = 0; i < a.size(); ++i) {
    if (LowerAscii(a.data()[i]) != LowerAscii(b.data()[i])) return false;
  }
  return true;
}

// Names are compared without regard to case, so two rows must differ in more than case.
consteval bool RowsAreSound() {
  for (std::size_t i = 0; i < kSettingKeys.size(); ++i) {
    const SettingKey& a = kSettingKeys[i];
    // Both sides must agree: a Kept row has no getter name, and a row of another shape must have
    // one.
    if ((a.shape == Shape::Kept) != a.getter.isEmpty()) return false;
    // Starting at i + 1 compares each pair once and never a row with itself.
    for (std::size_t j = i + 1; j < kSettingKeys.size(); ++j) {
      const SettingKey& b = kSettingKeys[j];
      // Only the full triple must be unique; the same key may appear under another section or app.
      if (SameName(a.app, b.app) && SameName(a.section, b.section) && SameName(a.key, b.key)) return false;
    }
  }
  return true;
}
// A bad row stops the build here, so the mistake cannot reach a running program.
static_assert(RowsAreSound(), "kSettingKeys: a key appears twice, or a getter is missing or given to a kept row");

// The blanks around the words are part of the stored text, so it must be trimmed before it is
// compared.
const QString kNoLimit = QStringLiteral(" 100 Percent ");

[[noreturn]] void RaiseTypeMismatch() {
  throw platform::RuntimeError(13, QStringLiteral("Type mismatch"), QStringLiteral("mduPublicMethod"));
}

// Digits 0-9 only, 1 to 2147483647.
int PlainPositiveWhole(const QString& trimmed) {
  // Ten characters is the length of 2147483647, and the cap also keeps the sum within qint64.
  // Leading zeros count, so an eleven-character "00000000050" gives 0. The result 0 means "not a
  // usable number".
  if (trimmed.isEmpty() || trimmed.size() > 10) return 0;
  qint64 value = 0;
  for (QChar c : trimmed) {
    if (c < u'0' || c > u'9') return 0;
    value = value * 10 + (c.unicode() - u'0');
  }
  // Ten digits can still be too large: "2147483648" gets through the loop and gives 0 here.
  return value <= 2147483647 ? static_cast<int>(value) : 0;
}

// "100 Percent" in any case, with any blanks between the two words.
bool IsNoLimit(const QString& trimmed) {
  // simplified() shrinks inner blanks to one but adds none, so "100   percent" matches and
  // "100Percent" does not.
  return trimmed.simplified().compare(QLatin1String("100 Percent"), Qt::CaseInsensitive) == 0;
}

// The list limit's text: d when missing, the trimmed text, " 100 Percent " when blank.
QString ListLimitText(const QString& s, const QString& d) {
  // Missing and blank differ: an empty s takes the default d, while a text of blanks only trims to
  // nothing and becomes kNoLimit below.
  const QString text = s.isEmpty() ? d : MainModule::TrimBlanks(s);
  return MainModule::TrimBlanks(text).isEmpty() ? kNoLimit : text;
}

// The row's reading of s; raises overflow (6) or type mismatch (13) on a text it cannot read.
QVariant Evaluate(const SettingKey& row, const QString& s) {
  using namespace Numeric;
  const QString d(row.defaultText);
  // Only an empty text counts as missing here; a text of blanks is kept and read as it stands.
  // Shapes that treat blanks as missing use s and d directly.
  const QString t = s.isEmpty() ? d : s;
  switch (row.shape) {
    case Shape::NumberFlag:
      // Reads the leading number only, so "2 x" is true and "0" is false.
      return WholeOfPrefix(t) != 0;
    case Shape::Number:
      return QVariant::fromValue<qint16>(WholeOfPrefix(t));
    case Shape::TrimmedNumber:
      // Unlike Number, a text of blanks also falls back to the default.
      return QVariant::fromValue<qint16>(WholeOfPrefix(MainModule::TrimBlanks(s).isEmpty() ? d : s));
    case Shape::OneFlag:
      // Only the value 1 is true: "2" gives false here, though NumberFlag would give true.
      return StrictNumber(t) == 1.0;
    case Shape::OneOrZero:
      // The same test as OneFlag, but held as a qint16 for getters that return a whole number.
      return QVariant::fromValue<qint16>(StrictNumber(t) == 1.0 ? 1 : 0);
    case Shape::TrimmedOne:
      // The default text plays no part: a missing setting is false whatever the row says.
      return MainModule::TrimBlanks(s) == u"1";
    case Shape::Text:
    case Shape::Kept:
      return t;
    case Shape::TrimmedText: {
      const QString trimmed = MainModule::TrimBlanks(s);
      // The default is returned untrimmed; only a saved text loses its outer blanks.
      return trimmed.isEmpty() ? d : trimmed;
    }
    case Shape::ListLimit: {
      const QString text = ListLimitText(s, d);
      const QString trimmed = MainModule::TrimBlanks(text);
      // "50" and "100 percent" pass, while "0", "-5" and "abc" raise error 13, which ReadSetting
      // turns into the default. The text is checked trimmed but returned with its blanks.
      if (!IsNoLimit(trimmed) && PlainPositiveWhole(trimmed) == 0) RaiseTypeMismatch();
      return text;
    }
    case Shape::CallerIDModel:
      // False for the two listed texts in any case; another text, even an unknown one, gives true.
      return t.compare(QLatin1String("0"), Qt::CaseInsensitive) != 0 &&
             t.compare(QLatin1String("TK104U"), Qt::CaseInsensitive) != 0;
    case Shape::PrinterPortUSB:
      // Only the word counts, so "TRUE" is true and "1" is false.
      return t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
    case Shape::StrictWhole:
      // Takes the text as a whole, not its leading number, so trailing letters raise an error
      // instead of being dropped.
      return QVariant::fromValue<qint16>(WholeOfText(t));
    case Shape::StrictReal:
      return StrictNumber(t);
  }
  // Reached only by a shape without a case above; the invalid QVariant would convert to false, 0
  // or "" in the getters.
  return {};
}

// Created on first use and kept until the program ends. It holds the case-folded paths of settings
// already logged.
QSet<QString>& LoggedKeys() {
  static QSet<QString> keys;
  return keys;
}

QString PathOf(const SettingKey& row) {
  return QString(row.app) + u'/' + QString(row.section) + u'/' + QString(row.key);
}

// Logs the first unreadable value of each key in a run. The description names the
// key and the value, on one line, so the record keeps its nine lines.
void LogUnreadable(const SettingKey& row, const QString& saved, const platform::ErrObject& err) {
  const QString path = PathOf(row);
  // Folded because settings are matched without regard to case; two spellings of one key share a
  // single log entry.
  const QString folded = path.toCaseFolded();
  if (LoggedKeys().contains(folded)) return;
  // Entered before the record is written, so a failing write is not tried again on the next read.
  LoggedKeys().insert(folded);
  // Cut to 200 characters so that a huge saved text cannot swell the log.
  QString value = saved.left(200);
  value.replace(u'\r', u' ').replace(u'\n', u' ');
  // Works on a copy, so the error held by the caller keeps its own description.
  platform::ErrObject logged = err;
  logged.Description = err.Description + QStringLiteral(": setting ") + path + QStringLiteral(" holds \"") + value +
                       QStringLiteral("\"");
  // Kept rows have no getter name, so their records carry the name of the reading routine.
  const QString routine = row.getter.isEmpty() ? QStringLiteral("ReadSetting") : QString(row.getter);
  MessageBox::WriteErrorLog(MessageBox::ModuleErrorRecord(logged, QStringLiteral("mduPublicMethod"), routine));
}

// The row index is a template argument, so the assertion checks at compile time that the row's
// shape yields a flag. Changing a shape to another result kind breaks the build at its getter
// instead of converting silently.
template <std::size_t I>
bool Flag() {
  static_assert(ResultOf(kSettingKeys[I].shape) == SettingResult::Flag);
  return ReadSetting(kSettingKeys[I]).toBool();
}

// Evaluate stores these results as qint16, the type taken out here; a new whole-number shape must
// do the same.
template <std::size_t I>
qint16 Whole() {
  static_assert(ResultOf(kSettingKeys[I].shape) == SettingResult::Whole);
  return ReadSetting(kSettingKeys[I]).value<qint16>();
}

template <std::size_t I>
double Real() {
  static_assert(ResultOf(kSettingKeys[I].shape) == SettingResult::Real);
  return ReadSetting(kSettingKeys[I]).toDouble();
}

template <std::size_t I>
QString Text() {
  static_assert(ResultOf(kSettingKeys[I].shape) == SettingResult::Text);
  return ReadSetting(kSettingKeys[I]).toString();
}

}  // namespace

// Returns the text unread and unchecked; an empty one is what Evaluate treats as missing.
QString SettingText(const SettingKey& row) {
  return platform::GetSetting(QString(row.app), QString(row.section), QString(row.key));
}

QVariant ReadSetting(const SettingKey& row) {
  // Read outside the try: only a conversion error leads to the default, while an error from the
  // settings store itself goes to the caller.
  const QString saved = SettingText(row);
  try {
    return Evaluate(row, saved);
  } catch (const platform::RuntimeError& e) {
    LogUnreadable(row, saved, e.Err());
    return SettingDefault(row);
  }
}

// An empty text makes Evaluate take the row's default. Nothing is caught here, so a default text
// that its own shape cannot read raises to the caller.
QVariant SettingDefault(const SettingKey& row) { return Evaluate(row, QString()); }

// The text is stored without a check against the row's shape; an unsuitable one shows up only at
// the next read, as a log entry and the default.
void WriteSetting(const SettingKey& row, const QString& text) {
  platform::SaveSetting(QString(row.app), QString(row.section), QString(row.key), text);
}

// Returns a pointer into the table itself, so the caller must not delete it, or nullptr when no
// row has that app, section and key.
const SettingKey* FindSetting(const QString& app, const QString& section, const QString& key) {
  for (const SettingKey& row : kSettingKeys) {
    if (app.compare(row.app, Qt::CaseInsensitive) == 0 && section.compare(row.section, Qt::CaseInsensitive) == 0 &&
        key.compare(row.key, Qt::CaseInsensitive) == 0)
      return &row;
  }
  return nullptr;
}

// After this, a setting that is still unreadable is logged once more at its next read.
void ForgetLoggedSettingFaults() { LoggedKeys().clear(); }

// Getters.
bool IsResetFactorNo() { return Flag<SettingIndex("IsResetFactorNo")>(); }
// The getters keep nothing between calls: each call goes back to the settings store, so a saved
// change takes effect at the next call. How a text becomes true or false depends on the row's
// shape, so look there before writing a new value.
bool IsBuySalePriceChecking() { return Flag<SettingIndex("IsBuySalePriceChecking")>(); }
bool IsSaleMonitor() { return Flag<SettingIndex("IsSaleMonitor")>(); }
bool IsActiveProfit() { return Flag<SettingIndex("IsActiveProfit")>(); }
bool IsBackgroundChangeAutomate() { return Flag<SettingIndex("IsBackgroundChangeAutomate")>(); }
bool IsActivePoolDisplay() { return Flag<SettingIndex("IsActivePoolDisplay")>(); }
bool IsMorePrice() { return Flag<SettingIndex("IsMorePrice")>(); }
bool IsActiveCallerID() { return Flag<SettingIndex("IsActiveCallerID")>(); }
bool IsKeyboardRFID() { return Flag<SettingIndex("IsKeyboardRFID")>(); }
bool IsActiveUSBCallerID() { return Flag<SettingIndex("IsActiveUSBCallerID")>(); }
bool IsMandatoryCustomer() { return Flag<SettingIndex("IsMandatoryCustomer")>(); }
bool IsMandatoryRFCardPass() { return Flag<SettingIndex("IsMandatoryRFCardPass")>(); }
bool IsExistQty() { return Flag<SettingIndex("IsExistQty")>(); }
bool IsPaymentPermission() { return Flag<SettingIndex("IsPaymentPermission")>(); }
bool IsUseUserIDInSale() { return Flag<SettingIndex("IsUseUserIDInSale")>(); }
bool IsActiveShift() { return Flag<SettingIndex("IsActiveShift")>(); }
bool IsActiveImportData() { return Flag<SettingIndex("IsActiveImportData")>(); }
bool IsPrintFactor() { return Flag<SettingIndex("IsPrintFactor")>(); }
bool IsGoodDefinition() { return Flag<SettingIndex("IsGoodDefinition")>(); }
bool IsFreezCash() { return Flag<SettingIndex("IsFreezCash")>(); }
bool IsDisplayDailySale() { return Flag<SettingIndex("IsDisplayDailySale")>(); }
bool IsMnuParaSetup() { return Flag<SettingIndex("IsMnuParaSetup")>(); }
bool IsChequeAlarm() { return Flag<SettingIndex("IsChequeAlarm")>(); }
bool IsMnuDelRight() { return Flag<SettingIndex("IsMnuDelRight")>(); }
bool IsMnuDelUp() { return Flag<SettingIndex("IsMnuDelUp")>(); }
bool IsActiveCashDraw() { return Flag<SettingIndex("IsActiveCashDraw")>(); }
bool IsReturnCause() { return Flag<SettingIndex("IsReturnCause")>(); }
bool IsQRCode() { return Flag<SettingIndex("IsQRCode")>(); }
bool IsRounding() { return Flag<SettingIndex("IsRounding")>(); }
bool IsPrintSorvikFish() { return Flag<SettingIndex("IsPrintSorvikFish")>(); }
bool IsSearchByStock() { return Flag<SettingIndex("IsSearchByStock")>(); }
bool IsDisableDiscount() { return Flag<SettingIndex("IsDisableDiscount")>(); }
bool IsItemLock() { return Flag<SettingIndex("IsItemLock")>(); }
bool IsFavoriteListDblClick() { return Flag<SettingIndex("IsFavoriteListDblClick")>(); }
bool IsShowStock() { return Flag<SettingIndex("IsShowStock")>(); }
bool IsSalesNewForm() { return Flag<SettingIndex("IsSalesNewForm")>(); }
bool IsBuyListAccess() { return Flag<SettingIndex("IsBuyListAccess")>(); }
bool IsColorGoodList() { return Flag<SettingIndex("IsColorGoodList")>(); }
bool IsLockReturnSale() { return Flag<SettingIndex("IsLockReturnSale")>(); }
// Whole-number getters return 16 bits, so a setting read this way cannot exceed 32767.
qint16 GetGridHeight() { return Whole<SettingIndex("GetGridHeight")>(); }
qint16 GetPoolDisplayLine() { return Whole<SettingIndex("GetPoolDisplayLine")>(); }
qint16 GetPoolDisplayDelay() { return Whole<SettingIndex("GetPoolDisplayDelay")>(); }
qint16 GetBranchCode() { return Whole<SettingIndex("GetBranchCode")>(); }
qint16 GetQtyDecimals() { return Whole<SettingIndex("GetQtyDecimals")>(); }
qint16 GetRoundNumber() { return Whole<SettingIndex("GetRoundNumber")>(); }
qint16 GetPecPort() { return Whole<SettingIndex("GetPecPort")>(); }
qint16 GetPecTimeout() { return Whole<SettingIndex("GetPecTimeout")>(); }
qint16 GetScaleWeightTimeout() { return Whole<SettingIndex("GetScaleWeightTimeout")>(); }
qint16 GetScaleMaxWeight() { return Whole<SettingIndex("GetScaleMaxWeight")>(); }
qint16 GetSamanPort() { return Whole<SettingIndex("GetSamanPort")>(); }
qint16 GetPasargadPort() { return Whole<SettingIndex("GetPasargadPort")>(); }
qint16 GetRFIDCardPort() { return Whole<SettingIndex("GetRFIDCardPort")>(); }
bool IsCustomerGrouping() { return Flag<SettingIndex("IsCustomerGrouping")>(); }
bool IsCustomerFriendship() { return Flag<SettingIndex("IsCustomerFriendship")>(); }
bool IsCanEditUser() { return Flag<SettingIndex("IsCanEditUser")>(); }
bool IsActiveMizan() { return Flag<SettingIndex("IsActiveMizan")>(); }
bool IsAutoUpdate() { return Flag<SettingIndex("IsAutoUpdate")>(); }
bool IsSerialEnable() { return Flag<SettingIndex("IsSerialEnable")>(); }
bool IsActiveTakin() { return Flag<SettingIndex("IsActiveTakin")>(); }
bool IsActiveSadr() { return Flag<SettingIndex("IsActiveSadr")>(); }
bool IsRial() { return Flag<SettingIndex("IsRial")>(); }
qint16 GetSendFactor() { return Whole<SettingIndex("GetSendFactor")>(); }
qint16 GetSendDailySale() { return Whole<SettingIndex("GetSendDailySale")>(); }
qint16 GetSendDailySaleUserGroup() { return Whole<SettingIndex("GetSendDailySaleUserGroup")>(); }
qint16 GetSMSFactorCustomer() { return Whole<SettingIndex("GetSMSFactorCustomer")>(); }
qint16 GetSMSCustomer() { return Whole<SettingIndex("GetSMSCustomer")>(); }
qint16 GetSMSBirthday() { return Whole<SettingIndex("GetSMSBirthday")>(); }
qint16 GetSMSBirthdayAfter() { return Whole<SettingIndex("GetSMSBirthdayAfter")>(); }
qint16 GetEmailBirthday() { return Whole<SettingIndex("GetEmailBirthday")>(); }
bool IsBarcodeReaderSerial() { return Flag<SettingIndex("IsBarcodeReaderSerial")>(); }
bool IsQtyModel() { return Flag<SettingIndex("IsQtyModel")>(); }
bool IsAskQty() { return Flag<SettingIndex("IsAskQty")>(); }
bool IsBarcodeExistanceAlarm() { return Flag<SettingIndex("IsBarcodeExistanceAlarm")>(); }
// Text getters return the wording after the row's shape has been applied, which may already have
// trimmed it or put in the default.
QString GetSMSSendType() { return Text<SettingIndex("GetSMSSendType")>(); }
QString GetSMSFactorCustomerType() { return Text<SettingIndex("GetSMSFactorCustomerType")>(); }
QString GetSendTel() { return Text<SettingIndex("GetSendTel")>(); }
QString GetSendDailySaleTel() { return Text<SettingIndex("GetSendDailySaleTel")>(); }
QString GetSendDailySaleTelUserGroup() { return Text<SettingIndex("GetSendDailySaleTelUserGroup")>(); }
QString GetSMSBirthdayDayBefore() { return Text<SettingIndex("GetSMSBirthdayDayBefore")>(); }
QString GetSMSBirthdayDayAfter() { return Text<SettingIndex("GetSMSBirthdayDayAfter")>(); }
QString GetLinkedServerName() { return Text<SettingIndex("GetLinkedServerName")>(); }
QString GetScaleWeightService() { return Text<SettingIndex("GetScaleWeightService")>(); }
QString GetLinkedServerDatabase() { return Text<SettingIndex("GetLinkedServerDatabase")>(); }
QString GetCustomerCodePattern() { return Text<SettingIndex("GetCustomerCodePattern")>(); }
QString GetMifareSectorKey() { return Text<SettingIndex("GetMifareSectorKey")>(); }
QString GetMifareCardMarker() { return Text<SettingIndex("GetMifareCardMarker")>(); }
QString GetPortNo() { return Text<SettingIndex("GetPortNo")>(); }
QString GetPortNo2() { return Text<SettingIndex("GetPortNo2")>(); }
QString GetPoolDisplayPort() { return Text<SettingIndex("GetPoolDisplayPort")>(); }
QString GetGSMModemPort() { return Text<SettingIndex("GetGSMModemPort")>(); }
bool IsCallerIDOtherModel() { return Flag<SettingIndex("IsCallerIDOtherModel")>(); }
bool IsPrinterPortUSB() { return Flag<SettingIndex("IsPrinterPortUSB")>(); }
qint16 GetDoublePrinter() { return Whole<SettingIndex("GetDoublePrinter")>(); }
// Read as a double because an amount may have decimals or exceed the 32767 that a qint16 can hold.
double GetFactorSalePrice() { return Real<SettingIndex("GetFactorSalePrice")>(); }
double GetMaxPaymentAmount() { return Real<SettingIndex("GetMaxPaymentAmount")>(); }
qint16 GetActiveLinkedSystem() { return Whole<SettingIndex("GetActiveLinkedSystem")>(); }

// Loaders.
void LoadYearDatabase() { MainModule::gYearDatabase = Text<SettingIndex("LoadYearDatabase")>(); }

// Loaders take a snapshot: the global keeps its value after the setting is changed until the
// loader runs again.
void LoadSalesAddToListQty() { MainModule::gSalesAddToListQty = Whole<SettingIndex("LoadSalesAddToListQty")>(); }

void LoadCardex() { MainModule::gCardex = Whole<SettingIndex("LoadCardex")>(); }

void LoadIsActivePort() { MainModule::gIsActivePort = Flag<SettingIndex("LoadIsActivePort")>(); }

bool LoadSearchCustomer() {
  const bool on = Flag<SettingIndex("LoadSearchCustomer")>();
  // The global and the returned flag come from one read, so they cannot disagree: on gives 11 and
  // true, off gives 0 and false.
  MainModule::gSearchCustomerTypeNo = on ? 11 : 0;
  return on;
}

bool LoadSearchSupplier() {
  const bool on = Flag<SettingIndex("LoadSearchSupplier")>();
  // Same pattern as the customer loader, with 10 as the value for on.
  MainModule::gSearchSupplierTypeNo = on ? 10 : 0;
  return on;
}

QString LoadListLimit() {
  // The global keeps the blanks around the text, so pass it through ListLimitRows rather than
  // comparing it directly.
  MainModule::gListLimit = Text<SettingIndex("LoadListLimit")>();
  return MainModule::gListLimit;
}

// Unlike Evaluate, this does not raise on an odd text, so it can take text that was never saved.
// The result 0 means no limit: "50" gives 50, while "100 percent" or blanks only give 0.
int ListLimitRows(const QString& limitText) {
  // Taken from the row that LoadListLimit uses, so both fall back to the same default.
  const QString d(kSettingKeys[SettingIndex("LoadListLimit")].defaultText);
  const QString trimmed = MainModule::TrimBlanks(ListLimitText(limitText, d));
  if (IsNoLimit(trimmed)) return 0;
  const int rows = PlainPositiveWhole(trimmed);
  // An unreadable text such as "abc" falls back to the default's number; if the default is no
  // plain number either, the result is 0, which is no limit.
  return rows > 0 ? rows : PlainPositiveWhole(MainModule::TrimBlanks(d));
}

QString LimitClause(const QString& limitText) {
  const int rows = ListLimitRows(limitText);
  // The leading blank lets the clause be appended straight to a statement: 50 rows give " LIMIT
  // 50" and no limit gives "". Only a converted number enters the SQL, not the setting's own text.
  return rows > 0 ? QStringLiteral(" LIMIT ") + QString::number(rows) : QString();
}

}  // namespace mduPublicMethod
