#pragma once

// The cash-desk window: one sale or sale-return invoice at a time. The main menu shows
// the shared first instance; cmdNewSaleForm opens further windows beside it. Dialogs
// hand their results back through the opener interfaces and the public members below.
// The lines are numbers in Lines(); the grid Grid1 only shows them.
//
// The implementation is split by concern:
//   frmSale.cpp            the form protocol, load, activation, NewFactor, exit, error report
//   frmSale_layout.cpp     the controls and their layout, the grid header
//   frmSale_keys.cpp       the shortcut keys and the window's key filter
//   frmSale_modes.cpp      sale or return, wholesale, the combo lists
//   frmSale_barcode.cpp    the barcode box, quantity prompts, serials
//   frmSale_pricing.cpp    pricing a found good, its stock
//   frmSale_lines.cpp      the lines grid and the manual line panel
//   frmSale_totals.cpp     totals, discount, side costs, change
//   frmSale_customer.cpp   the customer, the account, loyalty and buy-factor discounts
//   frmSale_cards.cpp      gift and loyalty cards (keyboard, RFID, Mifare)
//   frmSale_car.cpp        the car fields (chassis number)
//   frmSale_payment.cpp    the payment split and the card terminals
//   frmSale_devices.cpp    pole display, customer monitor, cash drawer, card terminal port
//   frmSale_favorites.cpp  the favourite-goods grid
//   frmSale_scale.cpp      scale weights and scale baskets
//   frmSale_gooddef.cpp    defining a new good from the till
//   frmSale_import.cpp     an invoice or pre-invoice taken in as this one's lines
//   frmSale_save.cpp       the save: checks, the invoice gathered, saved and taken back
//   frmSale_print.cpp      the receipt, card and station prints, the SMS
// The save itself (voucher, header, lines, stock, then its numbers read back) is
// sale::SaveInvoice in SaleSave.cpp; the voucher's accounts are sale::BuildVoucher in
// SaleVoucher.cpp; what the till reads from the database is in SaleData.cpp.

#include <QStringList>
#include <QVector>
#include <QWidget>
#include <functional>

#include "core/Openers.h"
#include "core/HeldSaves.h"
#include "core/WindowKeys.h"
#include "platform/ErrObject.h"
#include "sale/SaleCustomer.h"
#include "sale/SaleLines.h"
#include "sale/SaleSave.h"
#include "sale/clsPaymentType.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QTabBar;
class QTimer;

class frmSaleMonitor;
namespace platform {
class Grid;
class SerialPort;
}
namespace sale {
class PecTerminal;
struct BasketItem;
struct VoucherLine;
struct SavedInvoice;
}

class frmSale : public QWidget,
                public Openers::BarcodeOpener,
                public Openers::QuantityOpener,
                public Openers::LineQuantityOpener,
                public Openers::PartyOpener,
                public Openers::GoodModalOpener,
                public Openers::DocumentChoiceOpener,
                public WindowKeys::OwnKeys {
  Q_OBJECT
  // The form protocol: members that dialogs and other windows write.
  Q_PROPERTY(int mode READ mode WRITE setMode)
  Q_PROPERTY(double Qty READ Qty WRITE SetQty)
  Q_PROPERTY(QString Barcode READ Barcode WRITE SetBarcode)
  Q_PROPERTY(double Price READ Price WRITE SetPrice)
  Q_PROPERTY(QString userName READ userName WRITE SetUserName)
  Q_PROPERTY(int UserIDSelect READ UserIDSelect WRITE SetUserIDSelect)
  Q_PROPERTY(double CompanyId READ CompanyIdValue WRITE SetCompanyId)
  Q_PROPERTY(bool SearchCancel READ SearchCancel WRITE SetSearchCancel)
  Q_PROPERTY(int ChangedRowNo READ ChangedRowNo WRITE SetChangedRowNo)
  Q_PROPERTY(double ChangedRowQTY READ ChangedRowQTY WRITE SetChangedRowQTY)
  Q_PROPERTY(double SelectedCode READ SelectedCode WRITE SetSelectedCode)
  Q_PROPERTY(double SelectedType READ SelectedType WRITE SetSelectedType)
  Q_PROPERTY(QString DBName READ DBName WRITE SetDBName)

 public:
  explicit frmSale(QWidget* parent = nullptr);
  ~frmSale() override;

  // The item being entered and the kind of invoice, of this window.
  int mode() const;
  void setMode(int value);
  double Qty() const;
  void SetQty(double quantity) override;
  QString Barcode() const;
  void SetBarcode(const QString& barcode) override;
  double Price() const;
  void SetPrice(double price);
  QString userName() const;
  void SetUserName(const QString& name);
  int UserIDSelect() const;
  void SetUserIDSelect(int id);
  int ChangedRowNo() const;
  void SetChangedRowNo(int rowNo);
  double ChangedRowQTY() const;
  void SetChangedRowQTY(double quantity);
  void SetChangedRow(int rowNo, double quantity) override;

  // Members of this window.
  qint32 CompanyId() const { return companyId_; }
  double CompanyIdValue() const { return companyId_; }
  void SetCompanyId(double id);
  void SetParty(int id, const QString& name, const QString& code) override;
  bool SearchCancel() const { return searchCancel_; }
  void SetSearchCancel(bool cancel) override { searchCancel_ = cancel; }
  double SelectedCode() const { return selectedCode_; }
  void SetSelectedCode(double code) { selectedCode_ = code; }
  double SelectedType() const { return selectedType_; }
  void SetSelectedType(double type) { selectedType_ = type; }
  QString DBName() const { return dbName_; }
  void SetDBName(const QString& name) { dbName_ = name; }

  bool PickerShown() const { return pickerShown_; }
  bool PrintAfterSave() const { return printAfterSave_; }
  int EditRowNo() const { return editRowNo_; }
  QString LastBarcode() const { return lastBarcode_; }
  QString LabelGrams() const { return labelGrams_; }
  double DocCode() const { return docCode_; }
  qint32 CarId() const { return carId_; }
  // The invoice lines as numbers: what the totals and the save read.
  const sale::SaleLines& Lines() const { return lines_; }

  // Lifecycle.
  Q_INVOKABLE void Form_Load();
  Q_INVOKABLE void NewFactor();
  void SetGridHeader();
  void Form_Activate();
  // The exit check: true when the window may close.
  bool ExitCheck();
  Q_INVOKABLE void cmdExit_Click();
  // Opens a further sale window beside this one and returns it.
  frmSale* cmdNewSaleForm_Click();
  void AskPassword();

  // Kind of invoice and lookup lists.
  void rdoType_Click(int index);
  void rdoSalesType_GotFocus(int index);
  bool IsWholesale() const;
  void FillComboUser();
  void FillComboReturn();
  void FillComboPayType();
  void FillComboDiscountType();
  void FillComboOverheadType();
  void FillComboWarehouseSelector();
  void FillComboAccountingGroupDebit(int kind, qint32 party, bool clear);
  void FillComboAccountingGroupCredit(int kind, qint32 party, bool clear);

  // Shortcut keys: the entry controls pass each released key here; the save keys
  // (F6, Ctrl+F6, Ctrl+Enter) act from every control but the customer search box.
  static bool IsFormKey(int keyCode, int shift);  // a key of the shortcut table
  bool HandlesKey(const QKeyEvent& key, const QWidget* focus) const override;
  bool OwnsKey(const QKeyEvent& key) const override;
  void FormKeys(int keyCode, int shift);
  void Form_KeyDown(int keyCode, int shift);

  // Lines grid and manual line panel.
  void AddToList();
  // True when the line, put in line row (0: a new line), leaves a quantity, a line and
  // an invoice total both backends store exactly; else the quantity's or the price's
  // refusal.
  bool LineFits(int row, const sale::SaleLine& line);
  void EditRowRoutine();
  void cmdOk_Click();
  void cmdDel_Click();
  void ChangeLineQuantity();  // Ctrl+Q
  void EscapeLeftPrompt();    // the release of an Escape pressed in one of its prompts
  void btnBarcodeSearch_Click();
  void btnSerial_Click();

  // Pricing.
  void AfterGoodSelect();
  double GetStock(const QString& barcode);

  // Totals.
  Q_INVOKABLE void CalculateSum();
  void CalculateSumWithoutReceivedPrice();
  void DiscountButton_Click();
  void btnProfit_Click();
  qint32 ComputeProfit(const QString& barcode);

  // Barcode box. Called by the box itself on a key press, and by the main window's
  // serial reader with (13, 0) after it wrote the code into txtBarcode.
  Q_INVOKABLE void txtBarcode_KeyDown(int keyCode, int shift);
  void GetBarcode();
  QString GetQty();
  void GetQty2(const QString& quantityText);

  // The pole display (frmSale_devices.cpp).
  Q_INVOKABLE void SetMSCommCustomerDisplay();
  Q_INVOKABLE void SendToDisPlay(const QString& text);

  // The invoice customer (frmSale_customer.cpp). The caller-ID path calls
  // txtAccountSearch_KeyDown with (13, 0) after writing the number into the box.
  Q_INVOKABLE void txtAccountSearch_KeyDown(int keyCode, int shift);
  void txtAccountSearch_LostFocus();
  void SetAccountInfo();
  QString GetAccountCodeByCounter(qint32 counter);
  void cmdCustomerSearch_Click();
  void cmdNewCustomer_Click();
  // The account text of a customer; sets the net purchases and gRemainAccount.
  QString CalculateHesab(qint32 counter);
  void btnCalculateHesab_Click();
  // This window's loyalty rule: the customer group's, else the shop's default.
  void SetBuyFactorByCounter(qint32 counter);
  qint32 BuyFactor() const { return buyFactor_; }
  qint32 AmountRebate() const { return amountRebate_; }
  const sale::LoyaltyCounts& Loyalty() const { return loyalty_; }
  double CustomerNetSales() const { return customerNetSales_; }
  qint16 CustomerDiscountPercent() const { return customerDiscountPercent_; }
  QString CustomerColor() const { return customerColor_; }
  // False when a database error ended it (reported).
  bool CalculateBuyFactorDiscount();
  void btnBuyFactor_Click();

  // The payment split and the terminals (frmSale_payment.cpp).
  void btnPaymentType_Click();
  const std::optional<sale::PaymentCollection>& Payments() const { return payments_; }
  void btnMelatPos_Click();
  void btnSamanPos_Click();
  void btnPasargadPos_Click();
  void btnIranKishPos_Click();
  void btnAsanPardakht_Click();
  void btnSorvik_Click();

  // Gift cards and the card reader (frmSale_cards.cpp).
  void btnGiftCard_Click();
  void btnGiftCardCashier_Click();
  double GetCardSN();
  QString CheckPassword(double cardNo, bool linked);
  // The credit of the card (a percent for a discount card), 0 when refused.
  qint32 RemainGiftCard(double cardNo, bool linked);
  void FillCustomerByGiftCard(double cardNo);
  void FillCustomerByLinkedGiftCard(double cardNo);
  void SetGiftCardMessage(qint32 counter);
  double GiftCardNo() const { return giftCardNo_; }
  double GiftCardCredit() const { return giftCardCredit_; }
  bool GiftCardIsPercent() const { return giftCardPercent_; }

  // Saving (frmSale_save.cpp): the checks, the save in one transaction, the after-save
  // sequence and the message timer.
  Q_INVOKABLE void cmdSave_Click();
  bool SaveRoutine();
  void CheckStock(bool& ok);
  void CheckItemLock(bool& ok);
  double GetItemLock(const QString& barcode);
  void CheckBuySalePrice(bool& ok);
  void UpdatePreFactor();
  void TimerMessage_Timer();
  qint32 PreFactorCode() const { return preFactorCode_; }
  void SetPreFactorCode(qint32 code) { preFactorCode_ = code; }
  void SetSerialsRecorded(bool recorded) { serialsRecorded_ = recorded; }
  void SetGiftApplied(bool applied) { giftApplied_ = applied; }
  void SetGiftCard(double cardNo, double credit, bool percent = false) {
    giftCardNo_ = cardNo;
    giftCardCredit_ = credit;
    giftCardPercent_ = percent;
  }
  // A networked-scale basket of the invoice (slot = scale number 0 to 3).
  void SetScaleBasket(int slot, int scaleNo, int receiptNo);

  // Scale weight service, networked scale baskets and the quick new good
  // (frmSale_scale.cpp, frmSale_gooddef.cpp).
  QString GetScaleWeight();
  void btnGetScaleWeight_Click();
  void btnGoodDefinition_Click();
  void SetGoodModalResult(bool cancelled, double price) override;
  // The taken-basket keys of the scale baskets in this invoice.
  const QStringList& TakenBaskets() const { return takenBaskets_; }

  // Receipts, reports and SMS through DovrinAcc (frmSale_print.cpp).
  void PrintFish();
  void PrintCardReceipt();
  void PrintCashByStation();
  void PrintScaleFish(int receiptNo, int scaleNo);
  void SendFactorSMS();
  void btnCashByStation_Click();

  // Pole display, customer monitor, cash drawer and the Parsian terminal
  // (frmSale_devices.cpp); SetMSCommCustomerDisplay and SendToDisPlay above.
  void btnOpenCash_Click();
  Q_INVOKABLE void btnParsianPos_Click();
  // A complete reply of the terminal, or what came before the line fell quiet.
  void MSCommPec_OnComm(const QByteArray& reply);
  // The customer monitor while it is shown, else nullptr.
  static frmSaleMonitor* SaleMonitor();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // The save keys from a control that does not pass its keys to FormKeys.
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;

 private:
  // frmSale.cpp
  void BuildLayout();
  void AttachFields();
  void ShowPreviousInvoice();
  void ReportError(const platform::RuntimeError& error, const QString& routine);
  // Runs body on the shared connection (MainModule::RunOnConnection), an error reported
  // under routine by ReportError; false when the connection could not be opened or body failed.
  bool OnConnection(const QString& routine, const std::function<void()>& body);
  void ShowItemNotFound();
  // After a button's handler (and any dialog it showed): the focus back in the barcode
  // box, unless the handler sent it to another control on purpose.
  void ReturnFocusAfterClicks();

  // frmSale_modes.cpp
  void ApplyKind(int index);

  // frmSale_lines.cpp
  void RefreshQtyLabel();
  void ResetEntryFields();
  // The item-entry values back to their state between entries (the boxes untouched).
  void ClearEntryValues();
  // Every road out of an entry that adds nothing (a refusal, a code not found, a
  // cancelled prompt) ends here: the entry values and the line being edited dropped,
  // the entry boxes reset, the focus in the barcode box. keepCode: the code stays in
  // the box, selected, so that the next scan replaces it.
  void EndEntry(bool keepCode);
  void txtQTY_Validate();
  void ShowLine(int lineNo);
  void ShowLineQuantity(int lineNo);
  void Grid1_AfterEdit(int row, int col);

  // frmSale_barcode.cpp
  void HandleBarcodeText();
  bool AddFoundGood(bool askQty);
  bool DefineNewGood(const QString& barcode);
  bool ReadRFIDCard(double cardNo);
  bool ReadKeyboardCard(double cardNo);
  bool CardPasswordAccepted(double cardNo);
  bool FillFactorDetailMizan(const QString& text);
  bool FillFactorDetailTakin(const QString& text);
  bool FillFactorTotalSale(const QString& text);

  // frmSale_scale.cpp, frmSale_gooddef.cpp
  void BuildScaleAndGoodButtons();
  // A weight (kilograms) from the scale that a line may take; else says so, naming what
  // the scale gave (shown).
  bool ScaleWeightAccepted(double weight, const QString& shown);
  bool BasketRefused(const QString& takenKey);
  void AddBasketLines(const QVector<sale::BasketItem>& items);
  void FinishBasket();

  // frmSale_customer.cpp
  void DropCustomer();
  bool RequireCustomer();
  bool GiftDiscountAllowed();

  // frmSale_payment.cpp
  void SendToTerminal(qint32 posId, const QString& routine);
  bool SplitCoversTotal();

  // frmSale_cards.cpp
  void ShowCardMessage(double charged, double used, double usable, double cardNo, const QString& expiry,
                       int delivered, const QString& deliveryLines);

  // frmSale_save.cpp
  bool SaveChecks();
  bool FailLine(int row, int col, const QString& message);
  void BuildVoucher(QVector<sale::VoucherLine>& lines);
  void CopyCardUseToCentre(const sale::SavedInvoice& saved, double cardBox);
  // After the commit: the window takes the saved invoice's code and number.
  void TakeSavedInvoice(const sale::SavedInvoice& saved, qint64 shownDocNo, double cardBox);
  void AfterSave();
  void ClearSaleMonitor(bool showInvoice);

  // frmSale_totals.cpp
  void ConnectTotals();
  void txtDiscount_Change();
  void txtDiscount_Validate();
  void txtDiscountPercent_Change();
  void txtOther_Change();
  void txtSarbarPercent_Enter();
  void txtReceivedPrice_Enter();
  void txtSum_Change();
  void SumLines(double& linesTotal, double& taxTotal) const;
  void WriteTotals(double linesTotal, double taxTotal);

  // frmSale_devices.cpp
  void BuildDevices();
  void ShowSaleMonitor();
  void RefreshSaleMonitor();
  void CloseDevices();
  void MSCommPec_TimedOut();
  // A child of the main window this one lives in (or of the program's main window).
  static QObject* MainWindowChild(const QWidget* from, const QString& name);

 public:
  // Controls (objectName = member name).
  QLineEdit* txtBarcode = nullptr;
  QLineEdit* txtName = nullptr;
  QLineEdit* txtQTY = nullptr;
  QLineEdit* txtFEE = nullptr;
  QLineEdit* txtPRICE = nullptr;
  QLineEdit* txtSTOCK = nullptr;
  QLabel* lblStock = nullptr;
  QPushButton* cmdOk = nullptr;
  QPushButton* cmdDel = nullptr;
  QLabel* lblQty = nullptr;
  QLabel* lblQtyCaption = nullptr;
  QFrame* frmAddToGrid = nullptr;
  platform::Grid* Grid1 = nullptr;

  QLineEdit* txtNo = nullptr;
  QLineEdit* txtDate = nullptr;
  QLineEdit* txtNote = nullptr;
  QLineEdit* txtBase = nullptr;
  QGroupBox* frmSaleOrReturn = nullptr;
  QRadioButton* rdoType[2] = {nullptr, nullptr};
  QLabel* lblReturn = nullptr;
  QGroupBox* frmSalesType = nullptr;
  QRadioButton* rdoSalesType[2] = {nullptr, nullptr};

  QLabel* lblUser = nullptr;
  QComboBox* cmbUser = nullptr;
  QComboBox* cmbReturnCause = nullptr;
  QComboBox* cmbPayType = nullptr;
  QComboBox* cmbDiscountType = nullptr;
  QComboBox* cmbOverhead = nullptr;
  QComboBox* cmbWarehouseSelector = nullptr;
  QComboBox* cmbAccountingGroupDebit = nullptr;
  QComboBox* cmbAccountingGroupCredit = nullptr;

  QLineEdit* txtSum = nullptr;
  QLineEdit* txtDiscount = nullptr;
  QLineEdit* txtDiscountPercent = nullptr;
  QLineEdit* txtOther = nullptr;
  QLineEdit* txtSarbarPercent = nullptr;
  QLineEdit* txtTaxValue = nullptr;
  QLineEdit* txtSumReceived = nullptr;
  QLabel* lblSumReceived = nullptr;
  QLineEdit* txtReceivedPrice = nullptr;
  QLineEdit* txtReturn = nullptr;
  QLabel* lblReturnCalculator = nullptr;
  QLineEdit* txtAccount = nullptr;
  QLabel* lblProfit = nullptr;
  QPushButton* btnProfit = nullptr;
  QPushButton* DiscountButton = nullptr;

  QLineEdit* txtCustomerName = nullptr;
  QLineEdit* txtAccountSearch = nullptr;
  QPushButton* btnCustomerDetail = nullptr;
  QLabel* lblCustomerGroup = nullptr;
  QLabel* lblCredit = nullptr;

  QPushButton* cmdSave = nullptr;
  QPushButton* cmdExit = nullptr;
  QPushButton* cmdNewSaleForm = nullptr;
  QPushButton* btnBarcodeSearch = nullptr;
  QPushButton* btnSerial = nullptr;
  QPushButton* cmdCustomerSearch = nullptr;
  QPushButton* cmdNewCustomer = nullptr;
  QPushButton* btnCalculateHesab = nullptr;
  QPushButton* btnGiftCardCashier = nullptr;
  QPushButton* btnBuyFactor = nullptr;
  QPushButton* btnImportData = nullptr;
  QPushButton* btnOpenCash = nullptr;
  QPushButton* btnCashByStation = nullptr;
  QPushButton* btnGoodDefinition = nullptr;
  QPushButton* btnParsianPos = nullptr;
  QPushButton* btnSamanPos = nullptr;
  QPushButton* btnMelatPos = nullptr;
  QPushButton* btnPasargadPos = nullptr;
  QPushButton* btnIranKishPos = nullptr;
  QPushButton* btnAsanPardakht = nullptr;
  QPushButton* btnSorvik = nullptr;
  QPushButton* btnPaymentType = nullptr;
  QPushButton* btnGiftCard = nullptr;
  QPushButton* btnGetScaleWeight = nullptr;

  QFrame* frmDetail = nullptr;
  QFrame* frmPrint = nullptr;
  QCheckBox* chkGiftPrint = nullptr;
  QCheckBox* chkPrint = nullptr;
  QCheckBox* chkA4Prn = nullptr;
  QFrame* frmCarSystem = nullptr;
  QLineEdit* txtChassisNo = nullptr;
  QLineEdit* txtKilometerEntry = nullptr;
  QLineEdit* txtTransporter = nullptr;

  QLabel* lblPrevFactor = nullptr;
  QLabel* lblPrevPrice = nullptr;
  QLabel* lblDailyPrice = nullptr;
  QLabel* lblDailyReceivedPrice = nullptr;

 private:
  QScrollArea* saleScroll_ = nullptr;  // the whole content: it scrolls on small screens
  bool loaded_ = false;
  bool exitPassed_ = false;    // the exit check passed: the close goes through unasked
  bool fillingGrid_ = false;   // the grid is written by code: no line is copied to the fields
  QWidget* focusAtPress_ = nullptr;  // the focus when a button was pressed
  WindowKeys::PressedHere pressedHere_;  // keys pressed in the entry controls, not yet released
  int totalsDepth_ = 0;        // nesting of the totals' change handlers

  qint32 companyId_ = 0;
  double selectedCode_ = 0;
  double selectedType_ = 0;
  QString dbName_;
  bool searchCancel_ = false;
  bool pickerShown_ = false;
  bool printAfterSave_ = true;
  bool checkLoyaltyGift_ = true;
  bool giftApplied_ = false;
  bool serialsRecorded_ = false;  // serial numbers were recorded in this window; never cleared
  double giftCardCredit_ = 0;
  qint32 preFactorCode_ = 0;
  double docCode_ = 0;
  int editRowNo_ = 0;
  QString lastBarcode_;
  QString labelGrams_;
  int newLineNo_ = 0;
  QString customerCode_;
  QString customerName_;
  QString customerTel_;
  QString customerMobile_;
  QString customerAddress_;
  double giftCardNo_ = 0;
  bool giftCardPercent_ = false;  // the card read is a discount card: its credit is a percent
  int giftCardCount_ = 0;
  double giftCardTotal_ = 0;
  QString customerColor_;
  qint16 customerDiscountPercent_ = 0;
  double customerNetSales_ = 0;
  qint32 buyFactor_ = 0;      // this window's loyalty rule
  qint32 amountRebate_ = 0;
  sale::LoyaltyCounts loyalty_;
  std::optional<sale::PaymentCollection> payments_;  // the split held for the invoice
  // The key of the invoice's save; held while a save's COMMIT broke with the server out
  // of reach, so the next save first looks whether it was stored. The station keeps the
  // question beyond the invoice and the window.
  HeldSaves::Keeper saveKey_{QStringLiteral("frmSale")};
  double loyaltyPurchaseTotal_ = 0;
  double voucherAmount_ = 0;
  bool goodAskQty_ = false;    // AQIS of the good being entered
  bool changedRowSet_ = false; // frmChangeQty confirmed during this Ctrl+Q
  int kind_ = 0;               // 0 sale, 1 sale return
  qint16 mode_ = 2;            // TransType of the invoice: 2 sale, 3 sale return
  qint32 carId_ = 0;           // Car.Id of the vehicle of the invoice, 0 = none
  sale::SaleLines lines_;

  // The item being entered: set by the barcode box, the dialogs and pricing, written
  // into lines_ by AddToList, then cleared.
  QString entryBarcode_;
  double entryQty_ = 0;
  double entryPrice_ = 0;      // extra price picked in frmSelectPrice, 0 = none
  double entryUnitPrice_ = 0;  // unit price settled by pricing
  qint16 entryTax_ = 0;        // tax percent of the good
  qint16 entryGType_ = 1;      // GType of the good; 1 between entries
  bool entryWeighed_ = false;  // entryQty_ is a scale basket's weight
  QString entryUserName_;      // salesperson picked for the good
  qint16 entryUserId_ = 0;
  qint16 changedRowNo_ = 0;    // line number returned by frmChangeQty
  double changedRowQty_ = 0;   // and its new quantity
  struct ScaleBasket {
    bool held = false;
    int scaleNo = 0;
    int receiptNo = 0;
  };
  ScaleBasket scaleBaskets_[4];
  // Scale baskets and the quick new good.
  QStringList takenBaskets_;      // baskets of this invoice, recorded as taken by its save
  bool goodModalCancelled_ = true;
  bool goodModalPriceSet_ = false;
  double goodModalPrice_ = 0;

 public:
  QTimer* TimerMessage = nullptr;
  platform::SerialPort* MSCommCustomerDisplay = nullptr;  // model 3 of the pole display
  sale::PecTerminal* MSCommPec = nullptr;

 private:
  double pecAmount_ = 0;  // the request waiting for the terminal's reply
  QString pecDocNo_;

  // ---- Vehicle service fields (frmSale_car.cpp)
 public:
  QPushButton* btnNewChassis = nullptr;
  // Sets CarId() from the Car row of the chassis (0 when there is none) and the owner's
  // Types.Counter (0 when NULL); true when found. A failed connection leaves CarId().
  bool ValidateChassisNo(const QString& chassisNo, qint32& ownerCounter);
  void txtChassisNo_KeyDown(int keyCode, int shift);
  void btnNewChassis_Click();

 private:
  void ConnectCarFields();
  // ---- Importing lines (frmSale_import.cpp) and the favourite goods (frmSale_favorites.cpp).
 public:
  void SetDocumentChoice(double selectedType, double selectedCode, const QString& dbName) override;
  void btnImportData_Click();
  // Appends the lines of the document of the kind (1 to 12) with the number.
  void FillFactor(double number, double kind);
  // The favourites of the tab (1 to 5), sorted by the column saved in the settings.
  void FilldgGoods(int tab);
  void FilldgGoodsWithPicture(int tab);
  void SetdgColor();
  void TabGoods_Click();
  void dgGoods_Click();
  void dgGoods_DblClick();
  void dgGoods_KeyDown(int keyCode, int shift);
  void dgGoods_AfterSort(int col);

  QFrame* frmFavorite = nullptr;
  QTabBar* TabGoods = nullptr;
  platform::Grid* dgGoods = nullptr;

 private:
  QFrame* BuildFavorites();
};
