/*
 * Turns a user's permission tokens into enabled and disabled menu items, tool-bar buttons and bars
 * of the main window. The tables below list item names in a short notation that Expand unfolds,
 * and TokenItems looks up or derives the names one token grants. ApplyPermissions drives a run:
 * InitMenu first switches the rights-bound items off, then SetPermission runs once per parsed
 * token and adds to what earlier tokens enabled. Buttons copy the state of menu items, so both
 * steps synchronise them after changing the items. The name lists are built on first use and then
 * stay constant.
 */
#include "shell/Permissions.h"

#include <QAction>
#include <QDockWidget>
#include <QMenu>
#include <QRegularExpression>
#include <QToolBar>
#include <exception>

#include "core/ErrorReport.h"
#include "core/Numeric.h"
#include "core/SharedState.h"
#include "core/mduPublicMethod_settings.h"
#include "platform/ErrObject.h"
#include "shell/MainMenu.h"
#include "shell/frmMain.h"

namespace Permissions {

namespace {

// Item lists are written as names separated by blanks; an array's members as
// "array(0-5,7-9)".
struct RightsRow {
  const char* menu;
  // True for the rows ReportItems collects. Token 0 grants those items, so setting it on a row
  // widens that token too.
  bool report;
  // In the notation Expand reads; row order and word order together give the order of
  // RightsBoundItems. An item added here is switched off by InitMenu and goes to tokens 8 and 4
  // unless their exclusion lists name it.
  const char* items;
};

// clang-format off
constexpr RightsRow kRightsBound[] = {
    {"mnu1", false, "mnuPrint mnuChangeKeyboard mnuPrintBarcode mnuProductLabeling"},
    {"mnuDefinition", false, "mnuBanks mnuPaymentType mnuDiscountType mnuAccGroup mnuCustomerDefinition mnuAccount "
                             "mnuFriendship mnuShift mnuGiftCard mnuGiftCardAccount mnuDiscountScheduler "
                             "mnuDiscountFactor mnuGiftCardItem mnuUserGroup mnuCar mnuReturnCause"},
    {"mnu2", false, "mnuGood mnuUnit mnuSet mnuSetList mnuGoodDefinition mnuGoodSelector mnuGoodUpdate "
                    "mnuImportExportGood mnuGoodList mnuPricingList mnuGroupDiscount"},
    {"mnuWarehouse", false, "mnuWarehose(0-28)"},
    {"mnu4", false, "mnuSource mnuBuy mnuBuyReturn mnuBuyList mnuFactorPermission"},
    {"mnu5", false, "mnuSales mnuSaleList mnuFactorAccount mnuOrders mnuPreFactor mnuPreFactorList mnuDelFactor "
                    "mnuDelFactorGroup mnuRePrn mnuPay mnuPayComplete"},
    {"mnuCostMain", false, "mnuCost mnuCostList"},
    {"mnu6", false, "mnuCustomerList mnuCustomerSelector mnuSMSSender mnuSMSInbox mnuSMSSendBirthday mnuCallerID "
                    "mnuSMSSetting mnuSendMail"},
    {"smnu12", false, "mnuCenterBranchDef mnuCenterFactorSend mnuCenterFactorList mnuCenterSendFile "
                      "mnuCenterDeleteFactor mnuCenterSendReport mnuCenterRePrintInter mnuBranchesRecieve "
                      "mnuBranchesRecieveFile mnuBranchesFactorList mnuBranchesSetting mnuBranchesPermission "
                      "mnuBranchesRecieveRep"},
    {"mnuNet", false, "mnuChequeAndTravelRecept mnuChequeAndTravel mnuChequeAndTravelAlarm mnuSourcePayment2 "
                      "mnuSourcePayment1"},
    {"mnuAccountingMain", false, "mnuAccountingGroup mnuAccounting mnuAccountingList mnuBankBank mnuBankFund "
                                 "mnuFundBank mnuFundFund mnuReceivablesDocBank mnuPayableDocBank"},
    {"mnuReportBuy", true, "mnuRepBuy(0-3)"},
    {"mnuReportSale", true, "mnuRepSale(0-5,7-9) mnuRptCashByUser mnuRptCashPara mnuRptProfitByFactor"},
    {"mnuReportGoods", true, "mnuRepGood(0-9)"},
    {"mnuReportAccount", true, "mnuRepCus(0-8)"},
    {"mnuReportChart", true, "mnuRepChart(0-2)"},
    {"mnuReportCost", true, "mnuRptCostList mnuRptCost"},
    {"mnuReportAccounting", true, "mnuRptChequeAndTravel mnuRptSourcePayment mnuRptBalanceSheet "
                                  "mnuRptIncomeStatement mnuRptTrialBalance mnuRptBalanceOfAccount "
                                  "mnuRptCardexAccount mnuRptDocument"},
    {"mnuReportCard", true, "mnuRptCardDefinition mnuRptCardCardex1 mnuRptCustomerCard1 mnuRepSale1 mnuRepSale2"},
    {"mnuReportWarehouse(0)", true, "mnuRptWarehouse(0-2)"},
    {"mnu8", false, "mnuUser mnuOpenCash mnuParaSetup mnuSetup mnuCalc mnuChangeYear mnuNewYear mnuBackupRestore "
                    "mnuRepair"},
    {"mnu10", false, "mnuCodeStructure mnuRepPara mnuPropertiesCode(1-15)"},
    {"mnu11", false, "mnuOnlineUpdate"},
};

// What one token grants beyond the common part. Rows may overlap, since grants only add up:
// mnuCustomerList comes with token 2, 7 or 9. TokenItems takes the first row that matches, so a
// token needs all its items in one row.
struct TokenRow {
  qint16 token;
  // May name menus as well as items: token 11 enables mnu7 and mnuReportBuy, the menus, along with
  // mnuRepBuy(0) to mnuRepBuy(3).
  const char* items;
};

// Tokens 0, 4 and 8 are derived from the rights-bound items (see TokenItems).
constexpr TokenRow kTokens[] = {
    {1, "mnuGood mnuUnit mnuGoodDefinition mnuGoodSelector mnuGoodUpdate mnuImportExportGood mnuGoodList "
        "mnuProductLabeling mnuPricingList mnuGroupDiscount mnuCodeStructure mnuRepPara mnuPropertiesCode(1-15)"},
    {2, "mnuSales mnuFactorAccount mnuOrders mnuPreFactor mnuPreFactorList mnuRePrn mnuPay mnuPayComplete "
        "mnuCustomerList"},
    {3, "mnuSource mnuBuy mnuBuyReturn"},
    {5, "smnu12 mnuCenterBranchDef mnuCenterFactorSend mnuCenterFactorList mnuCenterSendFile mnuCenterDeleteFactor "
        "mnuCenterSendReport mnuCenterRePrintInter mnuBranchesRecieve mnuBranchesRecieveFile mnuBranchesFactorList "
        "mnuBranchesSetting mnuBranchesRecieveRep"},
    {6, "mnuWarehose(0-28)"},
    {7, "mnuDefinition mnuCostMain mnuNet mnuAccountingMain mnuAccountingGroup mnuAccounting mnuAccountingList "
        "mnuBankBank mnuBankFund mnuFundBank mnuFundFund mnuReceivablesDocBank mnuPayableDocBank mnuSourcePayment1 "
        "mnuSourcePayment2 mnuCustomerList mnuCustomerDefinition mnuAccount mnuSource mnuChequeAndTravelRecept "
        "mnuChequeAndTravel mnuChequeAndTravelAlarm mnuCost mnuCostList"},
    {9, "mnuCustomerList mnuCustomerSelector mnuSMSSender mnuSMSSendBirthday mnuSMSSetting mnuSMSInbox mnuSendMail"},
    {10, "mnu7 mnuReportAccount mnuRepCus(0-8)"},
    {11, "mnu7 mnuReportBuy mnuRepBuy(0-3)"},
    {12, "mnu7 mnuReportGoods mnuRepGood(0-9)"},
    {13, "mnu7 mnuReportSale mnuRepSale(0-5,7-9) mnuRptCashByUser mnuRptCashPara mnuRptProfitByFactor"},
    {14, "mnu8 mnuSetup"},
    {15, "mnuWarehose(13)"},
    {16, "mnuWarehose(1,2)"},
    {17, "mnuWarehose(3,4)"},
    {18, "mnuDefinition mnuGiftCard mnuGiftCardAccount mnuGiftCardItem"},
    {19, "mnuWarehose(5)"},
    {20, "mnuDefinition mnuBanks mnuPaymentType mnuDiscountType mnuAccGroup mnuCustomerDefinition mnuAccount "
         "mnuFriendship mnuShift mnuGiftCard mnuGiftCardAccount mnuGiftCardItem mnuUserGroup mnuCar mnuReturnCause"},
    {21, "mnuWarehose(8)"},
    {22, "mnuWarehose(9)"},
    {23, "mnuRepPara"},
    {33, "mnuWarehose(16)"},
};

// Enabled by SetPermission before the token's own items. Six of these names are rights-bound as
// well (mnuPrint, mnuChangeKeyboard, mnuPrintBarcode, mnuCalc, mnuOpenCash and mnuChangeYear), so
// InitMenu disables them and they stay disabled for a list without a valid token.
constexpr const char* kCommon =
    "mnu1 mnu2 mnu4 mnu5 mnu6 mnu7 mnu8 mnuPrint mnuChangeKeyboard MnuDelUp mnuDelRight mnuCalc mnuOpenCash "
    "mnuChangeYear mnuPrintBarcode mnuWarehouse";
// Of the rights-bound items, those the administrator (8) is not granted by the
// token because the common part enables them, and those the main user (4) lacks.
constexpr const char* kNotByAdministrator = "mnuPrintBarcode mnuOpenCash mnuChangeYear";
// Removed on top of kNotByAdministrator, because token 4 starts from the items of token 8. Another
// token can still add one back: "4;19" enables mnuWarehose(5) through the row of token 19.
constexpr const char* kNotByMainUser =
    "mnuFactorPermission mnuSaleList mnuBranchesPermission mnuUser mnuNewYear mnuRepair mnuWarehose(5)";
// clang-format on

QStringList Expand(const char* list) {
  // Matches a whole word such as "mnuRepSale(0-5,7-9)": the array name, then digits, commas and
  // hyphens in brackets. A word that does not match is taken as a plain item name.
  static const QRegularExpression member(QStringLiteral(R"(^(\w+)\(([\d,\-]+)\)$)"));
  QStringList names;
  const QStringList words = QString::fromLatin1(list).split(QLatin1Char(' '), Qt::SkipEmptyParts);
  for (const QString& word : words) {
    const QRegularExpressionMatch m = member.match(word);
    if (!m.hasMatch()) {
      names.append(word);
      continue;
    }
    const QString array = m.captured(1);
    // Each comma-separated part is a range or a single index. "0-5,7-9" gives nine names and skips
    // 6; in "1,2" a part has no hyphen, so first and last are the same and one name is added.
    for (const QString& range : m.captured(2).split(QLatin1Char(','))) {
      const QStringList ends = range.split(QLatin1Char('-'));
      const int first = ends.first().toInt();
      const int last = ends.last().toInt();
      for (int index = first; index <= last; ++index) names.append(MainMenu::ArrayItemName(array, index));
    }
  }
  return names;
}

// Keeps the order of items. The removed list goes through Expand too, so "mnuWarehose(5)" is
// compared in the same spelling as the members unfolded from "mnuWarehose(0-28)".
QStringList Without(const QStringList& items, const char* removed) {
  const QStringList gone = Expand(removed);
  QStringList kept;
  for (const QString& item : items)
    if (!gone.contains(item)) kept.append(item);
  return kept;
}

// A name for which the window has no button is passed over, so the caller needs no check.
void SetButtonEnabled(frmMain& w, const QString& name, bool enabled) {
  if (QAction* button = w.Button(name)) button->setEnabled(enabled);
}

// Changes the check mark only: setChecked does not emit triggered, so a slot on that signal does
// not run as if the user had clicked.
void SetChecked(frmMain& w, const QString& name, bool checked) {
  if (QAction* item = w.MenuItem(name)) item->setChecked(checked);
}

// cmd1 to cmd5 take the enabled state of their menu items.
void SyncButtons(frmMain& w) {
  // Reads the state the items have now, so it must run after every item change of the same step; a
  // button keeps its old state until then.
  for (const auto& [button, item] : ButtonLinks()) {
    QAction* action = w.MenuItem(item);
    // A button whose menu item is not found is disabled rather than left as it was.
    SetButtonEnabled(w, button, action && action->isEnabled());
  }
}

// Runs one change; a failure skips it and nothing is said.
template <typename Change>
void Quietly(Change change) {
  // Each call guards one change, so a failing one does not keep the following ones from running.
  // Exceptions not derived from std::exception still pass through.
  try {
    change();
  } catch (const std::exception&) {
  }
}

}  // namespace

const QStringList& RightsBoundItems() {
  // Built once, on the first call; the returned reference stays valid for the rest of the program,
  // and later calls cost no parsing.
  static const QStringList items = [] {
    QStringList all;
    for (const RightsRow& row : kRightsBound) all += Expand(row.items);
    return all;
  }();
  return items;
}

const QStringList& ReportItems() {
  static const QStringList items = [] {
    QStringList reports;
    for (const RightsRow& row : kRightsBound)
      if (row.report) reports += Expand(row.items);
    return reports;
  }();
  return items;
}

const QStringList& CommonItems() {
  static const QStringList items = Expand(kCommon);
  return items;
}

const QList<QPair<QString, QString>>& ButtonLinks() {
  static const QList<QPair<QString, QString>> links = {
      {QStringLiteral("cmd1"), QStringLiteral("mnuGood")},         {QStringLiteral("cmd2"), QStringLiteral("mnuBuy")},
      {QStringLiteral("cmd3"), QStringLiteral("mnuSales")},        {QStringLiteral("cmd4"), QStringLiteral("mnuSource")},
      {QStringLiteral("cmd5"), QStringLiteral("mnuCustomerList")},
  };
  return links;
}

QStringList TokenItems(qint16 token) {
  switch (token) {
    // Token 0 follows the report flag in kRightsBound instead of having a row of its own, and adds
    // mnuRepPara, which sits in a row that is not a report row.
    case 0:
      return ReportItems() + QStringList{QStringLiteral("mnuRepPara")};
    // Derived by exclusion, so new rights-bound items reach this token without a change here.
    case 8:
      return Without(RightsBoundItems(), kNotByAdministrator);
    // Recurses one level only, as case 8 does not call back. The result lacks both the
    // administrator's three exclusions and the main user's own.
    case 4:
      return Without(TokenItems(8), kNotByMainUser);
    default:
      break;
  }
  for (const TokenRow& row : kTokens)
    if (row.token == token) return Expand(row.items);
  // An unknown token such as 24 grants nothing itself, yet SetPermission still applies the common
  // part for it.
  return {};
}

void InitMenu(frmMain& w) {
  // Guarded item by item: if one name fails, the others are still disabled. One guard around the
  // loop would leave the rest with the previous user's rights.
  for (const QString& item : RightsBoundItems()) Quietly([&] { w.SetItemEnabled(item, false); });
  Quietly([&] { SyncButtons(w); });
  // Controls whether the menu is shown at all; SetPermission later sets only its enabled state
  // from the same setting.
  Quietly([&] { w.Menu(QStringLiteral("mnu10"))->menuAction()->setVisible(mduPublicMethod::IsMnuParaSetup()); });
  Quietly([&] { SetChecked(w, QStringLiteral("mnuParaSetup"), mduPublicMethod::IsMnuParaSetup()); });
  Quietly([&] { SetChecked(w, QStringLiteral("MnuDelUp"), mduPublicMethod::IsMnuDelUp()); });
  Quietly([&] { SetChecked(w, QStringLiteral("mnuDelRight"), mduPublicMethod::IsMnuDelRight()); });
  // The bars are only enabled or disabled here. They are shown or hidden in SetPermission, so
  // without a valid token their visibility stays as it was.
  Quietly([&] { w.RightBar()->setEnabled(!mduPublicMethod::IsMnuDelRight()); });
  Quietly([&] { w.TopBar()->setEnabled(!mduPublicMethod::IsMnuDelUp()); });
}

void SetPermission(frmMain& w, qint16 token, QWidget* reportForm) {
  try {
    // The common part.
    for (const QString& item : CommonItems()) w.SetItemEnabled(item, true);
    // These settings override the common part but come before the token's items, so a token can
    // override them in turn: within its own call, token 2 leaves mnuPay enabled even when
    // IsPaymentPermission is false.
    w.SetItemEnabled(QStringLiteral("mnuBuyList"), mduPublicMethod::IsBuyListAccess());
    const bool payments = mduPublicMethod::IsPaymentPermission();
    w.SetItemEnabled(QStringLiteral("mnuPayComplete"), payments);
    w.SetItemEnabled(QStringLiteral("mnuPay"), payments);
    SetButtonEnabled(w, QStringLiteral("cmdCashDraw"), mduPublicMethod::IsActiveCashDraw());
    w.SetItemEnabled(QStringLiteral("mnu10"), mduPublicMethod::IsMnuParaSetup());
    SetChecked(w, QStringLiteral("mnuParaSetup"), mduPublicMethod::IsMnuParaSetup());
    SetChecked(w, QStringLiteral("MnuDelUp"), mduPublicMethod::IsMnuDelUp());
    SetChecked(w, QStringLiteral("mnuDelRight"), mduPublicMethod::IsMnuDelRight());
    w.RightBar()->setVisible(!mduPublicMethod::IsMnuDelRight());
    w.TopBar()->setVisible(!mduPublicMethod::IsMnuDelUp());

    // The token's own items.
    for (const QString& item : TokenItems(token)) w.SetItemEnabled(item, true);
    // Tells code outside the menu that token 2 was among those applied.
    if (token == 2) MainModule::gPermissionGroup2 = true;

    // Last, so that cmd1 to cmd5 see the common part, the settings and the token's items together.
    // With token 3, for example, mnuBuy and mnuSource are enabled by now, and cmd2 and cmd4
    // follow.
    SyncButtons(w);
  } catch (const platform::RuntimeError& error) {
    // A failure skips whatever was left of this call, the buttons included, but changes already
    // made stay. Other exception types go on to the caller.
    MessageBox::ReportFormError(error.Err(), reportForm, QStringLiteral("SetPermission"));
  }
}

QList<qint16> ParsePermissionList(const QString& permissionLevel) {
  QList<qint16> tokens;
  for (const QString& element : permissionLevel.split(QLatin1Char(';'))) {
    // Elements are judged one by one, so a bad one does not spoil the list: "2;x;70000;13" gives 2
    // and 13, with x dropped here and 70000 by the catch below. Repeated tokens are kept and
    // merely repeat the same changes.
    if (!Numeric::IsStrictNumber(element)) continue;
    try {
      tokens.append(Numeric::WholeOfText(element));
    } catch (const platform::RuntimeError&) {
      // beyond 16 bits: no token
    }
  }
  return tokens;
}

void ApplyPermissions(frmMain& w, const QString& permissionLevel, QWidget* reportForm) {
  // Must come first: a token's items are only ever enabled, so without this reset the rights of
  // the previous user would remain. For "3;15" the items of token 3 are enabled first and
  // mnuWarehose(13) is added to them.
  InitMenu(w);
  for (const qint16 token : ParsePermissionList(permissionLevel)) SetPermission(w, token, reportForm);
}

}  // namespace Permissions
