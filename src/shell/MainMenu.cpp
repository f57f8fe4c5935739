/*
 * Holds the main window's whole menu tree as one flat constant table and turns it into live Qt
 * menus. Each row names its parent row, so nesting comes from names and not from nested
 * initialisers, and a parent has to stand above its children. Build walks the table once, creates
 * menus, items and separators on the menu bar, and records them by name in the Built it returns.
 * Entries gives the same rows out unbuilt, while ArrayItemName and NormalisedItemName keep names
 * such as "mnuWarehose(13)" in the one spelling the table uses. Captions, shortcuts and initial
 * visibility are set here, but no action is connected to a command.
 */
#include "shell/MainMenu.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>

namespace MainMenu {

namespace {

// clang-format off
constexpr Entry kEntries[] = {
    // System
    {nullptr, "mnu1", "سيستم", nullptr, kSubMenu},
    {"mnu1", "mnuPrint", "انتخاب چاپگر", nullptr, kItem},
    {"mnu1", nullptr, nullptr, nullptr, kSeparator},
    {"mnu1", "mnuBackup", "ساخت پشتيبان", nullptr, kHidden},
    {"mnu1", "mnuChangeKeyboard", "تغيير كاربر از طريق صفحه كليد", "Ctrl+F9", kItem},
    {"mnu1", nullptr, nullptr, nullptr, kSeparator},
    {"mnu1", "mnuPrintBarcode", "چاپ باركد", "Ctrl+B", kItem},
    {"mnu1", "mnuProductLabeling", "چاپ بارکد محصول", nullptr, kItem},
    {"mnu1", nullptr, nullptr, nullptr, kSeparator},
    {"mnu1", "mnuExit", "خروج", nullptr, kItem},
    // Definitions
    {nullptr, "mnuDefinition", "تعاريف اوليه", nullptr, kSubMenu},
    {"mnuDefinition", "mnuBanks", "تعريف بانک ها", nullptr, kItem},
    {"mnuDefinition", nullptr, nullptr, nullptr, kSeparator},
    {"mnuDefinition", "mnuPaymentType", "تعريف برگه ها", nullptr, kItem},
    {"mnuDefinition", "mnuDiscountType", "تعريف انواع تخفيف", nullptr, kItem},
    {"mnuDefinition", nullptr, nullptr, nullptr, kSeparator},
    {"mnuDefinition", "mnuAccGroup", "گروه بندي طرف حساب", nullptr, kItem},
    {"mnuDefinition", "mnuCustomerDefinition", "تعريف مشتريان", nullptr, kItem},
    {"mnuDefinition", "mnuAccount", "تعريف منابع خريد", nullptr, kItem},
    {"mnuDefinition", "mnuFriendship", "تعريف نوع آشنايي", nullptr, kItem},
    {"mnuDefinition", nullptr, nullptr, nullptr, kSeparator},
    {"mnuDefinition", "mnuShift", "تعريف شيفت کاري", nullptr, kItem},
    {"mnuDefinition", nullptr, nullptr, nullptr, kSeparator},
    {"mnuDefinition", "mnuGiftCard", "تعريف کارت", nullptr, kItem},
    {"mnuDefinition", "mnuGiftCardAccount", "شارژ گروهي کارت", nullptr, kItem},
    {"mnuDefinition", "mnuDiscountScheduler", "زمانبندي تخفيفات کارت", nullptr, kItem},
    {"mnuDefinition", "mnuDiscountFactor", "تخفيف مبلغ فاکتور", nullptr, kItem},
    {"mnuDefinition", "mnuGiftCardItem", "تراکنش کارت", nullptr, kItem},
    {"mnuDefinition", nullptr, nullptr, nullptr, kSeparator},
    {"mnuDefinition", "mnuUserGroup", "تعريف گروه کاربران", nullptr, kItem},
    {"mnuDefinition", "mnuCar", "تعريف خودرو", nullptr, kItem},
    {"mnuDefinition", "mnuReturnCause", "تعريف دلايل برگشت", nullptr, kItem},
    {"mnuDefinition", "mnuOverhead", "تعريف انواع سربار", nullptr, kItem},
    // Goods
    {nullptr, "mnu2", "كالا", nullptr, kSubMenu},
    {"mnu2", "mnuGood", "ثبت كالا", "F2", kItem},
    {"mnu2", "mnuUnit", "واحد هاي کالا", nullptr, kItem},
    {"mnu2", "mnuSet", "تعريف بسته", nullptr, kItem},
    {"mnu2", "mnuSetList", "ليست بسته", nullptr, kItem},
    {"mnu2", nullptr, nullptr, nullptr, kSeparator},
    {"mnu2", "mnuGoodDefinition", "ثبت اطلاعات کتاب", nullptr, kItem},
    {"mnu2", "mnuGoodSelector", "انتخاب گروهي کالا", nullptr, kItem},
    {"mnu2", "mnuGoodUpdate", "تغييرات گروهي کالا", nullptr, kItem},
    {"mnu2", "mnuImportExportGood", "ورود و خروج اطلاعات کالا", nullptr, kItem},
    {"mnu2", nullptr, nullptr, nullptr, kSeparator},
    {"mnu2", "mnuGoodList", "ليست كالاهاي موجود", "Ctrl+F", kItem},
    {"mnu2", "mnuPricingList", "تاريخچه قيمت ها", nullptr, kItem},
    {"mnu2", nullptr, nullptr, nullptr, kSeparator},
    {"mnu2", "mnuGroupDiscount", "تخفيف  گروهي كالا", nullptr, kItem},
    // Warehousing
    {nullptr, "mnuWarehouse", "انبارداري", nullptr, kSubMenu},
    {"mnuWarehouse", "mnuWarehose(0)", "تعريف انبار ها", nullptr, kItem},
    {"mnuWarehouse", "mnuWarehose(1)", "رسيد انبار", nullptr, kItem},
    {"mnuWarehouse", "mnuWarehose(2)", "برگشت از رسيد", nullptr, kItem},
    {"mnuWarehouse", "mnuWarehose(3)", "حواله انبار", nullptr, kItem},
    {"mnuWarehouse", "mnuWarehose(4)", "برگشت از حواله", nullptr, kItem},
    {"mnuWarehouse", "mnuWarehose(5)", "ليست اسناد انبار", nullptr, kItem},
    {"mnuWarehouse", "mnuWarehose(6)", "ليست کالاها به تفکيک انبار", nullptr, kItem},
    {"mnuWarehouse", "mnuWarehose(7)", "برگ سفارش کالا", nullptr, kItem},
    {"mnuWarehouse", "mnuWarehose(8)", "درخواست از انبار", nullptr, kItem},
    {"mnuWarehouse", "mnuWarehose(9)", "ليست درخواست ها", nullptr, kItem},
    {"mnuWarehouse", "mnuWarehose(10)", "بروزرساني اطلاعات هندهلد", nullptr, kItem},
    {"mnuWarehouse", "mnuWarehose(11)", "رزرو موجودي", nullptr, kItem},
    {"mnuWarehouse", "mnuWarehose(12)", "انبارگرداني", nullptr, kItem},
    {"mnuWarehouse", "mnuWarehose(13)", "قطعه شمار", nullptr, kItem},
    {"mnuWarehouse", "mnuWarehose(14)", "محل استقرار", nullptr, kItem},
    {"mnuWarehouse", "mnuWarehose(15)", "ليست بسته بندي", nullptr, kItem},
    {"mnuWarehouse", "mnuWarehose(16)", "تنظيمات", nullptr, kItem},
    {"mnuWarehouse", "mnuWarehose(17)", "تعريف پک", nullptr, kItem},
    {"mnuWarehouse", "mnuWarehose(18)", "تعريف کانتينر", nullptr, kItem},
    {"mnuWarehouse", "mnuWarehose(19)", "تعريف کيس", nullptr, kItem},
    {"mnuWarehouse", "mnuWarehose(20)", "تعريف باکس", nullptr, kItem},
    {"mnuWarehouse", "mnuWarehose(21)", "تعريف خط", nullptr, kItem},
    {"mnuWarehouse", "mnuWarehose(22)", "اختصاص بارکد به انبار", nullptr, kItem},
    {"mnuWarehouse", "mnuWarehose(23)", "تعريف برند محصول", nullptr, kItem},
    {"mnuWarehouse", "mnuWarehose(24)", "تعريف مدل محصول", nullptr, kItem},
    {"mnuWarehouse", "mnuWarehose(25)", "تعريف انواع پک", nullptr, kItem},
    {"mnuWarehouse", "mnuWarehose(26)", "تعريف انواع درخواست", nullptr, kItem},
    {"mnuWarehouse", "mnuWarehose(27)", "تعريف انواع اسناد انبار", nullptr, kItem},
    {"mnuWarehouse", "mnuWarehose(28)", "تعريف کاربران انبار", nullptr, kItem},
    // Purchase invoice
    {nullptr, "mnu4", "فاكتور خريد", nullptr, kSubMenu},
    {"mnu4", "mnuSource", "تعريف منابع خريد", "F5", kItem},
    {"mnu4", nullptr, nullptr, nullptr, kSeparator},
    {"mnu4", "mnuBuy", "ثبت فاكتور خريد", "F3", kItem},
    {"mnu4", "mnuBuyReturn", "برگشت از خريد", nullptr, kItem},
    {"mnu4", "mnuBuyList", "ليست فاكتورهاي خريد", "F8", kItem},
    {"mnu4", nullptr, nullptr, nullptr, kSeparator},
    {"mnu4", "mnuFactorPermission", "مجوز هاي ويرايش", nullptr, kItem},
    // Sale invoice
    {nullptr, "mnu5", "فاکتور فروش", nullptr, kSubMenu},
    {"mnu5", "mnuSales", "فاکتور فروش", "F4", kItem},
    {"mnu5", "mnuSaleList", "ليست فاکتورهاي فروش", "Ctrl+Shift+F4", kItem},
    {"mnu5", "mnuFactorAccount", "ويرايش طرف حساب فاکتور", nullptr, kItem},
    {"mnu5", nullptr, nullptr, nullptr, kSeparator},
    {"mnu5", "mnuOrders", "ثبت سفارشات", nullptr, kItem},
    {"mnu5", "mnuPreFactor", "صدور پيش فاکتور", nullptr, kItem},
    {"mnu5", "mnuPreFactorList", "ليست پيش فاکتورها", nullptr, kItem},
    {"mnu5", nullptr, nullptr, nullptr, kSeparator},
    {"mnu5", "mnuDelFactor", "حذف فاكتور", "Ctrl+R", kItem},
    {"mnu5", "mnuDelFactorGroup", "حذف گروهي فاکتورها", nullptr, kItem},
    {"mnu5", nullptr, nullptr, nullptr, kSeparator},
    {"mnu5", "mnuRePrn", "چاپ مجدد", "Ctrl+P", kItem},
    {"mnu5", nullptr, nullptr, nullptr, kSeparator},
    {"mnu5", "mnuPay", "پرداخت فاکتورهاي داراي مانده حساب", "Ctrl+O", kItem},
    {"mnu5", "mnuPayComplete", "فاکتورهاي داراي مانده حساب", nullptr, kItem},
    // Costs
    {nullptr, "mnuCostMain", "هزينه ها", nullptr, kSubMenu},
    {"mnuCostMain", "mnuCost", "معرفي هزينه", nullptr, kItem},
    {"mnuCostMain", "mnuCostList", "ثبت هزينه ها", nullptr, kItem},
    // Customers
    {nullptr, "mnu6", "مشتريان", nullptr, kSubMenu},
    {"mnu6", "mnuCustomerList", "ليست مشتريان", "F6", kItem},
    {"mnu6", "mnuCustomerSelector", "انتخاب مشتريان", nullptr, kItem},
    {"mnu6", "mnuSMSSender", "ارسال پيامک", nullptr, kItem},
    {"mnu6", "mnuSMSInbox", "دريافت پيامک", nullptr, kItem},
    {"mnu6", "mnuSMSSendBirthday", "ارسال پيامک تولد", nullptr, kItem},
    {"mnu6", "mnuCallerID", "ليست تماس ها", nullptr, kItem},
    {"mnu6", "mnuSMSSetting", "تنظيمات پيامک", nullptr, kItem},
    {"mnu6", "mnuSendMail", "تنظيمات پست الکترونيک", nullptr, kItem},
    // Centre and branches
    {nullptr, "smnu12", "مرکز و شعب", nullptr, kSubMenu},
    {"smnu12", "mnuCenterBranchDef", "تعريف شعب", nullptr, kItem},
    {"smnu12", "mnuCenterFactorSend", "ارسال فاکتور", nullptr, kItem},
    {"smnu12", "mnuCenterFactorList", "ليست ارسال", nullptr, kItem},
    {"smnu12", "mnuCenterSendFile", "ارسال فايل", nullptr, kItem},
    {"smnu12", "mnuCenterDeleteFactor", "حذف فاکتور", nullptr, kItem},
    {"smnu12", "mnuCenterSendReport", "گزارش ارسال ", nullptr, kItem},
    {"smnu12", "mnuCenterRePrintInter", "چاپ مجدد فاکتور ارسال", nullptr, kItem},
    {"smnu12", nullptr, nullptr, nullptr, kSeparator},
    {"smnu12", "mnuBranchesRecieve", "دريافت از مرکز", nullptr, kItem},
    {"smnu12", "mnuBranchesRecieveFile", "دريافت فايل از مرکز", nullptr, kItem},
    {"smnu12", "mnuBranchesFactorList", "ليست فاکتورها", nullptr, kItem},
    {"smnu12", "mnuBranchesSetting", "تنظيمات", nullptr, kItem},
    {"smnu12", "mnuBranchesPermission", "مجوزهاي ويرايش", nullptr, kItem},
    {"smnu12", "mnuBranchesRecieveRep", "گزارش دريافت از مرکز", nullptr, kItem},
    // Receipts and payments
    {nullptr, "mnuNet", "دريافت و پرداخت", nullptr, kSubMenu},
    {"mnuNet", "mnuChequeAndTravelRecept", "دريافت چک", nullptr, kItem},
    {"mnuNet", "mnuChequeAndTravel", "پرداخت چک", nullptr, kItem},
    {"mnuNet", "mnuChequeAndTravelAlarm", "اخطار وضعيت چک ها", nullptr, kItem},
    {"mnuNet", nullptr, nullptr, nullptr, kSeparator},
    {"mnuNet", "mnuSourcePayment2", "دريافت وجه", nullptr, kItem},
    {"mnuNet", "mnuSourcePayment1", "پرداخت وجه", nullptr, kItem},
    {"mnuNet", "mnuAssignPaymentFactor", "اختصاص به فاکتورها", nullptr, kHidden},
    {"mnuNet", "mnuBalanceAssignPaymenetFactor", "تسويه فاکتورها", nullptr, kHidden},
    {"mnuNet", "mnuBalanceAcc", "تسويه حسابها", nullptr, kHidden},
    // Accounting
    {nullptr, "mnuAccountingMain", "حسابداري", nullptr, kSubMenu},
    {"mnuAccountingMain", "mnuAccountingGroup", "تعريف حساب ها", nullptr, kItem},
    {"mnuAccountingMain", "mnuAccounting", "سند حسابداري", nullptr, kItem},
    {"mnuAccountingMain", "mnuAccountingList", "ليست اسناد حسابداري", nullptr, kItem},
    {"mnuAccountingMain", nullptr, nullptr, nullptr, kSeparator},
    {"mnuAccountingMain", "mnuBankBank", "انتقال از بانک به بانک", nullptr, kItem},
    {"mnuAccountingMain", "mnuBankFund", "انتقال از بانک به صندوق", nullptr, kItem},
    {"mnuAccountingMain", "mnuFundBank", "انتقال از صندوق به بانک", nullptr, kItem},
    {"mnuAccountingMain", "mnuFundFund", "انتقال از صندوق به صندوق", nullptr, kItem},
    {"mnuAccountingMain", "mnuReceivablesDocBank", "انتقال اسناد دريافتني به بانک", nullptr, kItem},
    {"mnuAccountingMain", "mnuPayableDocBank", "انتقال اسناد پرداختني به بانک", nullptr, kItem},
    // Reports
    {nullptr, "mnu7", "گزارشات", nullptr, kSubMenu},
    {"mnu7", "mnuReportBuy", "خريد", nullptr, kSubMenu},
    {"mnuReportBuy", "mnuRepBuy(0)", "گزارشات خريد", nullptr, kItem},
    {"mnuReportBuy", "mnuRepBuy(1)", "گزارشات مرجوعي خريد", nullptr, kItem},
    {"mnuReportBuy", "mnuRepBuy(2)", "گزارش خريد با درصد سود فروش", nullptr, kItem},
    {"mnuReportBuy", "mnuRepBuy(3)", "گزارش خريد به تفکيک طرف حساب", nullptr, kItem},
    {"mnu7", nullptr, nullptr, nullptr, kSeparator},
    {"mnu7", "mnuReportSale", "فروش", nullptr, kSubMenu},
    {"mnuReportSale", "mnuRepSale(0)", "گزارش فاکتورها", nullptr, kItem},
    {"mnuReportSale", "mnuRepSale(1)", "گزارش تجميعي فروش", nullptr, kItem},
    {"mnuReportSale", "mnuRepSale(2)", "گزارش تجميعي مرجوعي فروش", nullptr, kItem},
    {"mnuReportSale", "mnuRepSale(3)", "گزارش فروش فروشگاه", nullptr, kItem},
    {"mnuReportSale", "mnuRepSale(4)", "گزارش وضعيت روزانه فروشگاه", nullptr, kItem},
    {"mnuReportSale", "mnuRepSale(5)", "گزارش فروش صندوق ها", nullptr, kItem},
    {"mnuReportSale", "mnuRepSale(7)", "گزارش خالص فروش", nullptr, kItem},
    {"mnuReportSale", "mnuRepSale(8)", "گزارش فروش كالاها", nullptr, kItem},
    {"mnuReportSale", "mnuRepSale(9)", "گزارش فروش فروشندگان", nullptr, kItem},
    {"mnuReportSale", "mnuRptCashByUser", "گزارش فروش به تفکيک کاربران", nullptr, kItem},
    {"mnuReportSale", "mnuRptCashPara", "گزارش فروش بر اساس گروهبندي", nullptr, kItem},
    {"mnuReportSale", "mnuRptProfitByFactor", "گزارش سود به تفکيک فاکتــور", nullptr, kItem},
    {"mnu7", nullptr, nullptr, nullptr, kSeparator},
    {"mnu7", "mnuReportGoods", "کالاها", nullptr, kSubMenu},
    {"mnuReportGoods", "mnuRepGood(0)", "گزارش موجودي", nullptr, kItem},
    {"mnuReportGoods", "mnuRepGood(1)", "گزارش كاردكس كالا", nullptr, kItem},
    {"mnuReportGoods", "mnuRepGood(2)", "گزارش کاردکس کلي کالا ", nullptr, kItem},
    {"mnuReportGoods", "mnuRepGood(3)", "گزارش خريد و فروش كالا", nullptr, kItem},
    {"mnuReportGoods", "mnuRepGood(4)", "گزارش اقلام بدون گردش", nullptr, kItem},
    {"mnuReportGoods", "mnuRepGood(5)", "گزارش کالاهاي چند قيمتي", nullptr, kItem},
    {"mnuReportGoods", "mnuRepGood(6)", "گزارش موجودي به تفکيک انبارها", nullptr, kItem},
    {"mnuReportGoods", "mnuRepGood(7)", "گزارش موجودي بر اساس تاريخ", nullptr, kItem},
    {"mnuReportGoods", "mnuRepGood(8)", "گزارش کالاهاي حذف شده", nullptr, kItem},
    {"mnuReportGoods", "mnuRepGood(9)", "گزارش از سريال ها", nullptr, kItem},
    {"mnu7", nullptr, nullptr, nullptr, kSeparator},
    {"mnu7", "mnuReportAccount", "مشتريان", nullptr, kSubMenu},
    {"mnuReportAccount", "mnuRepCus(0)", "گزارش مشتريان به تفکيک مولفه ها", nullptr, kItem},
    {"mnuReportAccount", "mnuRepCus(1)", "گزارش مشتريان به تفکيک فاکتور", nullptr, kItem},
    {"mnuReportAccount", "mnuRepCus(2)", "گزارش مشتريان با جزئيات فاکتور", nullptr, kItem},
    {"mnuReportAccount", "mnuRepCus(3)", "گزارش مشتريان داراي گردش - نمايش", nullptr, kItem},
    {"mnuReportAccount", "mnuRepCus(4)", "گزارش مشتريان داراي گردش - چاپ", nullptr, kItem},
    {"mnuReportAccount", "mnuRepCus(5)", "گزارش مشتريان بر اساس گروه بندي", nullptr, kItem},
    {"mnuReportAccount", "mnuRepCus(6)", "گزارش عملکرد حساب ها", nullptr, kItem},
    {"mnuReportAccount", "mnuRepCus(7)", "گزارش خودرو", nullptr, kItem},
    {"mnuReportAccount", "mnuRepCus(8)", "گزارش مشتريان به تفکيک کاربر", nullptr, kItem},
    {"mnuReportAccount", "mnuRepCus(9)", "گزارش عملکرد طرف حساب", nullptr, kItem},
    {"mnu7", nullptr, nullptr, nullptr, kSeparator},
    {"mnu7", "mnuReportChart", "نمودارها", nullptr, kSubMenu},
    {"mnuReportChart", "mnuRepChart(0)", "فروش به تفکيک ساعت", nullptr, kItem},
    {"mnuReportChart", "mnuRepChart(1)", "فروش ماههاي سال", nullptr, kItem},
    {"mnuReportChart", "mnuRepChart(2)", "فروش ماهيانه به تفکيک روز", nullptr, kItem},
    {"mnu7", nullptr, nullptr, nullptr, kSeparator},
    {"mnu7", "mnuReportCost", "هزينه ها", nullptr, kSubMenu},
    {"mnuReportCost", "mnuRptCostList", "گزارش تجميعي هزينه ها", nullptr, kItem},
    {"mnuReportCost", "mnuRptCost", "گزارش به تفکيک هزينه ها", nullptr, kItem},
    {"mnu7", nullptr, nullptr, nullptr, kSeparator},
    {"mnu7", "mnuReportAccounting", "حساب ها", nullptr, kSubMenu},
    {"mnuReportAccounting", "mnuRptChequeAndTravel", "گزارش سر رسيد چک ها", nullptr, kItem},
    {"mnuReportAccounting", "mnuRptSourcePayment", "گزارش دريافت و پرداخت", nullptr, kItem},
    {"mnuReportAccounting", "mnuRptBalanceAcc", "گزارش عملکرد طرف حساب ها", nullptr, kHidden},
    {"mnuReportAccounting", "mnuRptBalanceSheet", "گزارش ترازنامه", nullptr, kItem},
    {"mnuReportAccounting", "mnuRptIncomeStatement", "گزارش سود و زيان", nullptr, kItem},
    {"mnuReportAccounting", "mnuRptTrialBalance", "گزارش تراز آزمايشي 4 ستوني", nullptr, kItem},
    {"mnuReportAccounting", "mnuRptBalanceOfAccount", "گزارش صورت وضعيت بدهکار-بستانکار", nullptr, kItem},
    {"mnuReportAccounting", "mnuRptCardexAccount", "گزارش عملکرد حساب ها", nullptr, kItem},
    {"mnuReportAccounting", "mnuRptDocument", "گزارش اسناد", nullptr, kItem},
    {"mnu7", nullptr, nullptr, nullptr, kSeparator},
    {"mnu7", "mnuReportCard", "کارت ها", nullptr, kSubMenu},
    {"mnuReportCard", "mnuRptCardDefinition", "گزارش تعاريف کارت", nullptr, kItem},
    {"mnuReportCard", "mnuRptCardCardex1", "گزارش عملکرد کارت", nullptr, kItem},
    {"mnuReportCard", "mnuRptCustomerCard1", "گزارش وضعيت کارت مشتريان", nullptr, kItem},
    {"mnuReportCard", "mnuRepSale1", "گزارش از فاکتور ها", nullptr, kItem},
    {"mnuReportCard", "mnuRepSale2", "گزارش وضعيت روزانه فروشگاه", nullptr, kItem},
    {"mnu7", nullptr, nullptr, nullptr, kSeparator},
    {"mnu7", "mnuReportWarehouse(0)", "انبار", nullptr, kSubMenu},
    {"mnuReportWarehouse(0)", "mnuRptWarehouse(0)", "گزارش اسناد انبار", nullptr, kItem},
    {"mnuReportWarehouse(0)", "mnuRptWarehouse(1)", "گزارش پکينگ ليست", nullptr, kItem},
    {"mnuReportWarehouse(0)", "mnuRptWarehouse(2)", "گزارش پک هاي ناقص", nullptr, kItem},
    // Tools
    {nullptr, "mnu8", "ابزار", nullptr, kSubMenu},
    {"mnu8", "mnuUser", "تعريف كاربران", nullptr, kItem},
    {"mnu8", nullptr, nullptr, nullptr, kSeparator},
    {"mnu8", "mnuOpenCash", "بازكردن کشوي پول", "Ctrl+K", kItem},
    {"mnu8", "mnuDelRight", "حذف ابزار منوي راست", nullptr, kCheckable},
    {"mnu8", "MnuDelUp", "حذف ابزار منوي بالا", nullptr, kCheckable},
    {"mnu8", nullptr, nullptr, nullptr, kSeparator},
    {"mnu8", "mnuParaSetup", "نمايش منوي گروه بندي کالا", nullptr, kCheckable},
    {"mnu8", nullptr, nullptr, nullptr, kSeparator},
    {"mnu8", "mnuSetup", "تنظيمات", nullptr, kItem},
    {"mnu8", nullptr, nullptr, nullptr, kSeparator},
    {"mnu8", "mnuCalc", "ماشين حساب", "Ctrl+Ins", kItem},
    {"mnu8", nullptr, nullptr, nullptr, kSeparator},
    {"mnu8", "mnuChangeYear", "تغيير بانک اطلاعاتي", nullptr, kItem},
    {"mnu8", "mnuNewYear", "ايجاد سال مالي جديد", nullptr, kItem},
    {"mnu8", "mnuBackupRestore", "تهيه نسخه پشتيبان", nullptr, kItem},
    {"mnu8", "mnuRepair", "بازسازي اطلاعات", nullptr, kItem},
    // Goods grouping
    {nullptr, "mnu10", "  گروه بندي کالا  ", nullptr, kSubMenu},
    {"mnu10", "mnuCodeStructure", "ساختار گروه بندي كالا", nullptr, kItem},
    {"mnu10", nullptr, nullptr, nullptr, kSeparator},
    {"mnu10", "mnuRepPara", "گزارشات بر اساس گروه بندي", nullptr, kItem},
    {"mnu10", nullptr, nullptr, nullptr, kSeparator},
    {"mnu10", "mnuPropertiesCode(1)", "501", nullptr, kHidden},
    {"mnu10", "mnuPropertiesCode(2)", "502", nullptr, kHidden},
    {"mnu10", "mnuPropertiesCode(3)", "503", nullptr, kHidden},
    {"mnu10", "mnuPropertiesCode(4)", "504", nullptr, kHidden},
    {"mnu10", "mnuPropertiesCode(5)", "505", nullptr, kHidden},
    {"mnu10", "mnuPropertiesCode(6)", "506", nullptr, kHidden},
    {"mnu10", "mnuPropertiesCode(7)", "507", nullptr, kHidden},
    {"mnu10", "mnuPropertiesCode(8)", "508", nullptr, kHidden},
    {"mnu10", "mnuPropertiesCode(9)", "509", nullptr, kHidden},
    {"mnu10", "mnuPropertiesCode(10)", "510", nullptr, kHidden},
    {"mnu10", "mnuPropertiesCode(11)", "511", nullptr, kHidden},
    {"mnu10", "mnuPropertiesCode(12)", "512", nullptr, kHidden},
    {"mnu10", "mnuPropertiesCode(13)", "513", nullptr, kHidden},
    {"mnu10", "mnuPropertiesCode(14)", "514", nullptr, kHidden},
    {"mnu10", "mnuPropertiesCode(15)", "515", nullptr, kHidden},
    // Help
    {nullptr, "mnu11", "راهنما", nullptr, kSubMenu},
    {"mnu11", "mnuHelp", "راهنماي نرم افزار", nullptr, kItem},
    {"mnu11", "mnuOnlineUpdate", "بروزرساني نرم افزار", nullptr, kItem},
    {"mnu11", "mnuSupportEmail", "ارسال درخواست پشتيباني", nullptr, kItem},
};
// clang-format on

}  // namespace

// The span points straight at the constant table, which has static storage, so it stays valid for
// the life of the program and nothing is copied. The rows come in menu order and include the
// separators, whose name and caption are null, so a caller has to test for that before making a
// string of them.
std::span<const Entry> Entries() { return kEntries; }

// Writes the index in plain decimal with no blanks or padding: "mnuRepSale" and 7 give
// "mnuRepSale(7)". The rows in the table are spelled exactly this way, and so the result can serve
// as a key into the maps that Build fills. Whether such a row exists is not checked; mnuRepSale,
// for one, has no member 6.
QString ArrayItemName(QStringView array, int index) {
  return array.toString() + QLatin1Char('(') + QString::number(index) + QLatin1Char(')');
}

// Brings a loosely typed item name into the table's spelling. Blanks around the name and around
// the parentheses go, and the index is rewritten as a plain number: " mnuWarehose ( 013 ) "
// becomes "mnuWarehose(13)". Letter case is left as it came, and the name is not looked up, so a
// result can still be unknown to the menu. An empty or blank name gives an empty string.
QString NormalisedItemName(const QString& name) {
  const QString trimmed = name.trimmed();
  // Plain names such as "mnuSales" leave here, which spares them the regular expression. Blanks
  // inside such a name stay, as only the ends were trimmed.
  if (!trimmed.contains(QLatin1Char('('))) return trimmed;
  // Static, so the pattern is compiled on the first call that gets this far and reused afterwards.
  // It is anchored at both ends and takes exactly one index. Without the Unicode option \w and \d
  // match ASCII characters, so an index written in Persian digits does not match.
  static const QRegularExpression member(QStringLiteral(R"(^(\w+)\s*\(\s*(\d+)\s*\)$)"));
  const QRegularExpressionMatch m = member.match(trimmed);
  // A name with a parenthesis that is not a single-index array member is handed back trimmed and
  // otherwise untouched. "ExplorerBar1(2,1)" takes this way out because of its comma, and so does
  // "mnuRepBuy()" with no digits.
  if (!m.hasMatch()) return trimmed;
  // Going through toInt and back is what drops leading zeros: "007" is read as 7 and written as
  // "7". The captured array name is a temporary, but it lives until the call has returned, and
  // ArrayItemName copies the characters out of the view.
  return ArrayItemName(m.captured(1), m.captured(2).toInt());
}

// Fills the bar from the table in a single pass and returns the lookup maps. The bar must not be
// null, as the top-level menus are added to it directly. Menus and actions belong to the bar or to
// the menu they were added to, so the pointers in Built are borrowed and dangle once the bar is
// destroyed. Nothing already on the bar is cleared, so a second call on the same bar would add a
// second full set of menus.
Built Build(QMenuBar* bar) {
  Built built;
  // Row order is both the display order and the build order. For "mnuRepBuy(0)", the row of mnu7
  // first creates the top menu, then the row of mnuReportBuy creates a submenu in it, and then the
  // item finds that submenu by name. Moving a row therefore moves the entry on screen, and a
  // submenu's row must stay above all of its children.
  for (const Entry& entry : kEntries) {
    // An empty name stands for a top-level row. The string is kept beyond the lookup because the
    // end of the loop body uses it again to record the parent.
    const QString parentName = entry.parent ? QString::fromLatin1(entry.parent) : QString();
    // Finds the parent among the menus built so far; value() gives a null pointer for a name that
    // is not there. A misspelled parent, or one listed further down, would thus look like no
    // parent at all: a submenu would land on the bar, and an item or separator would dereference
    // null. The match is on the whole string, so children of "mnuReportWarehouse(0)" have to
    // repeat the index.
    QMenu* parent = entry.parent ? built.menus.value(parentName) : nullptr;
    // Tested before name and caption are read, since both are null in a separator row. The
    // continue also keeps separators out of every map; otherwise they would all be filed under the
    // same empty name. A separator row needs a parent, as there is no branch that puts one on the
    // bar.
    if (entry.flags & kSeparator) {
      parent->addSeparator();
      continue;
    }
    // Item names are plain ASCII, for which Latin-1 is exact. The captions are Persian and go
    // through UTF-8, so this source has to be saved and compiled as UTF-8 or the menu texts come
    // out garbled. Blanks in a caption are kept, such as the padding around that of mnu10.
    const QString name = QString::fromLatin1(entry.name);
    const QString caption = QString::fromUtf8(entry.caption);
    QAction* action = nullptr;
    // A submenu row uses only its name, caption and visibility; a shortcut or the checkable flag
    // on it would have no effect, because both are handled in the other branch.
    if (entry.flags & kSubMenu) {
      QMenu* menu = parent ? parent->addMenu(caption) : bar->addMenu(caption);
      // The menu gets the object name here, and its action gets the same name further down, so a
      // search by object name finds either one depending on the type asked for.
      menu->setObjectName(name);
      built.menus.insert(name, menu);
      // Collects the top-level names in table order, which is the order on the bar and not that of
      // the numbers in the names: mnu2 is followed by mnuWarehouse, then mnu4.
      if (!parent) built.topMenus.append(name);
      // A submenu is shown in its parent through this action. Putting it in the shared variable
      // lets the code below name, hide and file submenus and plain items alike, and hiding or
      // disabling the action later affects the whole submenu.
      action = menu->menuAction();
    } else {
      // No fallback to the bar here: rows without a parent are all submenus in the table, and a
      // plain item added at top level would need its own branch.
      action = parent->addAction(caption);
      // A null shortcut means the item has none. Each key sequence may appear once in the table,
      // because Qt treats a sequence shared by two enabled actions of a window as ambiguous and
      // triggers neither. "Ctrl+Shift+F4" of mnuSaleList and "F4" of mnuSales are different
      // sequences and do not clash.
      if (entry.shortcut) action->setShortcut(QKeySequence(QString::fromLatin1(entry.shortcut)));
      // Set for mnuDelRight, MnuDelUp and mnuParaSetup. They start unchecked, as no state is
      // applied here. Qt flips the check mark before it emits triggered, so a handler already sees
      // the new state.
      action->setCheckable(entry.flags & kCheckable);
    }
    action->setObjectName(name);
    // Hidden entries are still created and filed, so later code can find them by name and show
    // them without rebuilding the menu. This matters for mnuPropertiesCode(1) to (15), which start
    // hidden with the bare numbers 501 to 515 as captions.
    if (entry.flags & kHidden) action->setVisible(false);
    // Takes in submenus as well as plain items, so one map answers for every named row. Names must
    // be unique, since inserting a name again would replace the earlier action; "mnuRepSale1" and
    // "mnuRepSale(1)" are two separate keys. The key keeps the table's exact spelling, including
    // the capital M of "MnuDelUp".
    built.items.insert(name, action);
    // Records the immediate parent and skips top-level rows, so a walk upwards ends where a name
    // has no entry: "mnuRepGood(1)" leads to "mnuReportGoods", that to "mnu7", and there it stops.
    if (!parentName.isEmpty()) built.parentOf.insert(name, parentName);
  }
  return built;
}

}  // namespace MainMenu
