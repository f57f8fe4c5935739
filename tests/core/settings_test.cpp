/*
 * Checks how saved setting texts become typed values, using the table kSettingKeys as the link
 * between a getter's name and its app, section, key, shape and default. The tests find a row, save
 * or remove its text, then read it through ReadSetting, the named getter or a loader that fills
 * MainModule's globals. A text that cannot be read must give the default and leave one record in
 * the error log, without a message box. Which faults were already logged is remembered between
 * reads, so tests forget them before they count records.
 */
#include <QRegularExpression>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

#include "core/MainModule.h"
#include "core/SharedState.h"
#include "core/mduPublicMethod_settings.h"
#include "platform/Settings.h"
#include "support/BoxRecorder.h"
#include "support/TestSupport.h"

using namespace mduPublicMethod;

// Shows the type beside the text, so a failure tells bool("false") from QString("false"). It
// stands outside the unnamed namespace because googletest finds it by argument-dependent lookup,
// in the namespace of QVariant itself.
inline void PrintTo(const QVariant& v, std::ostream* out) {
  *out << v.typeName() << "(\"" << v.toString().toStdString() << "\")";
}

namespace {

QVariant F(bool v) { return QVariant(v); }
// The whole-number settings are 16-bit, so the expected value is built as qint16. The cast would
// wrap outside -32768 to 32767; the tables below stay inside that range.
QVariant W(int v) { return QVariant::fromValue<qint16>(static_cast<qint16>(v)); }
QVariant R(double v) { return QVariant(v); }
QVariant T(const char* v) { return QVariant(QString::fromUtf8(v)); }

// The line that closes each log record; LogRecords cuts the log at it.
const QString kSeparator = QStringLiteral("*----------------------------------------------*");

// Finds a row by its getter's name. An unknown name is recorded as a failure, and the first row is
// returned so that the reference stays valid while the test goes on. ADD_FAILURE is used because
// the fatal assertions can only stand in functions returning void.
const SettingKey& RowOf(const char* getter) {
  for (const SettingKey& row : kSettingKeys) {
    if (row.getter == QLatin1String(getter)) return row;
  }
  ADD_FAILURE() << "no row for " << getter;
  return kSettingKeys.front();
}

// With otherCase the section is written in capitals and the key in small letters, so
// FreezCash/Enable is stored as FREEZCASH/enable. A getter that still finds the value ignores
// letter case.
void Save(const SettingKey& row, const QString& text, bool otherCase = false) {
  const QString section(row.section);
  platform::SaveSetting(QString(row.app), otherCase ? section.toUpper() : section,
                        otherCase ? QString(row.key).toLower() : QString(row.key), text);
}

// Makes the setting missing, which is not the same case as a saved empty text; the tables below
// try both.
void Remove(const SettingKey& row) { platform::DeleteSetting(QString(row.app), QString(row.section), QString(row.key)); }

// The folder and the box recorder are new for each test, but the globals of MainModule and the
// list of logged faults belong to the process. SetUp and TearDown therefore reset them by hand; a
// loader test that fills a further global needs a line for it in TearDown.
class Settings : public ::testing::Test {
 protected:
  // Without this a fault logged by an earlier test would count as known and leave no record in
  // this one.
  void SetUp() override { ForgetLoggedSettingFaults(); }
  void TearDown() override {
    ForgetLoggedSettingFaults();
    using namespace MainModule;
    gYearDatabase.clear();
    gListLimit.clear();
    gSalesAddToListQty = gCardex = gSearchCustomerTypeNo = gSearchSupplierTypeNo = 0;
    gIsActivePort = false;
  }

  // The records of ErrorLog.txt, without the quotes and CRLF around each.
  QStringList LogRecords() const {
    QStringList records;
    // In the file a record is a quote, its text, the separator, CRLF, a quote and CRLF. Splitting
    // at everything from the separator on takes the closing part away, and the empty piece after
    // the last record is skipped.
    const QStringList chunks =
        folder.ErrorLog().split(kSeparator + QStringLiteral("\r\n\"\r\n"), Qt::SkipEmptyParts);
    // Drops the opening quote and puts back the separator and CRLF that the split removed, so the
    // caller sees the record's own text.
    for (const QString& chunk : chunks) records << chunk.mid(1) + kSeparator + QStringLiteral("\r\n");
    return records;
  }

  testsupport::ProgramFolder folder{false};
  testsupport::BoxRecorder boxes;
};

// Each shape over the texts that matter; "malformed" cases read as the default and log.
TEST_F(Settings, ShapesReadSavedTexts) {
  // Halves round to the even neighbour: "2.5" reads as 2, "3.5" as 4, and for a flag "0.5" becomes
  // 0 and so false while "0.6" becomes 1 and true. The plain number shape reads leading digits, so
  // "12px" gives 12, whereas a strict number refuses "1x". "1.0" equals 1 for a shape that
  // compares numbers but not for one that compares trimmed text.
  const struct {
    const char* getter;
    std::optional<QString> saved;  // nullopt: missing
    // Holds the default whenever the text is malformed, so "-40000" for IsShowStock expects true
    // although a blank expects false.
    QVariant expected;
    // Marks texts that must add one log record. The range is tested after rounding: "32767.5"
    // becomes 32768, one past the 16-bit limit, so GetGridHeight falls back to 300 and logs.
    bool malformed = false;
  } cases[] = {
      // Number flag.
      {"IsFreezCash", std::nullopt, F(false)},
      {"IsFreezCash", QStringLiteral(""), F(false)},
      {"IsFreezCash", QStringLiteral(" "), F(false)},
      {"IsFreezCash", QStringLiteral("1"), F(true)},
      {"IsFreezCash", QStringLiteral(" 1"), F(true)},
      {"IsFreezCash", QStringLiteral("2"), F(true)},
      {"IsFreezCash", QStringLiteral("-1"), F(true)},
      {"IsFreezCash", QStringLiteral("0"), F(false)},
      {"IsFreezCash", QStringLiteral("abc"), F(false)},
      {"IsFreezCash", QStringLiteral("0.5"), F(false)},
      {"IsFreezCash", QStringLiteral("0.6"), F(true)},
      {"IsFreezCash", QStringLiteral("99999"), F(false), true},
      {"IsShowStock", std::nullopt, F(true)},
      {"IsShowStock", QStringLiteral(" "), F(false)},  // blank is not empty
      {"IsShowStock", QStringLiteral("0"), F(false)},
      {"IsShowStock", QStringLiteral("-40000"), F(true), true},
      // Number.
      {"GetGridHeight", std::nullopt, W(300)},
      {"GetGridHeight", QStringLiteral(" "), W(0)},
      {"GetGridHeight", QStringLiteral("250"), W(250)},
      {"GetGridHeight", QStringLiteral("-5"), W(-5)},
      {"GetGridHeight", QStringLiteral("2.5"), W(2)},
      {"GetGridHeight", QStringLiteral("3.5"), W(4)},
      {"GetGridHeight", QStringLiteral("12px"), W(12)},
      {"GetGridHeight", QStringLiteral("-32768"), W(-32768)},
      {"GetGridHeight", QStringLiteral("32767.5"), W(300), true},
      // Trimmed number.
      {"GetQtyDecimals", std::nullopt, W(0)},
      {"GetQtyDecimals", QStringLiteral("   "), W(0)},
      {"GetQtyDecimals", QStringLiteral(" 2 "), W(2)},
      {"GetQtyDecimals", QStringLiteral("2.5"), W(2)},
      {"GetQtyDecimals", QStringLiteral("3.5"), W(4)},
      {"GetQtyDecimals", QStringLiteral("-1"), W(-1)},
      {"GetQtyDecimals", QStringLiteral("x"), W(0)},
      {"GetQtyDecimals", QStringLiteral("70000"), W(0), true},
      // One flag.
      {"IsActiveTakin", std::nullopt, F(false)},
      {"IsActiveTakin", QStringLiteral("1"), F(true)},
      {"IsActiveTakin", QStringLiteral(" 1 "), F(true)},
      {"IsActiveTakin", QStringLiteral("1.0"), F(true)},
      {"IsActiveTakin", QStringLiteral("2"), F(false)},
      {"IsActiveTakin", QStringLiteral("-1"), F(false)},
      {"IsActiveTakin", QStringLiteral("0"), F(false)},
      {"IsActiveTakin", QStringLiteral("abc"), F(false), true},
      {"IsActiveTakin", QStringLiteral(" "), F(false), true},
      {"IsCanEditUser", std::nullopt, F(true)},
      {"IsCanEditUser", QStringLiteral("0"), F(false)},
      {"IsCanEditUser", QStringLiteral("abc"), F(true), true},
      // One-or-zero.
      {"GetSendFactor", std::nullopt, W(0)},
      {"GetSendFactor", QStringLiteral("1"), W(1)},
      {"GetSendFactor", QStringLiteral("0"), W(0)},
      {"GetSendFactor", QStringLiteral("2"), W(0)},
      {"GetSendFactor", QStringLiteral("yes"), W(0), true},
      // Trimmed one.
      {"IsAskQty", std::nullopt, F(false)},
      {"IsAskQty", QStringLiteral(" 1 "), F(true)},
      {"IsAskQty", QStringLiteral("01"), F(false)},
      {"IsAskQty", QStringLiteral("1.0"), F(false)},
      {"IsAskQty", QStringLiteral("2"), F(false)},
      {"IsAskQty", QStringLiteral("\t1"), F(false)},  // only blanks are trimmed
      // Text.
      {"GetSMSBirthdayDayBefore", std::nullopt, T("0")},
      {"GetSMSBirthdayDayBefore", QStringLiteral(" 3 "), T(" 3 ")},
      {"GetSMSBirthdayDayBefore", QStringLiteral(" "), T(" ")},
      {"GetSendTel", QStringLiteral("0912,0935"), T("0912,0935")},
      // Trimmed text.
      {"GetPortNo", std::nullopt, T("0")},
      {"GetPortNo", QStringLiteral(" 3 "), T("3")},
      {"GetPortNo", QStringLiteral("   "), T("0")},
      {"GetCustomerCodePattern", QStringLiteral(" ##-#-##### "), T("##-#-#####")},
      // Caller-ID model and printer port.
      {"IsCallerIDOtherModel", std::nullopt, F(false)},
      {"IsCallerIDOtherModel", QStringLiteral("0"), F(false)},
      {"IsCallerIDOtherModel", QStringLiteral("tk104u"), F(false)},
      {"IsCallerIDOtherModel", QStringLiteral("TK102U"), F(true)},
      {"IsPrinterPortUSB", std::nullopt, F(true)},
      {"IsPrinterPortUSB", QStringLiteral("False"), F(false)},
      {"IsPrinterPortUSB", QStringLiteral("TRUE"), F(true)},
      // Strict numbers.
      {"GetDoublePrinter", std::nullopt, W(0)},
      {"GetDoublePrinter", QStringLiteral(" 1 "), W(1)},
      {"GetDoublePrinter", QStringLiteral("2.5"), W(2)},
      {"GetDoublePrinter", QStringLiteral("-1"), W(-1)},
      {"GetDoublePrinter", QStringLiteral("two"), W(0), true},
      {"GetDoublePrinter", QStringLiteral("1x"), W(0), true},
      {"GetDoublePrinter", QStringLiteral("40000"), W(0), true},
      {"GetActiveLinkedSystem", QStringLiteral("1"), W(1)},
      {"GetActiveLinkedSystem", QStringLiteral(" "), W(0), true},
      {"GetFactorSalePrice", std::nullopt, R(0)},
      {"GetFactorSalePrice", QStringLiteral("1500000"), R(1500000)},
      {"GetFactorSalePrice", QStringLiteral(" 12.5 "), R(12.5)},
      {"GetFactorSalePrice", QStringLiteral("1,500,000"), R(0), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.getter << " <- " << (c.saved ? '"' + c.saved->toStdString() + '"' : "missing"));
    const SettingKey& row = RowOf(c.getter);
    if (c.saved)
      Save(row, *c.saved);
    else
      Remove(row);
    // A key is logged once until its faults are forgotten, and IsActiveTakin has two malformed
    // cases in a row ("abc" and a blank). Each must produce a record of its own.
    ForgetLoggedSettingFaults();
    // The log keeps growing over the cases, so only the difference belongs to the current one.
    const qsizetype before = LogRecords().size();
    EXPECT_EQ(ReadSetting(row), c.expected);
    EXPECT_EQ(LogRecords().size() - before, c.malformed ? 1 : 0);
  }
  EXPECT_EQ(boxes.Count(), 0);
}

// Pairs a getter's name as text with a call of it. The text has to equal the getter column of a
// row, and writing both from one token keeps them from drifting apart.
#define GETTER(name) {#name, [] { return QVariant::fromValue(name()); }}

// Every named getter and loader against its row: the default from an empty store, then
// the value saved under the row's section and key written in another letter case.
TEST_F(Settings, EveryGetterReadsItsOwnKey) {
  using MainModule::gCardex, MainModule::gIsActivePort, MainModule::gSalesAddToListQty, MainModule::gYearDatabase;
  // A new row with a getter needs an entry here, or the test below stops at it. The last four
  // entries are written out because those loaders return nothing: the lambda runs the loader and
  // then hands back the global it filled.
  const std::map<QString, std::function<QVariant()>> getters = {
      GETTER(IsResetFactorNo), GETTER(IsBuySalePriceChecking), GETTER(IsSaleMonitor), GETTER(IsActiveProfit),
      GETTER(IsBackgroundChangeAutomate), GETTER(IsActivePoolDisplay), GETTER(IsMorePrice), GETTER(IsActiveCallerID),
      GETTER(IsKeyboardRFID), GETTER(IsActiveUSBCallerID), GETTER(IsMandatoryCustomer), GETTER(IsMandatoryRFCardPass),
      GETTER(IsExistQty), GETTER(IsPaymentPermission), GETTER(IsUseUserIDInSale), GETTER(IsActiveShift),
      GETTER(IsActiveImportData), GETTER(IsPrintFactor), GETTER(IsGoodDefinition), GETTER(IsFreezCash),
      GETTER(IsDisplayDailySale), GETTER(IsMnuParaSetup), GETTER(IsChequeAlarm), GETTER(IsMnuDelRight),
      GETTER(IsMnuDelUp), GETTER(IsActiveCashDraw), GETTER(IsReturnCause), GETTER(IsQRCode), GETTER(IsRounding),
      GETTER(IsPrintSorvikFish), GETTER(IsSearchByStock), GETTER(IsDisableDiscount), GETTER(IsItemLock),
      GETTER(IsFavoriteListDblClick), GETTER(IsShowStock), GETTER(IsSalesNewForm), GETTER(IsBuyListAccess),
      GETTER(IsColorGoodList), GETTER(IsLockReturnSale),
      GETTER(GetGridHeight), GETTER(GetPoolDisplayLine), GETTER(GetPoolDisplayDelay), GETTER(GetBranchCode),
      GETTER(GetQtyDecimals), GETTER(GetRoundNumber), GETTER(GetPecPort), GETTER(GetPecTimeout), GETTER(GetScaleWeightTimeout), GETTER(GetScaleMaxWeight),
      GETTER(GetScaleWeightService), GETTER(GetSamanPort),
      GETTER(GetPasargadPort), GETTER(GetRFIDCardPort),
      GETTER(IsCustomerGrouping), GETTER(IsCustomerFriendship), GETTER(IsCanEditUser), GETTER(IsActiveMizan),
      GETTER(IsAutoUpdate), GETTER(IsSerialEnable), GETTER(IsActiveTakin), GETTER(IsActiveSadr), GETTER(IsRial),
      GETTER(GetSendFactor), GETTER(GetSendDailySale), GETTER(GetSendDailySaleUserGroup), GETTER(GetSMSFactorCustomer),
      GETTER(GetSMSCustomer), GETTER(GetSMSBirthday), GETTER(GetSMSBirthdayAfter), GETTER(GetEmailBirthday),
      GETTER(IsBarcodeReaderSerial), GETTER(IsQtyModel), GETTER(IsAskQty), GETTER(IsBarcodeExistanceAlarm),
      GETTER(GetSMSSendType), GETTER(GetSMSFactorCustomerType), GETTER(GetSendTel), GETTER(GetSendDailySaleTel),
      GETTER(GetSendDailySaleTelUserGroup), GETTER(GetSMSBirthdayDayBefore), GETTER(GetSMSBirthdayDayAfter),
      GETTER(GetLinkedServerName), GETTER(GetLinkedServerDatabase), GETTER(GetCustomerCodePattern), GETTER(GetPortNo),
      GETTER(GetMifareSectorKey), GETTER(GetMifareCardMarker),
      GETTER(GetPortNo2), GETTER(GetPoolDisplayPort), GETTER(GetGSMModemPort),
      GETTER(IsCallerIDOtherModel), GETTER(IsPrinterPortUSB), GETTER(GetDoublePrinter), GETTER(GetFactorSalePrice),
      GETTER(GetMaxPaymentAmount),
      GETTER(GetActiveLinkedSystem), GETTER(LoadListLimit), GETTER(LoadSearchCustomer), GETTER(LoadSearchSupplier),
      {"LoadYearDatabase", [] { LoadYearDatabase(); return QVariant(gYearDatabase); }},
      {"LoadSalesAddToListQty", [] { LoadSalesAddToListQty(); return QVariant::fromValue(gSalesAddToListQty); }},
      {"LoadCardex", [] { LoadCardex(); return QVariant::fromValue(gCardex); }},
      {"LoadIsActivePort", [] { LoadIsActivePort(); return QVariant::fromValue(gIsActivePort); }},
  };
  // Chooses a text that reads as something other than the row's default, since a saved value equal
  // to the default could not show that the getter looked at its own key. A flag gets the opposite
  // of its default: "1" gives "0", anything else gives "1".
  const auto probe = [](const SettingKey& row) -> QString {
    switch (row.shape) {
      case SettingShape::NumberFlag:
      case SettingShape::OneFlag:
        return row.defaultText == QLatin1String("1") ? QStringLiteral("0") : QStringLiteral("1");
      case SettingShape::Number:
      case SettingShape::TrimmedNumber:
        return QStringLiteral("7");
      case SettingShape::OneOrZero:
      case SettingShape::TrimmedOne:
        return QStringLiteral("1");
      case SettingShape::ListLimit:
        return QStringLiteral("50");
      case SettingShape::CallerIDModel:
        return QStringLiteral("TK102U");
      case SettingShape::PrinterPortUSB:
        return QStringLiteral("False");
      case SettingShape::StrictWhole:
        return QStringLiteral("2");
      case SettingShape::StrictReal:
        return QStringLiteral("12.5");
      default:
        // The remaining shapes keep text, so a word that is no setting's default will do.
        return QStringLiteral("probe");
    }
  };
  std::size_t withGetter = 0;
  for (const SettingKey& row : kSettingKeys) {
    // Kept rows have no getter to call, so they are left out of the count as well.
    if (row.shape == SettingShape::Kept) continue;
    ++withGetter;
    SCOPED_TRACE(QString(row.getter).toStdString());
    const auto getter = getters.find(QString(row.getter));
    // Fatal, because the next line calls through the iterator.
    ASSERT_NE(getter, getters.end());
    // Must come before the Save below. Earlier rows have left their probes in the store, so two
    // rows sharing one key would also show here: the second would read the first one's probe and
    // not its default.
    EXPECT_EQ(getter->second(), SettingDefault(row));
    Save(row, probe(row), true);
    const QVariant saved = ReadSetting(row);
    // Guards the probe itself: if it read as the default, the comparison on the next line would
    // prove nothing.
    EXPECT_NE(saved, SettingDefault(row));
    EXPECT_EQ(getter->second(), saved);
    // Compares addresses, so the lookup has to return this very row and not another one with the
    // same names in a different letter case.
    EXPECT_EQ(FindSetting(QString(row.app).toLower(), QString(row.section).toUpper(), QString(row.key)), &row);
  }
  // Every row counted above was found in the map, so equal numbers mean that no entry of the map
  // is without a row and no two rows share a getter.
  EXPECT_EQ(withGetter, getters.size());
  // All probes are readable texts, so none of the reads may have logged a fault.
  EXPECT_EQ(folder.ErrorLog(), QString());
}

// States the defaults as literal values. The test above takes them from the table itself, so a
// wrong default in a row would pass there and is caught only by such a list.
TEST_F(Settings, DefaultsOfAnEmptyStore) {
  EXPECT_FALSE(IsFreezCash());
  EXPECT_TRUE(IsFavoriteListDblClick());
  EXPECT_TRUE(IsLockReturnSale());
  EXPECT_EQ(GetGridHeight(), 300);
  EXPECT_EQ(GetPoolDisplayLine(), 2);
  EXPECT_EQ(GetPoolDisplayDelay(), 5);
  EXPECT_TRUE(IsCanEditUser());
  EXPECT_TRUE(IsRial());
  EXPECT_FALSE(IsActiveTakin());
  EXPECT_EQ(GetSendFactor(), 0);
  EXPECT_EQ(GetSMSBirthdayDayBefore(), QStringLiteral("0"));
  EXPECT_EQ(GetSendTel(), QString());
  EXPECT_EQ(GetPoolDisplayPort(), QStringLiteral("1"));
  EXPECT_EQ(GetGSMModemPort(), QStringLiteral("1"));
  EXPECT_TRUE(IsPrinterPortUSB());
  EXPECT_FALSE(IsCallerIDOtherModel());
  EXPECT_EQ(GetFactorSalePrice(), 0.0);
  // The default keeps its outer blanks, unlike a saved number, which comes back trimmed.
  EXPECT_EQ(LoadListLimit(), QStringLiteral(" 100 "));
  EXPECT_EQ(RowOf("LoadListLimit").app, platform::kAppName);
  // The app is part of the lookup: FC/ShowPrice is known under the branch app, and the same
  // section and key under the main app find nothing.
  const SettingKey* showPrice = FindSetting(platform::kBranchAppName, QStringLiteral("FC"), QStringLiteral("ShowPrice"));
  ASSERT_NE(showPrice, nullptr);
  EXPECT_EQ(showPrice->shape, SettingShape::Kept);
  EXPECT_EQ(FindSetting(platform::kAppName, QStringLiteral("FC"), QStringLiteral("ShowPrice")), nullptr);
}

// Saves one section and one key in letter cases chosen to differ from the usual spelling, then
// reads them through the getters.
TEST_F(Settings, NamesAreReadWithoutRegardToCase) {
  platform::SaveSetting(platform::kAppName, QStringLiteral("ISActivePoolDisplay"), QStringLiteral("Enable"),
                        QStringLiteral("1"));
  platform::SaveSetting(platform::kAppName, QStringLiteral("mnuDelUp"), QStringLiteral("ENABLE"), QStringLiteral("1"));
  EXPECT_TRUE(IsActivePoolDisplay());
  EXPECT_TRUE(IsMnuDelUp());
  // The dialog's write through the table reaches the same value.
  WriteSetting(RowOf("IsActivePoolDisplay"), QStringLiteral("0"));
  EXPECT_FALSE(IsActivePoolDisplay());
  // Reading under the first spelling gives the new "0", so WriteSetting replaced the saved value
  // and did not add a second one beside it.
  EXPECT_EQ(platform::GetSetting(platform::kAppName, QStringLiteral("ISActivePoolDisplay"), QStringLiteral("Enable")),
            QStringLiteral("0"));
}

// Follows the log over repeated reads: a faulty key is recorded once however often it is read and
// whatever bad text it holds, and again only after the faults are forgotten.
TEST_F(Settings, UnreadableValueIsLoggedOnceWithoutABox) {
  // These three globals are printed in each record, so fixed values make the whole text
  // comparable.
  MainModule::gUserName = QStringLiteral("admin");
  MainModule::gToday = QStringLiteral("1403/01/15");
  MainModule::gVersionText = QStringLiteral("Ver 1.0.0");
  const SettingKey& freez = RowOf("IsFreezCash");
  Save(freez, QStringLiteral("99999"));
  EXPECT_FALSE(IsFreezCash());
  EXPECT_FALSE(IsFreezCash());
  Save(freez, QStringLiteral("70000"));
  EXPECT_FALSE(IsFreezCash());  // same key: still one record
  // Line breaks inside a value must not break up the record. Each of the two characters becomes a
  // blank, which is why the description below shows "a  b" with two blanks.
  Save(RowOf("IsActiveTakin"), QStringLiteral("a\r\nb"));
  EXPECT_FALSE(IsActiveTakin());
  Save(RowOf("IsActiveTakin"), QStringLiteral("1"));
  // A key with a logged fault is still read afresh: once its text is readable the new value
  // counts, and no record is added.
  EXPECT_TRUE(IsActiveTakin());

  const QStringList records = LogRecords();
  // Fatal, because both records are taken by index below.
  ASSERT_EQ(records.size(), 2);
  // The date comes from gToday and is fixed; only the clock time varies, so it alone is replaced
  // by T before the comparison.
  const QRegularExpression time(QStringLiteral("ErrTime : 1403/01/15  \\d\\d:\\d\\d:\\d\\d\r\n"));
  QString first = records[0];
  first.replace(time, QStringLiteral("ErrTime : 1403/01/15  T\r\n"));
  EXPECT_EQ(first, QStringLiteral("ErrNumber : 6\r\n"
                                  "ErrDescription : Overflow: setting Kodrana/FreezCash/Enable holds \"99999\"\r\n"
                                  "ErrSource : Numeric\r\n"
                                  "RoutineName : IsFreezCash\r\n"
                                  "Module : mduPublicMethod  \r\n"
                                  "UserName : admin\r\n"
                                  "ErrTime : 1403/01/15  T\r\n"
                                  "Exe Ver 1.0.0\r\n") +
                       kSeparator + QStringLiteral("\r\n"));
  // Eight lines of fields and the separator line make nine line ends. A tenth would mean that the
  // CRLF of the saved value got through.
  EXPECT_EQ(records[1].count(QStringLiteral("\r\n")), 9);
  EXPECT_TRUE(records[1].startsWith(QStringLiteral(
      "ErrNumber : 13\r\nErrDescription : Type mismatch: setting Kodrana/Scale/IsActiveTakin holds \"a  b\"\r\n")));
  EXPECT_TRUE(records[1].contains(QStringLiteral("\r\nRoutineName : IsActiveTakin\r\n")));
  EXPECT_EQ(boxes.Count(), 0);

  // The store still holds "70000" for this key, so the next read fails again and adds the third
  // record.
  ForgetLoggedSettingFaults();  // a new run logs again
  EXPECT_FALSE(IsFreezCash());
  EXPECT_EQ(LogRecords().size(), 3);
  // TearDown does not reset these three, so the test clears them itself.
  MainModule::gUserName.clear();
  MainModule::gToday.clear();
  MainModule::gVersionText.clear();
}

// Checks both effects of a loader, the global it fills and the result it returns, since some
// loaders have only the first.
TEST_F(Settings, LoadersFillTheSharedState) {
  using namespace MainModule;
  // Each loader's run: its result (none for void loaders) and the shared value it fills.
  using Run = std::function<std::pair<QVariant, QVariant>()>;
  // Each entry runs its loader first and reads the global afterwards. A loader returning void
  // gives an invalid QVariant as its result, which equals the default of the returned field in the
  // cases.
  const std::map<QString, Run> loaders = {
      {"LoadYearDatabase", [] { MainModule::LoadYearDatabase(); return std::pair{QVariant(), QVariant(gYearDatabase)}; }},
      {"LoadSalesAddToListQty",
       [] { LoadSalesAddToListQty(); return std::pair{QVariant(), QVariant::fromValue(gSalesAddToListQty)}; }},
      {"LoadCardex", [] { LoadCardex(); return std::pair{QVariant(), QVariant::fromValue(gCardex)}; }},
      {"LoadIsActivePort", [] { LoadIsActivePort(); return std::pair{QVariant(), QVariant(gIsActivePort)}; }},
      {"LoadSearchCustomer",
       [] { const bool on = LoadSearchCustomer(); return std::pair{QVariant(on), QVariant::fromValue(gSearchCustomerTypeNo)}; }},
      {"LoadSearchSupplier",
       [] { const bool on = LoadSearchSupplier(); return std::pair{QVariant(on), QVariant::fromValue(gSearchSupplierTypeNo)}; }},
      {"LoadListLimit", [] { const QString limit = LoadListLimit(); return std::pair{QVariant(limit), QVariant(gListLimit)}; }},
  };
  const struct {
    const char* loader;
    std::optional<QString> saved;
    // For the two search loaders this is a type number and not the saved flag: on gives 11 for
    // customers and 10 for suppliers, off gives 0, and "-1" counts as on. "99999" for
    // LoadSalesAddToListQty is out of range and falls back to 0.
    QVariant state;          // the shared value afterwards
    QVariant returned = {};  // the loader's result, when it has one
  } cases[] = {
      {"LoadYearDatabase", QStringLiteral("  Dovrin1405  "), T("Dovrin1405")},
      {"LoadYearDatabase", std::nullopt, T("")},
      {"LoadSalesAddToListQty", QStringLiteral("1"), W(1)},
      {"LoadSalesAddToListQty", std::nullopt, W(0)},
      {"LoadSalesAddToListQty", QStringLiteral("99999"), W(0)},
      {"LoadCardex", QStringLiteral("1"), W(1)},
      {"LoadCardex", std::nullopt, W(0)},
      {"LoadIsActivePort", QStringLiteral("1"), F(true)},
      {"LoadIsActivePort", QStringLiteral("-1"), F(true)},
      {"LoadIsActivePort", std::nullopt, F(false)},
      {"LoadSearchCustomer", std::nullopt, W(11), F(true)},
      {"LoadSearchCustomer", QStringLiteral("0"), W(0), F(false)},
      {"LoadSearchCustomer", QStringLiteral("-1"), W(11), F(true)},
      {"LoadSearchSupplier", std::nullopt, W(10), F(true)},
      {"LoadSearchSupplier", QStringLiteral("0"), W(0), F(false)},
      {"LoadListLimit", QStringLiteral(" 50 "), T("50"), T("50")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.loader << " <- " << (c.saved ? '"' + c.saved->toStdString() + '"' : "missing"));
    const SettingKey& row = RowOf(c.loader);
    if (c.saved)
      Save(row, *c.saved);
    else
      Remove(row);
    // Values no loader produces, so a loader that writes nothing is seen.
    gYearDatabase = gListLimit = QStringLiteral("stale");
    // No case expects 99, so a global that keeps it shows a loader that did not write.
    gSalesAddToListQty = gCardex = gSearchCustomerTypeNo = gSearchSupplierTypeNo = 99;
    // A bool has no spare value for "stale", so it starts as the opposite of what the case
    // expects.
    gIsActivePort = !c.state.toBool();
    // The inner call runs the loader; at() throws for a name that is not in the map instead of
    // adding an empty entry.
    const auto [returned, state] = loaders.at(QString::fromLatin1(c.loader))();
    EXPECT_EQ(state, c.state);
    EXPECT_EQ(returned, c.returned);
  }
}

// The list limit's text keeps its saved form only when it is harmless; SQL gets the clause.
TEST_F(Settings, ListLimitBecomesAValidatedLimitClause) {
  // Whole numbers from 1 to 2147483647, the largest 32-bit signed integer, are accepted and
  // trimmed; "2147483648" is one too many. "100 Percent" in any letter case means all rows and
  // gives no clause, and a text of blanks counts as that. No other percentage is known, so "50
  // Percent" falls back to 100 rows.
  const struct {
    std::optional<QString> saved;
    const char* listLimit;  // gListLimit and LoadListLimit's result
    // Built from the checked number and not from the saved text, so "1; DROP TABLE x" gives "
    // LIMIT 100" and nothing of it reaches the SQL.
    const char* clause;
    // A missing or empty text gives the same 100 rows as a refused one, but only the refused one
    // is logged.
    bool malformed = false;
  } cases[] = {
      {std::nullopt, " 100 ", " LIMIT 100"},
      {QStringLiteral(""), " 100 ", " LIMIT 100"},
      {QStringLiteral("50"), "50", " LIMIT 50"},
      {QStringLiteral(" 50 "), "50", " LIMIT 50"},
      {QStringLiteral("2147483647"), "2147483647", " LIMIT 2147483647"},
      {QStringLiteral("   "), " 100 Percent ", ""},
      {QStringLiteral("100 Percent"), "100 Percent", ""},
      {QStringLiteral(" 100 percent "), "100 percent", ""},
      {QStringLiteral("abc"), " 100 ", " LIMIT 100", true},
      {QStringLiteral("1; DROP TABLE x"), " 100 ", " LIMIT 100", true},
      {QStringLiteral("0"), " 100 ", " LIMIT 100", true},
      {QStringLiteral("-5"), " 100 ", " LIMIT 100", true},
      {QStringLiteral("50 Percent"), " 100 ", " LIMIT 100", true},
      {QStringLiteral("2147483648"), " 100 ", " LIMIT 100", true},
  };
  const SettingKey& row = RowOf("LoadListLimit");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.saved ? '"' + c.saved->toStdString() + '"' : std::string("missing"));
    if (c.saved)
      Save(row, *c.saved);
    else
      Remove(row);
    // All cases use the same key, so without this only the first malformed text would leave a
    // record.
    ForgetLoggedSettingFaults();
    const qsizetype before = LogRecords().size();
    EXPECT_EQ(LoadListLimit(), QString::fromUtf8(c.listLimit));
    // The global and the returned text have to agree, because LimitClause without an argument
    // works from the global.
    EXPECT_EQ(MainModule::gListLimit, QString::fromUtf8(c.listLimit));
    EXPECT_EQ(LimitClause(), QString::fromUtf8(c.clause));
    EXPECT_EQ(LogRecords().size() - before, c.malformed ? 1 : 0);
    // A text handed over unloaded is validated the same way.
    if (c.saved) {
      // Comes after the log count was compared, so whatever this second check logs does not
      // disturb the case.
      EXPECT_EQ(LimitClause(*c.saved), QString::fromUtf8(c.clause));
    }
  }
  // Zero stands for no limit here, which is why a saved "0" cannot be taken as a number of rows.
  EXPECT_EQ(ListLimitRows(QStringLiteral(" 100 Percent ")), 0);
  EXPECT_EQ(ListLimitRows(QStringLiteral(" 100 ")), 100);
  MainModule::gListLimit.clear();  // never loaded
  // An empty global falls back to 100 rows, so a query made before LoadListLimit has run is still
  // limited.
  EXPECT_EQ(LimitClause(), QStringLiteral(" LIMIT 100"));
}

}  // namespace
