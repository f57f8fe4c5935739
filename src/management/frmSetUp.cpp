/*
 * Builds a modal settings dialog: a bar of coloured buttons, a stack with one page per button, and
 * save and cancel buttons that stay outside the scrolled area. The page table fixes the order
 * shared by the buttons, the stack and pages_. Small factory methods create each control under an
 * object name and most record its caption in captions_; other code then finds controls by that
 * name through Control. A page's frames must stay children of the dialog until such lookups are
 * done. Each non-spontaneous show returns to the first page and calls framesSetup.
 */
#include "management/SetUpForms.h"
#include "management/frmSetUp.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "core/KeyFilter.h"
#include "core/MessageBox.h"
#include "core/WindowRegistry.h"
#include "core/SharedState.h"
#include "core/TextRoutines.h"
#include "core/mduShellCommand.h"
#include "platform/ErrObject.h"
#include "platform/Grid.h"
#include "platform/WindowFit.h"

namespace {

// One row per page. The position of a row is the page number used by ShowPage, the stack and
// BuildPages. Names are plain ASCII and captions UTF-8, which is why they are converted by
// different QString functions; r, g and b are colour parts from 0 to 255.
struct PageInfo {
  const char* button;
  const char* caption;
  const char* frame;
  int r, g, b;
};

// The page buttons in their order, with the page frame each shows and its accent colour.
constexpr PageInfo kPageInfo[frmSetUp::kPages] = {
    {"cmdOne", "مشخصات شركت", "Fra1", 41, 128, 185},
    {"cmdTwo", "مشتريان", "Fra2", 142, 68, 173},
    {"cmdThree", "نمايشگر مشتري", "Fra3", 243, 156, 18},
    {"cmdFour", "فاکتور فروش", "Fra4", 211, 84, 0},
    {"cmdFive", "پيامک", "Fra5", 192, 57, 43},
    {"btnPortSetting", "تنظيمات پورت سريال", "frmPortSettings", 189, 195, 199},
    {"cmdSix", "ساير تنظيمات", "Fra6", 127, 140, 141},
};

// Written as "Name|patterns", with the patterns repeated inside the parentheses of the name. That
// repetition matters: ChooseFile hands Qt just the part before the bar, and Qt reads the patterns
// from the parentheses.
const QString kPictureFilter =
    QStringLiteral("All (*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf)|*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf");

// Holds the one chooser shared by all instances of the dialog. As a function-local static it is
// created on first use, so it does not depend on the order in which other statics are initialised.
frmSetUp::FileChooser& Chooser() {
  static frmSetUp::FileChooser chooser;
  return chooser;
}

// Asks for one file, through the installed chooser if there is one, otherwise through Qt's own
// dialog. An installed chooser gets the filter unchanged, bar included. Callers take an empty
// result as "cancelled" and change nothing.
QString ChooseFile(QWidget* parent, const QString& filter) {
  if (Chooser()) return Chooser()(parent, filter);
  // The common dialog's filter "Name|patterns" as Qt writes it.
  const QString qtFilter = filter.section(u'|', 0, 0);
  // Returns a null string when the user cancels, which the callers' isEmpty() test catches.
  return QFileDialog::getOpenFileName(parent, QString(), QString(), qtFilter);
}

// Made a child of the dialog at once, so its controls are found by name while the
// pages are built.
QGroupBox* Frame(QWidget* dialog, const char* name, const QString& caption) {
  auto* box = new QGroupBox(caption, dialog);
  box->setObjectName(QString::fromLatin1(name));
  return box;
}

// A page frame: a titled box whose layout the caller fills.
QWidget* NewPage(const char* name) {
  // The page has no parent yet; stack_->addWidget in BuildPages gives it one. Until then, whatever
  // is moved into the page's layout is outside the dialog's widget tree and cannot be reached by a
  // search from the dialog.
  auto* page = new QWidget;
  page->setObjectName(QString::fromLatin1(name));
  return page;
}

// The label is created without a parent and gets one when a layout that belongs to a widget takes
// it in, so every label made here has to be added to a layout.
QLabel* Label(const QString& caption, QWidget* buddy) {
  auto* label = new QLabel(caption);
  label->setBuddy(buddy);
  return label;
}

}  // namespace

// Replaces the chooser for dialogs already open as well as later ones, since all of them read the
// same static object.
void frmSetUp::SetFileChooser(FileChooser chooser) { Chooser() = std::move(chooser); }

// The order matters: the page buttons and stack_ come first, because BuildPages fills the stack
// and ShowPage touches both. ConnectFieldRules is called once all pages exist, and ShowPage(0)
// last, when every button can be restyled.
frmSetUp::frmSetUp(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmSetUp"));
  setWindowTitle(QStringLiteral("تنظيمات"));
  setLayoutDirection(Qt::RightToLeft);
  setModal(true);

  // The bar of page buttons.
  auto* bar = new QFrame(this);
  bar->setObjectName(QStringLiteral("Frame1"));
  auto* barLayout = new QVBoxLayout(bar);
  lblTitle_ = new QLabel(QStringLiteral("تنظيمات"), bar);
  lblTitle_->setObjectName(QStringLiteral("lblTitle"));
  lblTitle_->setAlignment(Qt::AlignCenter);
  QFont titleFont = lblTitle_->font();
  titleFont.setPointSizeF(15.75);
  lblTitle_->setFont(titleFont);
  // A label paints its own background colour only with this switched on; showEvent later sets that
  // colour through the palette.
  lblTitle_->setAutoFillBackground(true);
  // A twip is 1/1440 inch, so 855 twips are about 0.59 inch, or 57 pixels at 96 dpi.
  lblTitle_->setMinimumHeight(platform::TwipsToPixels(855));
  barLayout->addWidget(lblTitle_);
  for (int i = 0; i < kPages; ++i) {
    auto* button = new QPushButton(QString::fromUtf8(kPageInfo[i].caption), bar);
    button->setObjectName(QString::fromLatin1(kPageInfo[i].button));
    // Push buttons in a QDialog are auto-default unless told otherwise, so pressing Enter in a
    // text box could trigger one. Button() switches it off for the same reason.
    button->setAutoDefault(false);
    button->setMinimumHeight(platform::TwipsToPixels(1020) / 2);
    const QColor accent(kPageInfo[i].r, kPageInfo[i].g, kPageInfo[i].b);
    // One arg() call fills both %1 marks. For the first page the colour 41, 128, 185 becomes
    // #2980b9 for background and border alike, so the border shows up only when hover or focus
    // turns it black.
    button->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: white; border: 1px solid %1; }"
                                         "QPushButton:hover, QPushButton:focus { border: 1px solid black; }")
                              .arg(accent.name()));
    pageButtons_[i] = button;
    barLayout->addWidget(button);
    // i is captured by value, so each button keeps its own page number after the loop has moved
    // on.
    connect(button, &QPushButton::clicked, this, [this, i] { ShowPage(i); });
  }
  barLayout->addStretch();

  stack_ = new QStackedWidget(this);
  // Needs stack_ to exist already, because each finished page is added to it.
  BuildPages();

  auto* line = new QFrame(this);
  line->setFrameShape(QFrame::HLine);
  line->setStyleSheet(QStringLiteral("color: rgb(224, 224, 224);"));
  cmdSave = Button("cmdSave", QStringLiteral("تاييد"));
  cmdCancel = Button("cmdCancel", QStringLiteral("خروج"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmdSave);
  buttons->addWidget(cmdCancel);

  // Only the pages scroll, where the screen is too small for them: the page buttons and
  // the dialog's own buttons stay in view.
  auto* pages = new QWidget(this);
  pages->setObjectName(QStringLiteral("pages"));
  auto* pagesLayout = new QVBoxLayout(pages);
  pagesLayout->setContentsMargins(0, 0, 0, 0);
  pagesLayout->addWidget(stack_);
  platform::ScrollContent(pages);
  auto* pageArea = new QVBoxLayout;
  pageArea->addWidget(pages, 1);
  pageArea->addWidget(line);
  pageArea->addLayout(buttons);
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(bar);
  layout->addLayout(pageArea, 1);

  ConnectFieldRules();
  connect(cmdSave, &QPushButton::clicked, this, &frmSetUp::cmdSave_Click);
  connect(cmdCancel, &QPushButton::clicked, this, &frmSetUp::cmdCancel_Click);
  platform::KeepInsideScreen(this);
  ShowPage(0);
}

// Creates the box as a child of the dialog, so it has an owner before any layout takes it over.
// The object name is both the key in captions_ and the name used for lookups, so it must be unique
// in the dialog.
QCheckBox* frmSetUp::Check(const char* name, const QString& caption) {
  auto* box = new QCheckBox(caption, this);
  box->setObjectName(QString::fromLatin1(name));
  captions_.insert(box->objectName(), caption);
  return box;
}

// Radio buttons that share a parent exclude one another. The final parent is the frame whose
// layout receives the button, so putting two sets in one frame would merge them unless they are
// split by button groups.
QRadioButton* frmSetUp::Option(const char* name, const QString& caption) {
  auto* option = new QRadioButton(caption, this);
  option->setObjectName(QString::fromLatin1(name));
  captions_.insert(option->objectName(), caption);
  return option;
}

// A maxLength of zero or less leaves QLineEdit's own limit of 32767 characters. The caption
// becomes the tooltip as well as the entry in captions_; a visible label has to be added
// separately.
QLineEdit* frmSetUp::Text(const char* name, const QString& caption, int maxLength) {
  auto* box = new QLineEdit(this);
  box->setObjectName(QString::fromLatin1(name));
  if (maxLength > 0) box->setMaxLength(maxLength);
  box->setToolTip(caption);
  captions_.insert(box->objectName(), caption);
  return box;
}

// The combo is created empty, with the caption as its tooltip. BuildPortsPage replaces that
// tooltip for some of its combos, while captions_ keeps the original text.
QComboBox* frmSetUp::PortCombo(const char* name, const QString& caption) {
  auto* combo = new QComboBox(this);
  combo->setObjectName(QString::fromLatin1(name));
  combo->setToolTip(caption);
  captions_.insert(combo->objectName(), caption);
  return combo;
}

// Unlike the field factories, this one records nothing in captions_.
QPushButton* frmSetUp::Button(const char* name, const QString& caption) {
  auto* button = new QPushButton(caption, this);
  button->setObjectName(QString::fromLatin1(name));
  button->setAutoDefault(false);
  return button;
}

// The index of each builder must match its row in kPageInfo; BuildPortsPage, for example, is 5
// because the serial port button is the sixth row. Exchanging two lines here would make two
// buttons open each other's page.
void frmSetUp::BuildPages() {
  pages_[0] = BuildIdentityPage();
  pages_[1] = BuildCustomersPage();
  pages_[2] = BuildDisplayPage();
  pages_[3] = BuildSalePage();
  pages_[4] = BuildSmsPage();
  pages_[5] = BuildPortsPage();
  pages_[6] = BuildOtherPage();
  for (int i = 0; i < kPages; ++i) {
    // The name is taken from the table here, after the builder has set its own, so the table has
    // the final say.
    pages_[i]->setObjectName(QString::fromLatin1(kPageInfo[i].frame));
    // The stack starts empty and pages are added in order, so stack index and page number are
    // equal, which ShowPage relies on. The stack also becomes the page's owner.
    stack_->addWidget(pages_[i]);
  }
}

QWidget* frmSetUp::BuildIdentityPage() {
  QWidget* page = NewPage("Fra1");
  auto* grid = new QGridLayout(page);
  int row = 0;
  // Adds a label and a box on one row and then moves row on, which the second addWidget does after
  // the label has used it. The box spans columns 1 and 2 because the rows below need column 2 for
  // their "..." buttons. Four calls fill rows 0 to 3.
  const auto addText = [&](const char* name, const QString& label) {
    QLineEdit* box = Text(name, label);
    grid->addWidget(Label(label, box), row, 0);
    grid->addWidget(box, row++, 1, 1, 2);
    return box;
  };
  addText("txtCompany", QStringLiteral(": نام فروشگاه"));
  addText("txtPhone", QStringLiteral(": تلفن"));
  addText("txtAddress", QStringLiteral(": آدرس"));
  addText("txtRegCompany", QStringLiteral(": ثبت شده به نام"));
  QLineEdit* background = Text("txtBackGround", QStringLiteral("زمينه صفحه نمايش :"));
  QPushButton* cmdBackground = Button("cmdBackground", QStringLiteral("..."));
  cmdBackground->setToolTip(QStringLiteral("زمينه صفحه نمايش :"));
  grid->addWidget(Label(QStringLiteral("زمينه صفحه نمايش :"), background), row, 0);
  grid->addWidget(background, row, 1);
  grid->addWidget(cmdBackground, row++, 2);
  Picture1 = new QLabel(this);
  Picture1->setObjectName(QStringLiteral("Picture1"));
  Picture1->setFixedSize(160, 120);
  Picture1->setFrameShape(QFrame::Box);
  // The logo is stretched to the fixed 160 by 120 area whatever its own size, so its proportions
  // are not kept.
  Picture1->setScaledContents(true);
  Picture1->setToolTip(QStringLiteral(": نماد فروشگاه"));
  QPushButton* cmdImage = Button("cmdImage", QStringLiteral("..."));
  cmdImage->setToolTip(QStringLiteral(": نماد فروشگاه"));
  grid->addWidget(new QLabel(QStringLiteral(": نماد فروشگاه")), row, 0);
  grid->addWidget(Picture1, row, 1, Qt::AlignLeading);
  grid->addWidget(cmdImage, row++, 2, Qt::AlignTop);
  grid->addWidget(Check("chkBackgroundChange", QStringLiteral("تعويض خودکار عکس پس زمينه سيستم")), row++, 0, 1, 3);
  // row now points past the last control, so this empty row takes the spare height and the fields
  // stay together at the top.
  grid->setRowStretch(row, 1);
  grid->setColumnStretch(1, 1);
  connect(cmdBackground, &QPushButton::clicked, this, &frmSetUp::cmdBackground_Click);
  connect(cmdImage, &QPushButton::clicked, this, &frmSetUp::cmdImage_Click);
  return page;
}

QWidget* frmSetUp::BuildCustomersPage() {
  QWidget* page = NewPage("Fra2");
  auto* layout = new QGridLayout(page);

  QGroupBox* print = Frame(this, "CustomerFram1", QStringLiteral("تنظيمات چاپ"));
  auto* printLayout = new QGridLayout(print);
  QLineEdit* note = Text("txtNote", QStringLiteral("متن زير فيش مشتري"));
  printLayout->addWidget(Label(QStringLiteral("متن زير فيش مشتري (پيام تبليغاتي)"), note), 0, 0);
  printLayout->addWidget(note, 0, 1);
  // One character and a numeric filter limit the number of slips to a single digit, 0 to 9.
  QLineEdit* fishNo = Text("txtFishNo", QStringLiteral("تعداد فيش صادره از پرينتر پيش فرض"), 1);
  KeyFilter::Attach(fishNo, FieldKind::Numeric, FieldOption::SelectAllOnFocus);
  printLayout->addWidget(Label(QStringLiteral("تعداد فيش صادره از پرينتر پيش فرض"), fishNo), 1, 0);
  printLayout->addWidget(fishNo, 1, 1);
  // The count, kind and rial frames exist to keep their radio buttons apart: each set has its own
  // parent, so choosing a printer count does not clear the slip type.
  QGroupBox* count = Frame(this, "frmQtyFactor", QString());
  auto* countLayout = new QVBoxLayout(count);
  // The number in parentheses is simply part of the object name. A lookup has to use the whole
  // text, "rdoFishCount(0)", to find the button.
  countLayout->addWidget(Option("rdoFishCount(0)", QStringLiteral("فاکتور از يک پرينتر")));
  countLayout->addWidget(Option("rdoFishCount(1)", QStringLiteral("فاکتور از دو پرينتر")));
  countLayout->addWidget(Option("rdoFishCount(2)", QStringLiteral("فاکتور از سه پرينتر")));
  printLayout->addWidget(count, 2, 0);
  QGroupBox* kind = Frame(this, "frmFactorFish", QString());
  auto* kindLayout = new QVBoxLayout(kind);
  kindLayout->addWidget(Option("rdoFishType(0)", QStringLiteral("فاكتور از طريق فيش پرينتر صادر گردد .")));
  kindLayout->addWidget(Option("rdoFishType(1)", QStringLiteral("فاكتور به فرمت خاص مجموعه صادر گردد .")));
  printLayout->addWidget(kind, 2, 1);
  QGroupBox* rial = Frame(this, "framRialToman", QStringLiteral("چاپ مبلغ به حروف"));
  auto* rialLayout = new QHBoxLayout(rial);
  rialLayout->addWidget(Option("optRialToman(0)", QStringLiteral("ريالي")));
  rialLayout->addWidget(Option("optRialToman(1)", QStringLiteral("تومان")));
  printLayout->addWidget(rial, 3, 0);
  auto* search = new QVBoxLayout;
  search->addWidget(Check("chkSearchCustomer", QStringLiteral("جستجوي مشتريان")));
  search->addWidget(Check("chkSearchSupplier", QStringLiteral("جستوي منابع خريد")));
  printLayout->addLayout(search, 3, 1);
  layout->addWidget(print, 0, 0, 1, 2);

  QGroupBox* members = Frame(this, "Frame11", QStringLiteral("تنظيمات مشترکين"));
  auto* membersLayout = new QVBoxLayout(members);
  membersLayout->addWidget(Check("chkMandatoryAccGrouping", QStringLiteral("اجباري بودن انتخاب گروه بندي در ثبت مشترک")));
  membersLayout->addWidget(Check("chkMandatoryFriendship", QStringLiteral("اجباري بودن انتخاب نحوه آشنايي در ثبت مشترک")));
  membersLayout->addWidget(Check("chkCanEditUser", QStringLiteral("اين سيستم قادر به ويرايش اطلاعات مشترکين باشد")));
  layout->addWidget(members, 1, 0);

  QGroupBox* gift = Frame(this, "frmCustomer", QStringLiteral("تنظيمات هديه خريد به ازاي خريد مشترک"));
  auto* giftLayout = new QGridLayout(gift);
  QLineEdit* buyFactor = Text("txtBuyFactor", QStringLiteral("ضريب خريد :"));
  QLineEdit* rebate = Text("txtAmountRebate", QStringLiteral("مبلغ هديه :"));
  giftLayout->addWidget(Label(QStringLiteral("ضريب خريد :"), buyFactor), 0, 0);
  giftLayout->addWidget(buyFactor, 0, 1);
  giftLayout->addWidget(Label(QStringLiteral("مبلغ هديه :"), rebate), 1, 0);
  giftLayout->addWidget(rebate, 1, 1);
  layout->addWidget(gift, 1, 1);

  QGroupBox* pattern = Frame(this, "gpCustomerCodePattern", QStringLiteral("الگوي طراحي کد مشتري"));
  auto* patternLayout = new QHBoxLayout(pattern);
  QLineEdit* code = Text("txtCustomerCodePattern", QStringLiteral("الگوي طراحي کد مشتري"));
  patternLayout->addWidget(code);
  patternLayout->addWidget(Label(QStringLiteral("مثال : ##-#-#####"), code));
  layout->addWidget(pattern, 2, 0);

  QGroupBox* mandatory = Frame(this, "frmSaleFactor", QStringLiteral("اجباري بودن انتخاب مشتري در فاکتور فروش"));
  auto* mandatoryLayout = new QHBoxLayout(mandatory);
  QLineEdit* price = Text("txtFactorSalePrice", QStringLiteral("مبلغ فاکتور فروش :"));
  mandatoryLayout->addWidget(Label(QStringLiteral("مبلغ فاکتور فروش :"), price));
  mandatoryLayout->addWidget(price);
  layout->addWidget(mandatory, 2, 1);
  layout->setRowStretch(3, 1);

  // The three amounts get the same numeric filter, with thousands grouping asked for while typing.
  // Code that reads a number from these boxes should therefore expect group separators in the
  // text.
  for (QLineEdit* amount : {buyFactor, rebate, price})
    KeyFilter::Attach(amount, FieldKind::Numeric, FieldOption::SelectAllOnFocus | FieldOption::ThousandsWhileTyping);
  return page;
}

QWidget* frmSetUp::BuildDisplayPage() {
  QWidget* page = NewPage("Fra3");
  auto* grid = new QGridLayout(page);
  grid->addWidget(Check("chkActivePoolDisplay", QStringLiteral("فعال كردن نمايشگر")), 0, 0, 1, 2);
  // The display text is limited to 20 characters by the box itself.
  QLineEdit* display = Text("txtDisplay", QStringLiteral("متن نمايشگر  :"), 20);
  grid->addWidget(Label(QStringLiteral("متن نمايشگر  :"), display), 1, 0);
  grid->addWidget(display, 1, 1);
  // The preview label starts empty and is not kept in a member, so its object name is the way to
  // reach it. The sample label below it has fixed text.
  auto* preview = new QLabel(this);
  preview->setObjectName(QStringLiteral("lblPrev"));
  preview->setStyleSheet(QStringLiteral("background: black; color: #00ff00; padding: 4px;"));
  preview->setToolTip(QStringLiteral("پيش نمايش :"));
  auto* sample = new QLabel(QStringLiteral("Price : 35,000"), this);
  sample->setObjectName(QStringLiteral("Label12"));
  sample->setStyleSheet(QStringLiteral("background: black; color: #00ff00; padding: 4px;"));
  grid->addWidget(new QLabel(QStringLiteral("پيش نمايش :")), 2, 0);
  grid->addWidget(preview, 2, 1);
  grid->addWidget(sample, 3, 1);
  QGroupBox* model = Frame(this, "Frame9", QStringLiteral("مدل نمايشگر"));
  // The three display models share this frame as parent, so choosing one clears the other two.
  auto* modelLayout = new QVBoxLayout(model);
  modelLayout->addWidget(Option("opt1LinePoleDisplay", QStringLiteral("نمايشگر تک رديفه")));
  modelLayout->addWidget(Option("opt2LinePoleDisplay", QStringLiteral("نمايشگر دو رديفه")));
  modelLayout->addWidget(Option("opt3LinePoleDisplay", QStringLiteral("نمايشگر تک رديفه سري ZQ")));
  grid->addWidget(model, 4, 0, 1, 2);
  // Two characters with a numeric filter give a delay from 0 to 99.
  QLineEdit* delay = Text("txtPoleDisplayDelay", QStringLiteral("تاخير نمايشگر"), 2);
  KeyFilter::Attach(delay, FieldKind::Numeric, FieldOption::SelectAllOnFocus);
  grid->addWidget(Label(QStringLiteral("تاخير :"), delay), 5, 0);
  grid->addWidget(delay, 5, 1);
  QComboBox* port = PortCombo("cmbCustomerDisplayPort", QStringLiteral("پورت نمايشگر مشتري"));
  grid->addWidget(Label(QStringLiteral("پورت :"), port), 6, 0);
  grid->addWidget(port, 6, 1);
  grid->setRowStretch(7, 1);
  grid->setColumnStretch(1, 1);
  return page;
}

QWidget* frmSetUp::BuildSalePage() {
  QWidget* page = NewPage("Fra4");
  auto* layout = new QGridLayout(page);
  QGroupBox* first = Frame(this, "Frame7", QStringLiteral("تنظيمات فاکتور فروش"));
  auto* firstLayout = new QGridLayout(first);
  // The order of this table decides where each box stands, and the numbers inside the captions are
  // plain text. Moving or inserting an entry means renumbering the captions and checking the split
  // at 21 below.
  const std::pair<const char*, const char*> options[] = {
      {"chkNewFrmSale", "1- فعال کردن فرم فروش جديد"},
      {"chkDisplayDailySale", "2- مشاهده فروش روزانه Ctrl + T"},
      {"chkChangeSaler", "3- امکان تغيير كاربر (انتخاب فروشنده)"},
      {"chkAlarm", "4- در صورت يافت نشدن کالا پيغامي داده نشود"},
      {"chkQtySetting", "5- پذيرش تعداد کالا,  بعد از پذيرش بارکد کالا (محدود)"},
      {"chkLimitListQty", "6- محدود کردن ليست کالاها و مشتريان"},
      {"chkAskQty", "7- گرفتن تعداد کالا, بعد از گرفتن کد"},
      {"chkAdditionalQty", "8- اضافه شدن بارکد تکراري به ليست کالا"},
      {"chkFreezCash", "9- قفل نمودن فرم فروش براي صندوقدار"},
      {"chkProfit", "10- مشاهده سود فاکتور"},
      {"chkMorePrice", "11- استفاده بيش از يک قيمت"},
      {"chkMandatoryCustomer", "12- اجباري بودن انتخاب مشتري"},
      {"chkSaleMonitor", "13- فعال کردن مانيتور دوم"},
      {"chkExistQty", "14- کنترل موجودي در فاکتور فروش و حواله"},
      {"chkUseUserIDInSale", "15- مشخص کردن فروشنده براي هر کالا"},
      {"chkGoodDefinition", "16- امکان تعريف کالا"},
      {"chkPrintFactor", "17- امکان ثبت فاکتور بدون چاپ"},
      {"chkLockReturnSale", "18- فعال کردن مرجوعي فروش"},
      {"chkActiveImportData", "19- فعال کردن انتقال اطلاعات اسناد در سيستم"},
      {"chkIsActiveCashDraw", "20- فعال کردن کشوي پول"},
      {"chkGridHeight", "21- ارتفاع ليست کالاي منتخب"},
      {"chkFavoriteListDblClick", "22- استفاده از ليست منتخب با دوبار کليک"},
      {"chkResetFactorNo", "23- شماره فاکتور هر روز از 1 شروع شود"},
      {"chkBuySalePriceChecking", "24- کنترل قيمت خريد در فاکتور فروش"},
      {"chkShowStock", "25- نمايش موجودي در فاکتور فروش"},
      {"chkReturnCause", "26- اجباري بودن تعيين علت مرجوعي"},
      {"chkItemLock", "27- کنترل موجودي قفل شده هنگام فروش"},
      {"chkRounding", "28- فعال کردن رندينگ"},
      {"chkDisableDiscount", "29- غير فعال کردن تخفيف"},
      {"chkQRCode", "30 - چاپ بارکد دوبعدي (دکا)"},
      {"chkPrintSorvikFish", "31- چاپ رسيد کارتخوان"},
  };
  QGroupBox* second = Frame(this, "frmSalesFactorSetting", QStringLiteral("تنظيمات فاکتور فروش"));
  auto* secondLayout = new QGridLayout(second);
  int index = 0;
  for (const auto& [name, caption] : options) {
    QCheckBox* box = Check(name, QString::fromUtf8(caption));
    // The first 21 entries go to the upper frame and the remaining 10 to the lower one, each
    // counted from 0 again. Entry 24, for instance, becomes n = 3 in the lower frame.
    const bool inFirst = index < 21;
    QGridLayout* target = inFirst ? firstLayout : secondLayout;
    const int n = inFirst ? index : index - 21;
    // Three columns in each frame, so the page fits a 1280×800 screen.
    const int rows = inFirst ? 7 : 4;
    // Fills column by column. In the upper frame n = 20 gives row 20 % 7 = 6 and column (20 / 7) *
    // 2 = 4; in the lower one n = 8 gives row 0 and column 4. Doubling the column leaves every odd
    // column free for a small entry box beside its check box.
    const int r = n % rows;
    const int c = (n / rows) * 2;
    target->addWidget(box, r, c);
    // Compares the characters, since name is a plain char pointer and == would compare addresses.
    // The entry box goes in the odd column next to its check box: n = 5 puts the check box at row
    // 5, column 0 and the limit at column 1.
    if (qstrcmp(name, "chkLimitListQty") == 0) {
      QLineEdit* limit = Text("txtLimitQty", QString::fromUtf8(caption), 3);
      KeyFilter::Attach(limit, FieldKind::Numeric, FieldOption::SelectAllOnFocus);
      limit->setMaximumWidth(60);
      target->addWidget(limit, r, c + 1);
    } else if (qstrcmp(name, "chkGridHeight") == 0) {
      // Belongs to the entry with n = 20, so the box stands at row 6, column 5 of the upper frame.
      QLineEdit* height = Text("txtGridHeight", QStringLiteral("عددي بين 100 تا 1000"), 3);
      KeyFilter::Attach(height, FieldKind::Numeric, FieldOption::SelectAllOnFocus);
      height->setMaximumWidth(60);
      target->addWidget(height, r, c + 1);
    }
    ++index;
  }
  // These lookups have to come before the two frames are added to the page's layout. That step
  // moves them under the page, which is not yet part of the dialog, and the names could no longer
  // be found from the dialog.
  Control<QCheckBox>(QStringLiteral("chkNewFrmSale"))->setToolTip(QStringLiteral("F3"));
  Control<QCheckBox>(QStringLiteral("chkDisplayDailySale"))->setToolTip(QStringLiteral("Ctrl + T"));
  Control<QCheckBox>(QStringLiteral("chkQtySetting"))->setToolTip(QStringLiteral("کد کالا بيش از 3 رقم بايد باشد"));
  Control<QCheckBox>(QStringLiteral("chkIsActiveCashDraw"))->setToolTip(QStringLiteral("باز کردن کشوي پول در برنامه"));
  for (QGridLayout* frame : {firstLayout, secondLayout}) frame->setVerticalSpacing(0);
  layout->addWidget(first, 0, 0, 1, 2);
  layout->addWidget(second, 1, 0, 1, 2);

  QGroupBox* cash = Frame(this, "Frame6", QStringLiteral("انتخاب صندوق"));
  auto* cashLayout = new QGridLayout(cash);
  // The cash box controls are kept in members as well as being named, so the add and delete
  // handlers can use them directly.
  txtCash = Text("txtCash", QStringLiteral("نام صندوق"));
  cmdAddCash = Button("cmdAddCash", QStringLiteral("+"));
  cmdAddCash->setToolTip(QStringLiteral("افزودن صندوق"));
  cmdDelCash = Button("cmdDelCash", QStringLiteral("-"));
  cmdDelCash->setToolTip(QStringLiteral("حذف صندوق"));
  lstCash = new QListWidget(this);
  lstCash->setObjectName(QStringLiteral("lstCash"));
  lstCash->setToolTip(QStringLiteral("انتخاب صندوق"));
  lstCash->setMaximumHeight(90);
  cashLayout->addWidget(txtCash, 0, 0);
  cashLayout->addWidget(cmdAddCash, 0, 1);
  cashLayout->addWidget(cmdDelCash, 0, 2);
  cashLayout->addWidget(lstCash, 1, 0, 1, 3);
  layout->addWidget(cash, 2, 0);

  QGroupBox* kind = Frame(this, "Frame2", QStringLiteral("نحوه  صدور فاکتور"));
  auto* kindLayout = new QVBoxLayout(kind);
  kindLayout->addWidget(Check("chkForosh", QStringLiteral("فعال کردن نحوه فروش در فرم صندوق")));
  // The two sale types exclude each other through their shared frame; the check box above them has
  // the same parent but is not affected.
  kindLayout->addWidget(Option("rdoSalesType(0)", QStringLiteral("فروش معمولي")));
  kindLayout->addWidget(Option("rdoSalesType(1)", QStringLiteral("فروش عمده")));
  layout->addWidget(kind, 2, 1);
  layout->setRowStretch(3, 1);

  connect(cmdAddCash, &QPushButton::clicked, this, &frmSetUp::cmdAddCash_Click);
  connect(cmdDelCash, &QPushButton::clicked, this, &frmSetUp::cmdDelCash_Click);
  return page;
}

QWidget* frmSetUp::BuildSmsPage() {
  QWidget* page = NewPage("Fra5");
  auto* outer = new QVBoxLayout(page);
  QGroupBox* frame = Frame(this, "frmSMSSetting", QStringLiteral("تنظيمات ارسال پيامک"));
  auto* grid = new QGridLayout(frame);
  int row = 0;
  grid->addWidget(Option("optSMSGSM", QStringLiteral("ارسال پيامک از طريق دستگاه GSM")), row, 0);
  QComboBox* modem = PortCombo("cmbGSMModemPort", QStringLiteral("تنظيم پورت"));
  auto* modemLabel = Label(QStringLiteral("تنظيم پورت"), modem);
  modemLabel->setObjectName(QStringLiteral("lblSMSGSMPort"));
  grid->addWidget(modemLabel, row, 1);
  grid->addWidget(modem, row++, 2);
  grid->addWidget(Option("optSMSWeb", QStringLiteral("ارسال پيامک از طريق سامانه سراسري")), row++, 0);
  // One tooltip for the phone fields, telling the user to separate several mobile numbers with
  // commas.
  const QString phones = QStringLiteral("شماره هاي موبايل وارده را با , از هم جدا کنيد");
  grid->addWidget(Check("chkSMSFactor", QStringLiteral("ارسال پيامک بعد از ثبت فاکتور به شماره وارده")), row, 0);
  QLineEdit* factorTel = Text("txtSMSFactor", phones);
  grid->addWidget(factorTel, row++, 1, 1, 2);
  grid->addWidget(Check("chkSMSCustomer", QStringLiteral("ارسال خودکار پيامک بعد از ثبت مشترک")), row++, 0);
  grid->addWidget(Check("chkSMSFactorCustomer", QStringLiteral("ارسال خودکار پيامک بعد از ثبت فاکتور به مشترک")), row, 0);
  grid->addWidget(Option("optSendRecievedPrice", QStringLiteral("مبلغ دريافت شده")), row, 1);
  grid->addWidget(Option("optSendDocSum", QStringLiteral("قيمت کل")), row++, 2);
  // The received-amount pair is a group of its own.
  auto* pair = new QButtonGroup(this);
  // Looked up while the SMS frame is still a child of the dialog; outer->addWidget(frame) further
  // down moves it under the page.
  pair->addButton(Control<QRadioButton>(QStringLiteral("optSendRecievedPrice")));
  pair->addButton(Control<QRadioButton>(QStringLiteral("optSendDocSum")));
  // All four radio buttons of this page have the same parent, so without the two groups they would
  // form one set, and choosing the amount to send would clear the choice between modem and web.
  // The groups belong to the dialog.
  auto* gsm = new QButtonGroup(this);
  gsm->addButton(Control<QRadioButton>(QStringLiteral("optSMSGSM")));
  gsm->addButton(Control<QRadioButton>(QStringLiteral("optSMSWeb")));
  grid->addWidget(Check("chkEmailBirthday", QStringLiteral("ارسال خودکار ايميل در روز تولد")), row++, 0);
  grid->addWidget(Check("chkSMSBirthdayAfter", QStringLiteral("ارسال خودکار پيامک بعد از تولد")), row, 0);
  // The box sits between its check box and a separate label, so the row reads as one sentence with
  // the number of days in the middle.
  grid->addWidget(Text("txtSMSBirthdayAfter", QStringLiteral("روز بعد"), 3), row, 1);
  grid->addWidget(new QLabel(QStringLiteral("روز بعد")), row++, 2);
  grid->addWidget(Check("chkSMSBirthday", QStringLiteral("ارسال خودکار پيامک در روز تولد")), row, 0);
  grid->addWidget(Text("txtSMSBirthday", QStringLiteral("روز جلوتر"), 3), row, 1);
  grid->addWidget(new QLabel(QStringLiteral("روز جلوتر")), row++, 2);
  grid->addWidget(Check("chkSMSDailySale", QStringLiteral("ارسال پيامک فروش روزانه به شماره وارده")), row, 0);
  grid->addWidget(Text("txtSMSDailySale", phones), row++, 1, 1, 2);
  QCheckBox* group = Check("chkSMSDailyUserGroup", QStringLiteral("ارسال پيامک فروش روزانه به تفکيک گروه کاربران"));
  group->setToolTip(QStringLiteral("شماره ها را وارد نمائيد"));
  grid->addWidget(group, row, 0);
  grid->addWidget(Text("txtSMSDailySaleUserGroup", phones), row++, 1, 1, 2);
  QPushButton* notes = Button("btnSMSNoteSetting", QStringLiteral("تنظيمات متون ارسالي"));
  grid->addWidget(notes, row++, 0);
  grid->setColumnStretch(1, 1);
  outer->addWidget(frame);
  outer->addStretch();
  // The error is caught inside the slot because an exception must not pass out through Qt's event
  // handling; it goes to the form's error report instead.
  connect(notes, &QPushButton::clicked, this, [this] {
    try {
      mduShellCommand::StartDovrinAcc(QStringLiteral("mnuSMSSetting"));
    } catch (const platform::RuntimeError& e) {
      MessageBox::ReportFormError(e.Err(), this, QStringLiteral("btnSMSNoteSetting_Click"));
    }
  });
  return page;
}

QWidget* frmSetUp::BuildPortsPage() {
  QWidget* page = NewPage("frmPortSettings");
  auto* outer = new QVBoxLayout(page);
  QGroupBox* frame = Frame(this, "Frame5", QStringLiteral("تنظيمات استفاده از پورت سريال در برنامه"));
  auto* grid = new QGridLayout(frame);
  grid->addWidget(Check("chkIsActivePort", QStringLiteral("فعال کردن پورت سريال | COM")), 0, 0, 1, 2);
  const std::pair<const char*, const char*> combos[] = {
      {"cmbPoleDisplay", "نمايشگر مشتري"},     {"cmbCallerID", "شماره انداز CallerID"},
      {"cmbPecPos", "پوز بانک پارسيان"},       {"cmbSamanPos", "پوز بانک سامان"},
      {"cmbPasargadPos", "پوز بانک پاسارگاد"}, {"cmbRFIDCard", "کارت خوان RFID"},
  };
  // Row 0 holds the check box that switches the serial ports on, so the combos start at 1 and end
  // at 6.
  int row = 1;
  for (const auto& [name, caption] : combos) {
    QComboBox* combo = PortCombo(name, QString::fromUtf8(caption));
    QLabel* label = Label(QString::fromUtf8(caption), combo);
    // Rows 1 and 2, the customer display and the caller ID, keep their captions as tooltips. From
    // row 3 on, the bank terminals and the card reader get the hint that the port check box should
    // be off. The test goes by position, so reordering the table changes which combos get the
    // hint.
    if (row > 2) {
      label->setToolTip(QStringLiteral("فعال کردن پورت تيک نداشته باشد"));
      combo->setToolTip(QStringLiteral("فعال کردن پورت تيک نداشته باشد"));
    }
    grid->addWidget(label, row, 0);
    grid->addWidget(combo, row++, 1);
  }
  grid->setColumnStretch(1, 1);
  outer->addWidget(frame);
  outer->addStretch();
  return page;
}

QWidget* frmSetUp::BuildOtherPage() {
  QWidget* page = NewPage("Fra6");
  auto* layout = new QGridLayout(page);

  QGroupBox* server = Frame(this, "FramServerSetting", QStringLiteral("تنظيمات سرور مرکز"));
  auto* serverLayout = new QGridLayout(server);
  QLineEdit* serverName = Text("txtLinkedServerName", QStringLiteral("نام لينک سرور :"));
  QLineEdit* database = Text("txtLinkedDatabaseName", QStringLiteral("نام بانک اطلاعاتي :"));
  serverLayout->addWidget(Label(QStringLiteral("نام لينک سرور :"), serverName), 0, 0);
  serverLayout->addWidget(serverName, 0, 1);
  serverLayout->addWidget(Label(QStringLiteral("نام بانک اطلاعاتي :"), database), 1, 0);
  serverLayout->addWidget(database, 1, 1);
  serverLayout->addWidget(Check("chkActiveLinkedSystem", QStringLiteral("فعال کردن سيستم کارت مرکز و شعبه")), 2, 0, 1, 2);
  // Three frames a row, so the page fits a 1280×800 screen.
  layout->addWidget(server, 0, 0);

  QGroupBox* scale = Frame(this, "Frame3", QStringLiteral("ارتباط با ترازو"));
  auto* scaleLayout = new QGridLayout(scale);
  scaleLayout->addWidget(Check("chkWeight", QStringLiteral("فعال کردن بارکد 5 رقمي وزني")), 0, 0);
  // The fixed code for weighed goods is at most two digits.
  QLineEdit* weight = Text("txtWeight", QStringLiteral(":کد ثابت جهت کالاهاي وزني"), 2);
  KeyFilter::Attach(weight, FieldKind::Numeric, FieldOption::SelectAllOnFocus);
  scaleLayout->addWidget(weight, 0, 1);
  const QString scaleTip = QStringLiteral("تنظيمات در هر کلاينت اعمال گردد");
  // The pairs are built from char literals, so the captions still need the UTF-8 conversion in the
  // loop.
  for (const auto& [name, caption] : {std::pair{"chkMizanNet", "فعال کردن ارتباط تجميعي ميزان"},
                                      std::pair{"chkTakinNet", "فعال کردن ارتباط تجميعي تکين"},
                                      std::pair{"chkSadrScale", "فعال کردن ارتباط تجميعي صدر"}}) {
    QCheckBox* box = Check(name, QString::fromUtf8(caption));
    box->setToolTip(scaleTip);
    // rowCount() serves as the next free row. After the weight row it is 1, so the three boxes
    // land in rows 1, 2 and 3 without a counter.
    scaleLayout->addWidget(box, scaleLayout->rowCount(), 0, 1, 2);
  }
  layout->addWidget(scale, 0, 1);

  QGroupBox* rfid = Frame(this, "Frame4", QStringLiteral("تنظيمات کارت هاي RFID"));
  auto* rfidLayout = new QVBoxLayout(rfid);
  rfidLayout->addWidget(Check("chkKeyboardRFID", QStringLiteral("فعال کردن دستگاه کارت خوان مدل کيبوردي")));
  rfidLayout->addWidget(Check("chkMandatoryRFCardPass", QStringLiteral("اجباري بودن وارد کردن پسورد")));
  layout->addWidget(rfid, 0, 2);

  QGroupBox* caller = Frame(this, "Frame10", QStringLiteral("تنظيمات دستگاه شماره انداز CallerID"));
  auto* callerLayout = new QGridLayout(caller);
  callerLayout->addWidget(Check("chkIsActiveUSBCallerID", QStringLiteral("فعال کردن دستگاه CallerID مدل USB")), 0, 0, 1, 2);
  callerLayout->addWidget(Check("chkIsActiveCallerID", QStringLiteral("فعال کردن دستگاه CallerID مدل سريال")), 1, 0, 1, 2);
  // The two device models exclude each other through their shared frame; the check boxes above
  // them stay independent.
  callerLayout->addWidget(Option("optTK104U", QStringLiteral("TK-104U")), 2, 0);
  callerLayout->addWidget(Option("optTK102U", QStringLiteral("TK-102U")), 2, 1);
  layout->addWidget(caller, 1, 0);

  QGroupBox* other = Frame(this, "frmRF", QStringLiteral("ساير تنظيمات"));
  auto* otherLayout = new QGridLayout(other);
  // Nine entries fill a grid of three by three; a tenth would open a fourth column.
  const std::pair<const char*, const char*> checks[] = {
      {"chkRptCrdFrmBuyUpd", "مشاهده گزارشات در ليست فاکتور خريد"},
      {"chkBuyListAccess", "دسترسي به ليست فاکتور خريد"},
      {"chkIsColorGoodList", "فعال کردن رنگ بندي در ليست کالا"},
      {"chkPaymentPermission", "دسترسي به فاکتورهاي داراي مانده حساب"},
      {"chkChequeAlarm", "فعال کردن اخطار چک در هنگام ورود"},
      {"chkIsActiveShift", "امکان استفاده از شيفت کاري در برنامه"},
      {"chkSBarcodeReader", "فعال کردن بارکد خوان سريالي RS232"},
      {"chkAutoUpdate", "فعال کردن بروزرساني خودکار"},
      {"chkSerial", "فعال کردن سيستم سريالي"},
  };
  int n = 0;
  for (const auto& [name, caption] : checks) {
    // Fills column by column: n = 5, the shift option, goes to row 5 % 3 = 2 and column 5 / 3 = 1.
    otherLayout->addWidget(Check(name, QString::fromUtf8(caption)), n % 3, n / 3);
    ++n;
  }
  otherLayout->setVerticalSpacing(0);
  // Done before the frame is added to the page's layout, while the box can still be found from the
  // dialog. The tooltip tells the user to restart the program after changing this option.
  Control<QCheckBox>(QStringLiteral("chkIsActiveShift"))
      ->setToolTip(QStringLiteral("بعد تغيير در اين گزينه نرم افزار را دوباره اجرا نماييد"));
  layout->addWidget(other, 2, 0, 1, 3);

  QGroupBox* search = Frame(this, "framOtherSettings", QStringLiteral("ساير تنظيمات"));
  auto* searchLayout = new QVBoxLayout(search);
  searchLayout->addWidget(Check("chkSearchByStock", QStringLiteral("نمايش جستجوي کالا : فقط داراي موجودي")));

  QGroupBox* decimals = Frame(this, "frmDecimal", QStringLiteral("تنظيمات تعداد ارقام"));
  auto* decimalsLayout = new QGridLayout(decimals);
  QLineEdit* places = Text("txtDecimalPlaceInProgram", QStringLiteral("تعداد ارقام اعشار در برنامه"), 1);
  QLineEdit* round = Text("txtRoundNumberInProgram", QStringLiteral("تعداد ارقام رند در برنامه"), 1);
  decimalsLayout->addWidget(Label(QStringLiteral("تعداد ارقام اعشار در برنامه"), places), 0, 0);
  decimalsLayout->addWidget(places, 0, 1);
  decimalsLayout->addWidget(Label(QStringLiteral("تعداد ارقام رند در برنامه"), round), 1, 0);
  decimalsLayout->addWidget(round, 1, 1);
  // With a maximum length of 1 and the numeric filter, both settings are single digits, 0 to 9.
  for (QLineEdit* box : {places, round}) KeyFilter::Attach(box, FieldKind::Numeric, FieldOption::SelectAllOnFocus);
  layout->addWidget(decimals, 1, 1);

  QGroupBox* printer = Frame(this, "Frame8", QStringLiteral("پورت پرينتر براي باز کردن کشوي پول"));
  auto* printerLayout = new QHBoxLayout(printer);
  printerLayout->addWidget(Option("optPrinterPort(0)", QStringLiteral("USB")));
  printerLayout->addWidget(Option("optPrinterPort(1)", QStringLiteral("LPT")));
  // Stacks the search and printer frames in one grid cell, so this row keeps to three columns
  // beside the caller ID and decimals frames.
  auto* searchAndPrinter = new QVBoxLayout;
  searchAndPrinter->addWidget(search);
  searchAndPrinter->addWidget(printer);
  layout->addLayout(searchAndPrinter, 1, 2);
  layout->setRowStretch(3, 1);
  return page;
}

// Shows one page and marks its button. A number outside 0 to kPages - 1 is ignored, leaving the
// current page as it is.
void frmSetUp::ShowPage(int page) {
  if (page < 0 || page >= kPages) return;
  stack_->setCurrentIndex(page);
  // Goes over every button, not just the new one, so the previously marked button returns to
  // normal weight and 9 points while the current one becomes bold at 10.
  for (int i = 0; i < kPages; ++i) {
    QFont font = pageButtons_[i]->font();
    font.setBold(i == page);
    font.setPointSize(i == page ? 10 : 9);
    pageButtons_[i]->setFont(font);
  }
}

// Read from the stack itself, so there is no second copy of the page number to keep in step.
int frmSetUp::CurrentPage() const { return stack_->currentIndex(); }

void frmSetUp::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A spontaneous show, such as the window system restoring a minimised window, must not jump back
  // to the first page or call framesSetup again in the middle of the user's editing.
  if (event->spontaneous()) return;
  ShowPage(0);
  framesSetup();
  // The palette is copied, changed and set back, because palette() gives a read-only reference.
  // The colour is visible since the constructor turned on autoFillBackground for the title.
  QPalette palette = lblTitle_->palette();
  palette.setColor(QPalette::Window, QColor(46, 204, 113));
  lblTitle_->setPalette(palette);
  // The first page opens on its first box, the shop's name.
  Control<QLineEdit>(QStringLiteral("txtCompany"))->setFocus(Qt::OtherFocusReason);
}

void frmSetUp::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  // The event arrives on gaining and on losing activation; isActiveWindow() lets only the first
  // one record this dialog as the active form.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) MainModule::gActiveForm = this;
}

void frmSetUp::cmdCancel_Click() {
  // Nothing is written; the next opening reads every value afresh.
  close();
}

void frmSetUp::cmdBackground_Click() {
  const QString file = ChooseFile(this, kPictureFilter);
  if (file.isEmpty()) return;
  Control<QLineEdit>(QStringLiteral("txtBackGround"))->setText(file);
  // The main window is called by method name, so this dialog needs no knowledge of its class. With
  // no main window registered, the path is still placed in the box and nothing else happens.
  if (QWidget* main = WindowRegistry::MainWindow()) {
    bool loaded = false;
    // A direct connection runs the method inside this call, which is what allows its return value
    // to be received. The method must be invokable and match the name, the QString argument and
    // the bool result exactly.
    QMetaObject::invokeMethod(main, "LoadBackgroundPicture", Qt::DirectConnection, Q_RETURN_ARG(bool, loaded),
                              Q_ARG(QString, file));
  }
}

void frmSetUp::cmdImage_Click() {
  const QString file = ChooseFile(this, kPictureFilter);
  if (file.isEmpty()) return;
  const QPixmap picture(file);
  // A file that cannot be read as a picture ends the handler before anything is changed, so the
  // preview and LogoPath go on referring to the same earlier image.
  if (picture.isNull()) return;
  Picture1->setPixmap(picture);
  // Set together with the preview; at this point only the path is remembered and the picture file
  // itself is not copied.
  LogoPath = file;
}
