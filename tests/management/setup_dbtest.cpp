// The settings dialog driven as a manager would: values shown, changed and saved
// coming back through their getters, the reserved rows, a page whose load failed,
// refused saves that write nothing, and the cash registers.

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTest>
#include <gtest/gtest.h>

#include "core/MainModule.h"
#include "core/SharedState.h"
#include "core/TextRoutines.h"
#include "core/mduPublicMethod_company.h"
#include "core/mduPublicMethod_settings.h"
#include "management/SetUpForms.h"
#include "management/frmSetUp.h"
#include "platform/Settings.h"
#include "shell/StartupJobs.h"
#include "shell/frmMain.h"
#include "support/TestSupport.h"

using namespace MainModule;
using mduPublicMethod::SettingKey;
using mduPublicMethod::WrittenForm;

namespace {

// Shown after a completed save. Tests look for it among the prompts, or require it to be the only
// one.
const QString kSaved = QStringLiteral("اطلاعات جديد با موفقيت ذخيره گرديد.");

// Reads the stored text directly and not through the key's getter, so blanks and exact spelling
// stay visible. A key that was never written comes back empty.
QString Saved(const char* section, const char* key) {
  return platform::GetSetting(platform::kAppName, QString::fromLatin1(section), QString::fromLatin1(key));
}

// Writes a key as if an earlier session had saved it. To be seen by the dialog it must run before
// Open.
void Put(const char* section, const char* key, const QString& value) {
  platform::SaveSetting(platform::kAppName, QString::fromLatin1(section), QString::fromLatin1(key), value);
}

// The pair must be in the key table, because the result of the search is dereferenced at once. The
// reference points into the table itself, so its address can serve as a key in a hash.
const SettingKey& Row(const char* section, const char* key) {
  return *mduPublicMethod::FindSetting(QString(platform::kAppName), QString::fromLatin1(section),
                                       QString::fromLatin1(key));
}

// The window is built in SetUp but shown only by Open, which leaves each test room to store keys
// or rows first. Save then works on whatever the controls hold, and the tests compare the stored
// keys, the database and the cached globals.
class SetUpTest : public testsupport::DatabaseTest {
 public:
  void SetUp() override {
    DatabaseTest::SetUp();
    // These globals outlive a single test, so they are put back to known values; otherwise one
    // test's save would show in the next.
    gListLimit = QStringLiteral(" 100 ");
    gWeightCode.clear();
    gStationID = 1;
    window = std::make_unique<frmSetUp>();
  }

  void TearDown() override {
    window.reset();
    // TheMainWindowFollowsTheSave creates the shared main window. It is taken down here for every
    // test, after the dialog and before the database fixture.
    frmMain::DestroyShared();
    StartupJobs::SetJobs({});
    DatabaseTest::TearDown();
  }

  // Showing the window is what loads the values, so calling this again after close() reads
  // everything afresh. The events are run so that loading is finished on return.
  void Open() {
    window->show();
    QCoreApplication::processEvents();
  }

  // Holds the connection only for the one statement, so that the dialog's own database work finds
  // it closed.
  void Exec(const QString& sql, const QVariantList& params = {}) {
    EXPECT_TRUE(OpenConnection());
    gConnection->Execute(sql, params);
    CloseConnection();
  }

  // Finds a control by its name and type. A missing one is recorded as a failure under that name,
  // and the null pointer is still returned.
  template <class T>
  T* C(const char* name) {
    T* control = window->Control<T>(QString::fromLatin1(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
  }

  // Enters text key by key, so that the box's own key handling and formatting take part, which
  // setText would pass by. The present text is selected and deleted first.
  void Type(const char* name, const QString& text) {
    QLineEdit* box = C<QLineEdit>(name);
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    for (const QChar ch : text) {
      // Qt's codes for Latin keys equal the upper-case character: 'a' becomes 'A', 0x41, which is
      // Key_A, and digits stay as they are. Persian letters have no such code, so they are sent as
      // an unknown key and only the text argument carries them.
      const Qt::Key key = ch.unicode() < 0x80 ? static_cast<Qt::Key>(ch.toUpper().unicode()) : Qt::Key_unknown;
      QTest::sendKeyEvent(QTest::Click, box, key, QString(ch), Qt::NoModifier);
    }
  }

  // click() needs neither a visible page nor a mouse position, so buttons on pages that are not in
  // front can be pressed too.
  void Click(QAbstractButton* button) { button->click(); }

  // Clears the boxes first, so the prompts afterwards belong to this save alone.
  void Save() {
    boxes->Clear();
    QTest::mouseClick(window->cmdSave, Qt::LeftButton);
  }

  std::unique_ptr<frmSetUp> window;
};

TEST_F(SetUpTest, OpensOnTheFirstPageWithItsButtonBold) {
  Open();
  // Leaves the dialog on another page, so that the second opening has to return to the first one.
  window->ShowPage(4);
  window->close();
  Open();
  EXPECT_EQ(window->CurrentPage(), 0);
  for (int i = 0; i < frmSetUp::kPages; ++i) {
    // Exactly one button stands out: bold at 10 points for page 0, plain at 9 points for the
    // others.
    EXPECT_EQ(window->PageButton(i)->font().bold(), i == 0) << i;
    EXPECT_EQ(window->PageButton(i)->font().pointSize(), i == 0 ? 10 : 9) << i;
  }
  QTest::mouseClick(window->PageButton(3), Qt::LeftButton);
  EXPECT_TRUE(window->Page(3)->isVisible());
  EXPECT_FALSE(window->Page(0)->isVisible());
}

// Every check box of the key table, ticked the other way and saved, comes back
// through the row's reading as its new state.
TEST_F(SetUpTest, EveryCheckBoxComesBackThroughItsGetter) {
  Open();
  QList<const SettingKey*> flags;
  for (const SettingKey& row : mduPublicMethod::kSettingKeys)
    if (row.form == WrittenForm::Flag || row.form == WrittenForm::FlagWithBlank) flags << &row;
  // Without this, a table search that found few or no flags would let the loops below pass with
  // nothing checked.
  ASSERT_GT(flags.size(), 60);
  QHash<const SettingKey*, bool> wanted;
  for (const SettingKey* row : flags) {
    QCheckBox* box = window->Control<QCheckBox>(QString(row->control));
    ASSERT_NE(box, nullptr) << QString(row->control).toStdString();
    // Turning each box from its loaded state makes every flag a real change. That matters because
    // a save leaves unchanged keys unwritten.
    box->setChecked(!box->isChecked());
    wanted.insert(row, box->isChecked());
  }
  Save();
  ASSERT_TRUE(boxes->Prompts().contains(kSaved)) << boxes->Prompts().join(u'|').toStdString();
  for (const SettingKey* row : flags) {
    const QVariant value = mduPublicMethod::ReadSetting(*row);
    // Some getters return a boolean and others a number, where anything but zero means on.
    const bool on = value.typeId() == QMetaType::Bool ? value.toBool() : value.toInt() != 0;
    EXPECT_EQ(on, wanted.value(row)) << QString(row->section).toStdString() << "/" << QString(row->key).toStdString();
  }
  // This flag is stored with a leading blank, " 1" or " 0", so the text is compared and not its
  // number.
  EXPECT_EQ(Saved("Cash", "DisplayDailySale"), wanted.value(&Row("Cash", "DisplayDailySale")) ? u" 1" : u" 0");
  // The cached settings follow the save at once.
  EXPECT_EQ(gIsActivePort, wanted.value(&Row("IsActivePort", "Enable")));
  EXPECT_EQ(gCardex != 0, wanted.value(&Row("Cardex", "Enable")));
}

// Every key the dialog shows, missing from the registry: its control shows the key's
// default as its getter reads it, and an OK that changes nothing writes no key.
TEST_F(SetUpTest, MissingKeysShowTheirDefaultAndAnUnchangedSaveWritesNone) {
  // Rereads the cached settings while no key is stored, so they hold the defaults and not the
  // values SetUp or an earlier test left in them.
  mduPublicMethod::LoadListLimit();
  mduPublicMethod::LoadSalesAddToListQty();
  mduPublicMethod::LoadCardex();
  mduPublicMethod::LoadIsActivePort();
  Open();
  int rows = 0;
  for (const SettingKey& row : mduPublicMethod::kSettingKeys) {
    // These two forms have no control of their own to compare. They stand in the switch below only
    // to keep it complete.
    if (row.form == WrittenForm::NotShown || row.form == WrittenForm::Station) continue;
    ++rows;
    const QString control(row.control);
    // Names the key and its control in a failure, which would otherwise point at a line shared by
    // many rows.
    SCOPED_TRACE((QString(row.section) + u'/' + QString(row.key) + u' ' + control).toStdString());
    const QVariant value = mduPublicMethod::ReadSetting(row);
    switch (row.form) {
      case WrittenForm::Flag:
      case WrittenForm::FlagWithBlank: {
        const QCheckBox* box = window->Control<QCheckBox>(control);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->isChecked(), value.typeId() == QMetaType::Bool ? value.toBool() : value.toDouble() != 0);
        break;
      }
      case WrittenForm::Port:
      case WrittenForm::PortOrEmpty:
        // The list counts from 0 and the ports from 1, so index 2 is port 3. With nothing chosen
        // the index is -1, which matches port 0.
        EXPECT_EQ(window->Control<QComboBox>(control)->currentIndex() + 1, value.toString().trimmed().toInt());
        break;
      case WrittenForm::Text:
      case WrittenForm::RawText:
        EXPECT_EQ(window->Control<QLineEdit>(control)->text(), value.toString());
        break;
      case WrittenForm::Number:
      case WrittenForm::PositiveOr:
      case WrittenForm::PositiveOrRaw:
      case WrittenForm::Amount:
        // Amounts may be shown with thousands separators, so these are removed first. Comparing as
        // numbers also ignores a difference in how the same value is written.
        EXPECT_EQ(RemoveCommas(window->Control<QLineEdit>(control)->text()).toDouble(), value.toDouble());
        break;
      case WrittenForm::ListLimit:
        // A limit is shown by two controls: the check box says that there is one, and the text box
        // holds it without the blanks the value may carry.
        EXPECT_TRUE(window->Control<QCheckBox>(QStringLiteral("chkLimitListQty"))->isChecked());
        EXPECT_EQ(window->Control<QLineEdit>(control)->text(), value.toString().trimmed());
        break;
      case WrittenForm::Choice:
      case WrittenForm::ChoiceOrNone: {
        // A choice row lists its radio buttons in one string, parted by '|', in the order
        // ChoiceIndex counts them. An index outside the list means that no button may be checked.
        const QStringList names = control.split(u'|');
        const int wanted = SetUpForms::ChoiceIndex(row, value);
        for (int i = 0; i < names.size(); ++i)
          EXPECT_EQ(window->Control<QRadioButton>(names[i])->isChecked(), i == wanted) << names[i].toStdString();
        break;
      }
      case WrittenForm::NotShown:
      case WrittenForm::Station:
        break;
    }
  }
  // Guards against a loop that skipped nearly everything and so proved nothing.
  EXPECT_GT(rows, 80);
  Save();
  ASSERT_TRUE(boxes->Prompts().contains(kSaved)) << boxes->Prompts().join(u'|').toStdString();
  // Opens the settings file itself, so any key written by the save would be seen, whether or not
  // it is in the table.
  QSettings written(platform::SettingsFolder() + QStringLiteral("/Kodrana.ini"), QSettings::IniFormat);
  EXPECT_EQ(written.allKeys(), QStringList());
  // A changed box writes its key alone.
  C<QCheckBox>("chkDisplayDailySale")->setChecked(true);
  Save();
  // The dialog writes through another settings object; sync makes this one take in the changed
  // file.
  written.sync();
  EXPECT_EQ(written.allKeys(), QStringList{QStringLiteral("Cash/DisplayDailySale")});
  EXPECT_EQ(Saved("Cash", "DisplayDailySale"), u" 1");
}

// One change to the dialog and the exact text it must leave under one key. The change runs after
// the dialog has loaded and before the save.
struct FormCase {
  const char* name;
  std::function<void(SetUpTest&)> change;
  const char* section;
  const char* key;
  QString written;
  // Saved before the dialog opens, for a change whose text is the key's default.
  const char* savedBefore = nullptr;
};

// The parameter is an index into FormCases, so the test reads its case from the table.
class SetUpFormTest : public SetUpTest, public ::testing::WithParamInterface<int> {};

// The written forms that are not plain flags.
const std::vector<FormCase>& FormCases() {
  // The stored text often differs from the control: an unticked limit gives "100 Percent", an
  // empty or zero grid height 300, list index 2 port 3, and no port 0. A radio button's number is
  // not always the value: rdoFishCount(2) stores 2, but optRialToman(1) stores 2 as well. Plain
  // text is trimmed, while raw text keeps its blank, as in " 3".
  static const std::vector<FormCase> cases = {
      {"LimitCleared", [](SetUpTest& t) { t.window->Control<QCheckBox>(QStringLiteral("chkLimitListQty"))->setChecked(false); },
       "LimitListQty", "Qty", QStringLiteral("100 Percent")},
      {"LimitTyped", [](SetUpTest& t) { t.window->Control<QLineEdit>(QStringLiteral("txtLimitQty"))->setText(QStringLiteral(" 50 ")); },
       "LimitListQty", "Qty", QStringLiteral("50")},
      {"GridHeightZero", [](SetUpTest& t) { t.window->Control<QLineEdit>(QStringLiteral("txtGridHeight"))->setText(QStringLiteral("0")); },
       "Tools", "GridHeight", QStringLiteral("300"), "250"},
      {"GridHeightEmpty", [](SetUpTest& t) { t.window->Control<QLineEdit>(QStringLiteral("txtGridHeight"))->clear(); },
       "Tools", "GridHeight", QStringLiteral("300"), "250"},
      {"DelayZero", [](SetUpTest& t) { t.window->Control<QLineEdit>(QStringLiteral("txtPoleDisplayDelay"))->setText(QStringLiteral("0")); },
       "IsActivePoolDisplay", "Delay", QStringLiteral("5"), "7"},
      {"PortNone", [](SetUpTest& t) { t.window->Control<QComboBox>(QStringLiteral("cmbPecPos"))->setCurrentIndex(-1); },
       "PortNo", "Pec", QStringLiteral("0"), "2"},
      {"PortThird", [](SetUpTest& t) { t.window->Control<QComboBox>(QStringLiteral("cmbSamanPos"))->setCurrentIndex(2); },
       "PortNo", "Saman", QStringLiteral("3")},
      {"RfidUsb", [](SetUpTest& t) { t.window->Control<QComboBox>(QStringLiteral("cmbRFIDCard"))->setCurrentIndex(0); },
       "PortNo", "RFIDCard", QStringLiteral("1")},
      {"AmountWithSeparators", [](SetUpTest& t) { t.Type("txtFactorSalePrice", QStringLiteral("1500000")); },
       "MandatoryOption", "FactorSalePrice", QStringLiteral("1500000")},
      {"PrinterLpt", [](SetUpTest& t) { t.window->Control<QRadioButton>(QStringLiteral("optPrinterPort(1)"))->setChecked(true); },
       "PrinterPort", "USB", QStringLiteral("False")},
      {"SmsWeb", [](SetUpTest& t) { t.window->Control<QRadioButton>(QStringLiteral("optSMSWeb"))->setChecked(true); },
       "PortNo", "SMSSendType", QStringLiteral("WEB"), "GSM"},
      {"CallerModel", [](SetUpTest& t) { t.window->Control<QRadioButton>(QStringLiteral("optTK102U"))->setChecked(true); },
       "IsActiveCallerID", "Model", QStringLiteral("TK102U")},
      {"ThreePrinters", [](SetUpTest& t) { t.window->Control<QRadioButton>(QStringLiteral("rdoFishCount(2)"))->setChecked(true); },
       "DoublePrinter", "Value", QStringLiteral("2")},
      {"Toman", [](SetUpTest& t) { t.window->Control<QRadioButton>(QStringLiteral("optRialToman(1)"))->setChecked(true); },
       "FishSetting", "ISRial", QStringLiteral("2")},
      {"DisplayLine", [](SetUpTest& t) { t.window->Control<QRadioButton>(QStringLiteral("opt3LinePoleDisplay"))->setChecked(true); },
       "IsActivePoolDisplay", "Line", QStringLiteral("3")},
      {"TextTrimmed", [](SetUpTest& t) { t.Type("txtLinkedServerName", QStringLiteral("  srv1 ")); },
       "LinkedServer", "ServerName", QStringLiteral("srv1")},
      {"RawTextKept", [](SetUpTest& t) { t.window->Control<QLineEdit>(QStringLiteral("txtSMSBirthday"))->setText(QStringLiteral(" 3")); },
       "PortNo", "SMSBirthdayDayBefor", QStringLiteral(" 3")},
  };
  return cases;
}

TEST_P(SetUpFormTest, WritesItsForm) {
  const FormCase& c = FormCases()[static_cast<std::size_t>(GetParam())];
  // Where the expected text equals the default, nothing would count as changed and no key would be
  // written. Another value stored first, such as 250 for a grid height that ends as 300, makes the
  // save write it.
  if (c.savedBefore) Put(c.section, c.key, QString::fromLatin1(c.savedBefore));
  Open();
  c.change(*this);
  Save();
  ASSERT_TRUE(boxes->Prompts().contains(kSaved)) << boxes->Prompts().join(u'|').toStdString();
  EXPECT_EQ(Saved(c.section, c.key), c.written) << c.name;
  // What was written is what the next opening shows.
  window->close();
  Open();
  // TextFor works out the text a save would write from the controls. If it equals the stored text
  // after reopening, loading and saving are each other's inverse for this key.
  EXPECT_EQ(SetUpForms::TextFor(Row(c.section, c.key), *window).text, c.written) << c.name;
}

// The case name becomes the test's suffix, so names must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Forms, SetUpFormTest, ::testing::Range(0, static_cast<int>(FormCases().size())),
                         [](const auto& info) { return std::string(FormCases()[static_cast<std::size_t>(info.param)].name); });

// Which number boxes an option's check box governs start disabled, and the favourites
// height box, whose check box always opens clear, takes its number at once.
TEST_F(SetUpTest, TheOptionBoxesOpenEnabledAsTheirOptionsSay) {
  Open();
  // With no keys stored, the grid height box is the only one of these that opens enabled, although
  // its check box is clear as well.
  const std::pair<const char*, bool> governed[] = {
      {"txtGridHeight", true},         {"txtWeight", false},        {"txtSMSFactor", false},
      {"txtSMSBirthdayAfter", false},  {"txtSMSBirthday", false},   {"txtSMSDailySale", false},
      {"txtSMSDailySaleUserGroup", false}};
  for (const auto& [name, enabled] : governed) EXPECT_EQ(C<QLineEdit>(name)->isEnabled(), enabled) << name;
  EXPECT_FALSE(C<QCheckBox>("chkGridHeight")->isChecked());
  EXPECT_EQ(C<QLineEdit>("txtGridHeight")->text(), QStringLiteral("300"));
  // Its check box governs it from then on.
  C<QCheckBox>("chkGridHeight")->setChecked(true);
  // From here the usual rule holds: the box follows its check box both ways.
  EXPECT_TRUE(C<QLineEdit>("txtGridHeight")->isEnabled());
  C<QCheckBox>("chkGridHeight")->setChecked(false);
  EXPECT_FALSE(C<QLineEdit>("txtGridHeight")->isEnabled());
  // A second opening starts the same way.
  window->close();
  Open();
  EXPECT_TRUE(C<QLineEdit>("txtGridHeight")->isEnabled());
}

TEST_F(SetUpTest, NoDisplayLineChosenKeepsTheSavedLine) {
  // There are buttons for one to three lines only, so a stored 4 selects none of them.
  Put("IsActivePoolDisplay", "Line", QStringLiteral("4"));
  Open();
  for (const char* name : {"opt1LinePoleDisplay", "opt2LinePoleDisplay", "opt3LinePoleDisplay"})
    EXPECT_FALSE(C<QRadioButton>(name)->isChecked()) << name;
  Save();
  // No button chosen means there is nothing to write; the stored 4 must not be replaced by a
  // default.
  EXPECT_EQ(Saved("IsActivePoolDisplay", "Line"), u"4");
}

TEST_F(SetUpTest, APageThatFailedToLoadIsLeftOutOfTheSave) {
  Put("PortNo", "No", QStringLiteral("9"));  // beyond Com8
  Put("SaleSetting", "SaleMonitor", QStringLiteral("1"));
  Open();
  // The box whose value could not be shown is remembered by name, which is how the save knows to
  // pass it over.
  EXPECT_TRUE(window->UnloadedControls().contains(QStringLiteral("cmbPoleDisplay")));
  ASSERT_GE(boxes->Count(), 1);  // the load error was reported
  // The controls after it were filled all the same.
  EXPECT_TRUE(C<QCheckBox>("chkSaleMonitor")->isChecked());
  C<QCheckBox>("chkProfit")->setChecked(true);
  Save();
  EXPECT_TRUE(boxes->Prompts().contains(kSaved));
  // The unreadable value is kept as it was. Saving the empty list instead would have replaced it
  // without the user having chosen anything.
  EXPECT_EQ(Saved("PortNo", "No"), u"9");
  // The rest of the dialog is still saved: only the box that failed is left out.
  EXPECT_EQ(Saved("IsActiveProfit", "Enable"), u"1");
}

TEST_F(SetUpTest, ARefusedBoxWritesNothing) {
  struct Case {
    const char* box;
    QString text;
    QString message;
  };
  // The first two cases empty a required number. The third gives a one-digit weight code where two
  // digits are required.
  const Case cases[] = {
      {"txtDecimalPlaceInProgram", QString(), QStringLiteral("تعداد ارقام اعشار در برنامه را مشخص نمائيد")},
      {"txtPoleDisplayDelay", QString(), QStringLiteral("تاخير نمايشگر را مشخص نمائيد")},
      {"txtWeight", QStringLiteral("2"), QStringLiteral("کد ثابت وزن بايد دو رقمي باشد")},
  };
  for (const Case& c : cases) {
    Open();
    // Puts the weight option into a valid state before the case's text goes in, so that only the
    // one box under test can cause the refusal. In the third case that text replaces the 21.
    C<QCheckBox>("chkWeight")->setChecked(true);
    C<QLineEdit>("txtWeight")->setText(QStringLiteral("21"));
    C<QLineEdit>(c.box)->setText(c.text);
    // One pending change for the database and, on the next line, one for the settings file. Both
    // must stay unwritten, so the checks have to come before the first write of either kind.
    Type("txtCompany", QStringLiteral("فروشگاه"));
    C<QCheckBox>("chkProfit")->setChecked(true);
    Save();
    EXPECT_EQ(boxes->Prompts(), QStringList{c.message}) << c.box;
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM Company")).toInt(), 0) << c.box;
    EXPECT_EQ(Saved("IsActiveProfit", "Enable"), QString()) << c.box;
    // Closing lets the next round load afresh, without this round's refused entries.
    window->close();
  }
}

TEST_F(SetUpTest, TheDatabaseRowsAreWrittenAndReloaded) {
  Open();
  // The blanks around the typed texts are there to be trimmed; the stored values below come
  // without them.
  Type("txtCompany", QStringLiteral(" فروشگاه نمونه "));
  Type("txtPhone", QStringLiteral(" 021 "));
  Type("txtBackGround", QStringLiteral(" /tmp/b.jpg "));
  C<QLineEdit>("txtFishNo")->clear();
  Type("txtNote", QStringLiteral(" خوش آمديد "));
  Type("txtBuyFactor", QStringLiteral("100000"));
  Type("txtAmountRebate", QStringLiteral("5000"));
  Type("txtDisplay", QStringLiteral(" سلام "));
  C<QRadioButton>("rdoFishType(1)")->setChecked(true);
  C<QCheckBox>("chkChangeSaler")->setChecked(true);
  // The buttons count from 0 and the stored types from 1, so button 1 gives type 2, here as for
  // rdoFishType above.
  C<QRadioButton>("rdoSalesType(1)")->setChecked(true);
  C<QCheckBox>("chkForosh")->setChecked(true);
  C<QCheckBox>("chkWeight")->setChecked(true);
  C<QLineEdit>("txtWeight")->setText(QStringLiteral("21"));
  Save();
  // The company row, the reserved rows and the keys are all covered by a single closing message.
  ASSERT_EQ(boxes->Prompts(), QStringList{kSaved});

  EXPECT_EQ(Scalar(QStringLiteral("SELECT Company_Name FROM Company")).toString(), QStringLiteral("فروشگاه نمونه"));
  EXPECT_EQ(Scalar(QStringLiteral("SELECT Background FROM Company")).toString(), QStringLiteral("/tmp/b.jpg"));
  // No logo chosen: the empty path.
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM Company WHERE Company_Logo = ''")).toInt(), 1);
  EXPECT_EQ(gCompanyName, QStringLiteral("فروشگاه نمونه"));
  EXPECT_EQ(gFishType, 2);
  EXPECT_EQ(gFishCount, 1);  // an empty box writes one copy
  EXPECT_EQ(gFishNote, QStringLiteral("خوش آمديد"));
  EXPECT_EQ(gBuyFactor, 100000);
  EXPECT_EQ(gAmountRebate, 5000);
  EXPECT_EQ(gDisplayText, QStringLiteral("سلام"));
  // 2 stands for ticked and 1 for clear, as the second save below shows; row 100 exists only while
  // it is ticked.
  EXPECT_EQ(gChangeSaler, 2);
  EXPECT_EQ(gSalesType, 2);
  EXPECT_EQ(gSaleTypeSit, 2);
  EXPECT_EQ(gWeightCode, QStringLiteral("21"));
  // Each new row has a Counter of its own.
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(DISTINCT Counter) FROM Types WHERE TypeNo IN (25, 100, 1001, 1002, "
                                  "1003, 1004, 1005, 1009)"))
                .toInt(),
            8);

  // A second save updates the rows; clearing the salesperson choice removes row 100.
  Type("txtCompany", QStringLiteral("ديگر"));
  C<QCheckBox>("chkChangeSaler")->setChecked(false);
  C<QCheckBox>("chkWeight")->setChecked(false);
  Save();
  // Still one company row, so the second save updated it and did not add another.
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM Company")).toInt(), 1);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM Company WHERE Company_Logo = ''")).toInt(), 1);
  EXPECT_EQ(gCompanyName, QStringLiteral("ديگر"));
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM Types WHERE TypeNo = 100")).toInt(), 0);
  EXPECT_EQ(gChangeSaler, 1);
  // Clearing the option empties both the cached code and its box; the 21 from the first save does
  // not linger.
  EXPECT_EQ(gWeightCode, QString());
  EXPECT_TRUE(C<QLineEdit>("txtWeight")->text().isEmpty());

  // Ticking it in two saves leaves one row.
  C<QCheckBox>("chkChangeSaler")->setChecked(true);
  Save();
  // The second save finds the row already there and must not insert it again.
  Save();
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM Types WHERE TypeNo = 100")).toInt(), 1);
}

TEST_F(SetUpTest, AGiftAboveTheBuyFactorKeepsTheSavedRule) {
  // Value1 is the purchase amount and Value2 the gift, so the dialog should open with 300 in the
  // first box.
  Exec(QStringLiteral("INSERT INTO Types (Counter, TypeNo, Value1, Value2) VALUES (900, 1009, '300', '100')"));
  Open();
  EXPECT_EQ(C<QLineEdit>("txtBuyFactor")->text(), QStringLiteral("300"));
  Type("txtBuyFactor", QStringLiteral("4000"));
  Type("txtAmountRebate", QStringLiteral("5000"));
  C<QCheckBox>("chkProfit")->setChecked(true);
  Save();
  // The gift of 5000 exceeds 4000, so the rule is refused with a message of its own. The save goes
  // on all the same, which is why the usual closing message follows.
  EXPECT_EQ(boxes->Prompts(), (QStringList{QStringLiteral("ضريب خريد نمي تواند از مبلغ هديه کمتر باشد"), kSaved}));
  EXPECT_EQ(Scalar(QStringLiteral("SELECT Value1 FROM Types WHERE TypeNo = 1009")).toString(), QStringLiteral("300"));
  EXPECT_EQ(Saved("IsActiveProfit", "Enable"), u"1");
  // Equal amounts pass.
  Type("txtAmountRebate", QStringLiteral("4000"));
  // Now 4000 against 4000: only a purchase amount below the gift is refused.
  Save();
  EXPECT_EQ(boxes->Prompts(), QStringList{kSaved});
  EXPECT_EQ(Scalar(QStringLiteral("SELECT Value2 FROM Types WHERE TypeNo = 1009")).toString(), QStringLiteral("4000"));
}

TEST_F(SetUpTest, AChangedPortAsksForARestartOncePerPort) {
  Open();
  Save();
  // The closing message alone, as no port was touched.
  EXPECT_EQ(boxes->Count(), 1);
  C<QComboBox>("cmbPoleDisplay")->setCurrentIndex(2);
  Save();
  // One changed port adds one restart message to the closing one. The comparison is with the last
  // save, so moving the same list again below counts as a new change.
  EXPECT_EQ(boxes->Count(), 2);
  C<QComboBox>("cmbPoleDisplay")->setCurrentIndex(3);
  C<QComboBox>("cmbCallerID")->setCurrentIndex(1);
  Save();
  // Two changed ports give two restart messages and the closing one.
  EXPECT_EQ(boxes->Count(), 3);
  EXPECT_EQ(Saved("PortNo", "No"), u"4");
}

TEST_F(SetUpTest, CashRegistersAreAddedChosenAndAUsedOneIsKept) {
  Open();
  ASSERT_EQ(window->lstCash->count(), 1);  // the catalogue's first register
  // Typed with blanks on both sides; the name is stored without them, as the query below shows.
  Type("txtCash", QStringLiteral("  صندوق 2 "));
  Click(window->cmdAddCash);
  ASSERT_EQ(window->lstCash->count(), 2);
  EXPECT_TRUE(window->txtCash->text().isEmpty());
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM Stations WHERE Station_Name = ?"), {QStringLiteral("صندوق 2")}).toInt(), 1);
  // The same name again, with blanks around it, is refused.
  Type("txtCash", QStringLiteral("صندوق 2 "));
  Click(window->cmdAddCash);
  // Names are compared after trimming. This being the only prompt also shows that the first
  // addition raised no box.
  EXPECT_EQ(boxes->Prompts(), QStringList{QStringLiteral("نام صندوق تكراري است")});
  EXPECT_EQ(window->lstCash->count(), 2);
  // A blank name does nothing.
  boxes->Clear();
  Type("txtCash", QStringLiteral("   "));
  Click(window->cmdAddCash);
  EXPECT_EQ(boxes->Count(), 0);

  // The IDs come from the table because the database assigns them, and the documents below refer
  // to registers by ID.
  const int second = Scalar(QStringLiteral("SELECT ID FROM Stations WHERE Station_Name = ?"), {QStringLiteral("صندوق 2")}).toInt();
  Type("txtCash", QStringLiteral("صندوق 3"));
  Click(window->cmdAddCash);
  const int third = Scalar(QStringLiteral("SELECT ID FROM Stations WHERE Station_Name = ?"), {QStringLiteral("صندوق 3")}).toInt();
  Exec(QStringLiteral("INSERT INTO Whs_QTYDocHInternal (Code, StationID) VALUES (1, ?)"), {third});
  Exec(QStringLiteral("INSERT INTO Whs_QTYDocH (Code, TransType, StationID) VALUES (1, 2, ?)"), {second});

  // Selects a register by its exact name. The ASSERT leaves only this lambda, not the test, when
  // the name is missing or occurs twice.
  const auto select = [&](const QString& name) {
    const auto items = window->lstCash->findItems(name, Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1);
    window->lstCash->setCurrentItem(items.first());
  };
  struct Case {
    QString name;
    bool deleted;
  };
  // Each register is held for a different reason, so each of the three checks before a deletion is
  // tried on its own.
  const Case cases[] = {
      {QStringLiteral("صندوق 1"), false},  // this workstation's register
      {QStringLiteral("صندوق 2"), false},  // named by an invoice
      {QStringLiteral("صندوق 3"), false},  // named by an internal document
  };
  for (const Case& c : cases) {
    boxes->Clear();
    select(c.name);
    Click(window->cmdDelCash);
    EXPECT_EQ(boxes->Prompts(), QStringList{QStringLiteral("صندوق مورد نظر داري گردش مي باشد")}) << c.name.toStdString();
    // The refusal must leave the list as it was and not only show the message.
    EXPECT_EQ(window->lstCash->findItems(c.name, Qt::MatchExactly).size(), 1);
  }
  // With its only document gone, register 3 is free. It is then deleted without any box, not even
  // a question.
  Exec(QStringLiteral("DELETE FROM Whs_QTYDocHInternal"));
  boxes->Clear();
  select(QStringLiteral("صندوق 3"));
  Click(window->cmdDelCash);
  EXPECT_EQ(boxes->Count(), 0);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM Stations WHERE ID = ?"), {third}).toInt(), 0);

  // Chosen and saved: the workstation's register.
  select(QStringLiteral("صندوق 2"));
  Save();
  // The setting holds the register's ID as text, not its name.
  EXPECT_EQ(Saved("UserProfile", "UserProfile"), QString::number(second));
  EXPECT_EQ(gStationID, second);
  // Nothing selected keeps it.
  window->lstCash->clearSelection();
  // An empty selection is taken as no change, so the workstation keeps the register it had.
  Save();
  EXPECT_EQ(Saved("UserProfile", "UserProfile"), QString::number(second));
}

TEST_F(SetUpTest, TheMainWindowFollowsTheSave) {
  // No startup jobs, so that showing the main window here starts none.
  StartupJobs::SetJobs({});
  // This is the shared instance, which TearDown destroys, so the test must not delete it.
  frmMain* main = frmMain::LoadShared();
  main->show();
  Open();
  Type("txtCompany", QStringLiteral("کالاي نو"));
  C<QCheckBox>("chkIsActiveCashDraw")->setChecked(true);
  Save();
  // The title ends with two blanks and the new company name without the window being reopened.
  EXPECT_TRUE(main->windowTitle().endsWith(QStringLiteral("  کالاي نو"))) << main->windowTitle().toStdString();
  // The button's state follows the option in the same save, and the second save below shows the
  // way back.
  EXPECT_TRUE(main->Button(QStringLiteral("cmdCashDraw"))->isEnabled());
  C<QCheckBox>("chkIsActiveCashDraw")->setChecked(false);
  Save();
  EXPECT_FALSE(main->Button(QStringLiteral("cmdCashDraw"))->isEnabled());
}

TEST_F(SetUpTest, ChoosingABackgroundPutsItInTheBoxOnly) {
  Open();
  const QString file = folder->FilePath(QStringLiteral("back.png"));
  // A real picture is written to the test folder, so the path handed to the dialog leads to a file
  // that can be loaded.
  QImage image(8, 8, QImage::Format_RGB32);
  image.fill(Qt::red);
  ASSERT_TRUE(image.save(file));
  // Stands in for the file dialog, which would otherwise wait for a user. The lambda holds a
  // reference to the local file, so the chooser must be reset before this test ends.
  frmSetUp::SetFileChooser([&](QWidget*, const QString&) { return file; });
  QTest::mouseClick(C<QPushButton>("cmdBackground"), Qt::LeftButton);
  QTest::mouseClick(C<QPushButton>("cmdImage"), Qt::LeftButton);
  frmSetUp::SetFileChooser({});
  EXPECT_EQ(C<QLineEdit>("txtBackGround")->text(), file);
  // The logo has no text box in this check; its path is kept in the window until a save.
  EXPECT_EQ(window->LogoPath, file);
  QTest::mouseClick(window->cmdCancel, Qt::LeftButton);
  // Cancel leaves the company table empty, so choosing pictures writes nothing by itself.
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM Company")).toInt(), 0);
}

}  // namespace
