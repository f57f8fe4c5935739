/*
 * Runs the window in which a good is entered, looked up and saved, with a goods page and a
 * statistics page that take turns. The constructor builds the controls and then attaches the
 * filters; data is loaded at the first showing or by EnsureLoaded, and again after a close. A
 * barcode comes from typing, from the recent goods or from the search, and these paths meet in
 * ReadBarcode followed by SetRelatedCodePicture. Another window can open this one through LookUp
 * and stays disabled until Form_Unload hands control back.
 */
#include "goods/frmGood.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

#include "core/ConnectionScope.h"
#include "core/KeyFilter.h"
#include "core/MainModule.h"
#include "core/MessageBox.h"
#include "core/Numeric.h"
#include "core/SharedState.h"
#include "core/TextRoutines.h"
#include "core/WindowRegistry.h"
#include "core/mduPublicMethod_lookups.h"
#include "platform/Controls.h"
#include "platform/Grid.h"
#include "platform/WindowFit.h"

using namespace MainModule;

namespace {

const QColor kBackColor(239, 235, 222);
const QColor kModeShown(255, 192, 128);
// Equal to kBackColor, so the button of the hidden page takes the window's own colour and the
// other one stands out.
const QColor kModeHidden(239, 235, 222);

// The object name is more than a label: EnteringSelection recognises boxes by it. A maxLength of 0
// keeps Qt's own limit.
QLineEdit* NewBox(QWidget* parent, const char* name, int maxLength = 0) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(QLatin1String(name));
  if (maxLength > 0) box->setMaxLength(maxLength);
  box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return box;
}

QPushButton* NewButton(QWidget* parent, const char* name, const QString& caption = {}) {
  return platform::NewButton(parent, name, caption);
}

QLabel* NewLabel(QWidget* parent, const QString& caption, const QString& name = {}) {
  auto* label = new QLabel(caption, parent);
  if (!name.isEmpty()) label->setObjectName(name);
  return label;
}

QFrame* NewFrame(QWidget* parent, const char* name) {
  auto* frame = new QFrame(parent);
  frame->setObjectName(QLatin1String(name));
  return frame;
}

// The captions arrive as narrow literals and need fromUtf8; the five blanks on either side widen
// the tab.
QString Padded(const char* caption) {
  return QStringLiteral("     ") + QString::fromUtf8(caption) + QStringLiteral("     ");
}

// Boxes whose leading characters are selected on entering, and how many.
int EnteringSelection(const QObject* box) {
  const QString name = box->objectName();
  // Five is the maximum length of these three boxes, so their whole content gets selected. The 4
  // for txtPercent likewise covers its two characters, as Qt ends a selection where the text ends.
  if (name == u"txtInPocket" || name == u"txtMin" || name == u"txtMax") return 5;
  if (name == u"txtPercent") return 4;
  // Zero tells eventFilter to leave the selection alone.
  return 0;
}

// A box also loses the focus when another window becomes active or a menu pops up. Such a loss is
// told apart here, or switching windows would read the good again although the user never left the
// box.
bool IsWindowSwitch(const QFocusEvent* event) {
  return event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason;
}

}  // namespace

// Loads no data, which is left to Form_Load. The layout has to be built first, because
// AttachFilters works on the finished controls.
frmGood::frmGood(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frmGood"));
  setWindowTitle(QStringLiteral("ثبت كالا | خدمات"));
  setLayoutDirection(Qt::RightToLeft);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, kBackColor);
  setPalette(palette);
  // A widget inside another one paints its palette's Window colour only with this set.
  setAutoFillBackground(true);
  BuildLayout();
  AttachFilters();
}

frmGood::~frmGood() = default;

// Builds the pages, the row of commands and the signal connections. Several steps near the end
// reach the buttons and layouts through findChildren, so a control has to be created before them
// to be covered.
void frmGood::BuildLayout() {
  auto* root = new QVBoxLayout(this);
  // The page buttons lead the row of commands at the bottom, so the window fits the
  // inner area of a 1280×800 screen under a window manager.
  cmdMode1 = NewButton(this, "cmdMode1", QStringLiteral("كالا"));
  cmdMode2 = NewButton(this, "cmdMode2", QStringLiteral("گزارش"));

  // The goods page.
  fraTab0 = NewFrame(this, "fraTab0");
  root->addWidget(fraTab0, 1);
  auto* page = new QGridLayout(fraTab0);

  auto* details = new QGroupBox(QStringLiteral("مشخصات كالا"), fraTab0);
  auto* detailsLayout = new QGridLayout(details);
  txtBarcode = NewBox(details, "txtBarcode", mduPublicMethod::kGoodCodeMaxLength);
  btnGoodList = NewButton(details, "btnGoodList");
  btnNewBarcode = NewButton(details, "btnNewBarcode", QStringLiteral("کد جديد"));
  txtSpecCode = NewBox(details, "txtSpecCode", 25);
  txtName = NewBox(details, "txtName", 50);
  txtEnName = NewBox(details, "txtEnName", 50);
  txtEnName->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  detailsLayout->addWidget(NewLabel(details, QStringLiteral("بارکد :")), 0, 0);
  detailsLayout->addWidget(txtBarcode, 0, 1);
  detailsLayout->addWidget(btnGoodList, 0, 2);
  detailsLayout->addWidget(btnNewBarcode, 0, 3);
  detailsLayout->addWidget(NewLabel(details, QStringLiteral("نام :")), 1, 0);
  detailsLayout->addWidget(txtName, 1, 1, 1, 3);
  // The equivalent code and the English name share a row, so the window fits the inner
  // area of a 1280×800 screen with its commands in view.
  auto* moreNames = new QHBoxLayout;
  moreNames->addWidget(txtSpecCode, 1);
  moreNames->addWidget(NewLabel(details, QStringLiteral("نام انگليسي :")));
  moreNames->addWidget(txtEnName, 2);
  detailsLayout->addWidget(NewLabel(details, QStringLiteral("کد معادل :")), 2, 0);
  detailsLayout->addLayout(moreNames, 2, 1, 1, 3);
  page->addWidget(details, 0, 0);

  auto* price = new QGroupBox(QStringLiteral("قيمت كالا"), fraTab0);
  auto* priceLayout = new QGridLayout(price);
  txtCost = NewBox(price, "txtCost", 15);
  txtArticlePrice = NewBox(price, "txtArticlePrice", 15);
  // Two characters make 99 the highest rate that can be typed.
  txtTaxValue = NewBox(price, "txtTaxValue", 2);
  btnRelatedCode = NewButton(price, "btnRelatedCode");
  btnPrintBarcode = NewButton(price, "btnPrintBarcode", QStringLiteral("چاپ بارکد"));
  priceLayout->addWidget(NewLabel(price, QStringLiteral("قيمت فروش :")), 0, 0);
  priceLayout->addWidget(txtCost, 0, 1);
  priceLayout->addWidget(btnRelatedCode, 0, 2);
  priceLayout->addWidget(NewLabel(price, QStringLiteral("قيمت روي کالا :")), 1, 0);
  priceLayout->addWidget(txtArticlePrice, 1, 1);
  priceLayout->addWidget(NewLabel(price, QStringLiteral("ماليات ارزش افزوده :")), 2, 0);
  priceLayout->addWidget(txtTaxValue, 2, 1);
  priceLayout->addWidget(btnPrintBarcode, 2, 2);
  page->addWidget(price, 1, 0);

  auto* grouping = new QGroupBox(QStringLiteral("گروه بندي"), fraTab0);
  auto* groupLayout = new QGridLayout(grouping);
  txtComplexeCode = NewBox(grouping, "txtComplexeCode");
  chkComplexeCode = new QCheckBox(grouping);
  chkComplexeCode->setObjectName(QStringLiteral("chkComplexeCode"));
  btnMoveData = NewButton(grouping, "btnMoveData");
  cmdRelatedPara = NewButton(grouping, "cmdRelatedPara", QStringLiteral("گروه بندي کالا"));
  groupLayout->addWidget(NewLabel(grouping, QStringLiteral("كد گروهبندي :")), 0, 0);
  groupLayout->addWidget(txtComplexeCode, 0, 1);
  groupLayout->addWidget(chkComplexeCode, 0, 2);
  groupLayout->addWidget(btnMoveData, 0, 3);
  // Levels count from 1, as in the object names lbl1, txt1 and cmd1, so entry 0 of the three
  // arrays is not filled here. The box is read-only and takes no focus: it shows a value, and the
  // button beside it reacts to the user.
  for (int level = 1; level <= kLevels; ++level) {
    const QString n = QString::number(level);
    auto* label = NewLabel(grouping, QString(), QStringLiteral("lbl") + n);
    auto* box = new QLineEdit(grouping);
    box->setObjectName(QStringLiteral("txt") + n);
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* button = NewButton(grouping, "", QStringLiteral("..."));
    button->setObjectName(QStringLiteral("cmd") + n);
    button->setFocusPolicy(Qt::NoFocus);
    lblLevel[static_cast<size_t>(level)] = label;
    txtLevel[static_cast<size_t>(level)] = box;
    cmdLevel[static_cast<size_t>(level)] = button;
    groupLayout->addWidget(label, level, 0);
    groupLayout->addWidget(box, level, 1, 1, 2);
    groupLayout->addWidget(button, level, 3);
    // The level is captured by value, so each button keeps its own number after the loop has moved
    // on.
    connect(button, &QPushButton::clicked, this, [this, level] { LevelButton_Click(level); });
  }
  // The row after the last level, which follows kLevels if their number changes.
  groupLayout->addWidget(cmdRelatedPara, kLevels + 1, 1);
  // The grouping and, under it, the goods saved last beside the good's own boxes, so
  // the window fits the inner area of a 1280×800 screen with its commands in view.
  page->addWidget(grouping, 0, 1, 2, 1);

  // The four tabs.
  auto* tabs = new QWidget(fraTab0);
  auto* tabsLayout = new QVBoxLayout(tabs);
  TabStrip = new QTabBar(tabs);
  TabStrip->setObjectName(QStringLiteral("TabStrip"));
  // The order of the tabs has to match the frames array in TabStrip_Click, which picks a frame by
  // the tab's number alone.
  TabStrip->addTab(Padded("يـادداشـت"));
  TabStrip->addTab(Padded("اطـلاعـات تکميلـي"));
  TabStrip->addTab(Padded("تعييـن قيمـت"));
  TabStrip->addTab(Padded("سقـف موجـودي"));
  tabsLayout->addWidget(TabStrip);

  frmNote = NewFrame(tabs, "frmNote");
  auto* noteLayout = new QGridLayout(frmNote);
  txtNote = NewBox(frmNote, "txtNote");
  txtStockNo1 = NewBox(frmNote, "txtStockNo1", 25);
  noteLayout->addWidget(NewLabel(frmNote, QStringLiteral("يادداشت")), 0, 0);
  noteLayout->addWidget(txtNote, 0, 1);
  noteLayout->addWidget(NewLabel(frmNote, QStringLiteral("شماره قفسه :")), 0, 2);
  noteLayout->addWidget(txtStockNo1, 0, 3);
  noteLayout->setColumnStretch(1, 2);
  noteLayout->setColumnStretch(3, 1);

  frmMore = NewFrame(tabs, "frmMore");
  auto* moreLayout = new QGridLayout(frmMore);
  chkAQIS = new QCheckBox(QStringLiteral("در هنگام فروش تعداد پرسيده شود"), frmMore);
  chkAQIS->setObjectName(QStringLiteral("chkAQIS"));
  chkISFavorite = new QCheckBox(QStringLiteral("در ليست کالاهاي منتخب نمايش داده شود"), frmMore);
  chkISFavorite->setObjectName(QStringLiteral("chkISFavorite"));
  cmbFavoriteTab = new QComboBox(frmMore);
  cmbFavoriteTab->setObjectName(QStringLiteral("cmbFavoriteTab"));
  rdoType0 = new QRadioButton(QStringLiteral("کالا تعدادي"), frmMore);
  rdoType0->setObjectName(QStringLiteral("rdoType0"));
  rdoType1 = new QRadioButton(QStringLiteral("کالاي وزني"), frmMore);
  rdoType1->setObjectName(QStringLiteral("rdoType1"));
  rdoType = new QButtonGroup(frmMore);
  rdoType->setObjectName(QStringLiteral("rdoType"));
  // These button ids are not the type numbers SetType takes: there 2 stands for the counted good,
  // whose id here is 0, and 1 for the weighed one.
  rdoType->addButton(rdoType0, 0);
  rdoType->addButton(rdoType1, 1);
  cmbGType = new QComboBox(frmMore);
  cmbGType->setObjectName(QStringLiteral("cmbGType"));
  cmbUnit = new QComboBox(frmMore);
  cmbUnit->setObjectName(QStringLiteral("cmbUnit"));
  GoodPic = new QLabel(frmMore);
  GoodPic->setObjectName(QStringLiteral("GoodPic"));
  GoodPic->setMinimumSize(96, 96);
  GoodPic->setFrameShape(QFrame::Box);
  GoodPic->setScaledContents(true);
  GoodPic->setToolTip(QStringLiteral("انتخاب تصوير "));
  // Three rows, no more than the other tabs, so the window fits with this tab chosen:
  // the two kinds of good beside the quantity question, the kind beside the unit.
  moreLayout->addWidget(chkAQIS, 0, 0, 1, 2);
  moreLayout->addWidget(rdoType0, 0, 2);
  moreLayout->addWidget(rdoType1, 0, 3);
  moreLayout->addWidget(chkISFavorite, 1, 0, 1, 2);
  moreLayout->addWidget(cmbFavoriteTab, 1, 2, 1, 2);
  moreLayout->addWidget(NewLabel(frmMore, QStringLiteral("نوع :")), 2, 0);
  moreLayout->addWidget(cmbGType, 2, 1);
  moreLayout->addWidget(NewLabel(frmMore, QStringLiteral("واحد کالا :")), 2, 2);
  moreLayout->addWidget(cmbUnit, 2, 3);
  auto* picture = new QVBoxLayout;
  picture->addWidget(NewLabel(frmMore, QStringLiteral("انتخاب تصوير ")));
  picture->addWidget(GoodPic, 1);
  moreLayout->addLayout(picture, 0, 4, 3, 1);
  moreLayout->setColumnStretch(1, 1);
  moreLayout->setColumnStretch(3, 1);

  frmPrice = NewFrame(tabs, "frmPrice");
  auto* pricingLayout = new QGridLayout(frmPrice);
  txtLastPrice = NewBox(frmPrice, "txtLastPrice");
  txtLastPrice->setReadOnly(true);
  txtAvePrice = NewBox(frmPrice, "txtAvePrice");
  txtAvePrice->setReadOnly(true);
  txtTotalPrice = NewBox(frmPrice, "txtTotalPrice", 11);
  cmbPrice = new QComboBox(frmPrice);
  cmbPrice->setObjectName(QStringLiteral("cmbPrice"));
  txtPercent = NewBox(frmPrice, "txtPercent", 2);
  cmdPriceOk = NewButton(frmPrice, "cmdPriceOk", QStringLiteral("تاييد"));
  // Three rows, as the other tabs: the two purchase prices side by side.
  pricingLayout->addWidget(NewLabel(frmPrice, QStringLiteral("آخرين قيمت خريد :")), 0, 0);
  pricingLayout->addWidget(txtLastPrice, 0, 1);
  pricingLayout->addWidget(NewLabel(frmPrice, QStringLiteral("ميانگين قيمت خريد :")), 0, 2);
  pricingLayout->addWidget(txtAvePrice, 0, 3, 1, 3);
  pricingLayout->addWidget(NewLabel(frmPrice, QStringLiteral("قيمت فروش عمده :")), 1, 0);
  pricingLayout->addWidget(txtTotalPrice, 1, 1);
  pricingLayout->addWidget(NewLabel(frmPrice, QStringLiteral("محاسبه قيمت فروش بر اساس :")), 2, 0);
  pricingLayout->addWidget(cmbPrice, 2, 1);
  pricingLayout->addWidget(txtPercent, 2, 2);
  pricingLayout->addWidget(NewLabel(frmPrice, QStringLiteral("%")), 2, 3);
  pricingLayout->addWidget(cmdPriceOk, 2, 4);

  frmMaxStock = NewFrame(tabs, "frmMaxStock");
  auto* stockLayout = new QGridLayout(frmMaxStock);
  txtInPocket = NewBox(frmMaxStock, "txtInPocket", 5);
  txtMin = NewBox(frmMaxStock, "txtMin", 5);
  txtMax = NewBox(frmMaxStock, "txtMax", 5);
  stockLayout->addWidget(NewLabel(frmMaxStock, QStringLiteral("تعداد در بسته :")), 0, 0);
  stockLayout->addWidget(txtInPocket, 0, 1);
  stockLayout->addWidget(NewLabel(frmMaxStock, QStringLiteral("سقف سفارش :")), 1, 0);
  stockLayout->addWidget(txtMin, 1, 1);
  stockLayout->addWidget(NewLabel(frmMaxStock, QStringLiteral("ميزان سفارش :")), 2, 0);
  stockLayout->addWidget(txtMax, 2, 1);
  // The four frames in one place that keeps the room of the tallest: the window fits
  // whichever tab is chosen.
  tabsLayout->addWidget(platform::OnePlaceForPages(tabs, {frmNote, frmMore, frmPrice, frmMaxStock}));
  page->addWidget(tabs, 2, 0);

  Frame1 = new QGroupBox(QStringLiteral("آخرين کالاهاي ثبت شده"), fraTab0);
  Frame1->setObjectName(QStringLiteral("Frame1"));
  auto* recentLayout = new QVBoxLayout(Frame1);
  Grid2 = new platform::Grid(Frame1);
  Grid2->setObjectName(QStringLiteral("Grid2"));
  Grid2->SetStretchCol(2);  // the good's name
  Grid2->setSelectionBehavior(QAbstractItemView::SelectRows);
  Grid2->SetMinimumRows(3);
  Grid2->SetColSample(1, platform::Grid::kBarcodeSample);
  recentLayout->addWidget(Grid2);
  page->addWidget(Frame1, 2, 1);

  // The statistics page.
  fraTab1 = NewFrame(this, "fraTab1");
  BuildStatisticsPage();
  root->addWidget(fraTab1, 1);

  // Commands.
  auto* commands = new QHBoxLayout;
  cmdSave = NewButton(this, "cmdSave", QStringLiteral(" Ctrl + Enter  ثبت"));
  cmdNew = NewButton(this, "cmdNew", QStringLiteral("جديد"));
  cmdSearch = NewButton(this, "cmdSearch", QStringLiteral("ليست کالاهاي موجود"));
  cmdFirst = NewButton(this, "cmdFirst", QStringLiteral("|<"));
  cmdPrev = NewButton(this, "cmdPrev", QStringLiteral("<"));
  cmdNext = NewButton(this, "cmdNext", QStringLiteral(">"));
  cmdLast = NewButton(this, "cmdLast", QStringLiteral(">|"));
  cmdExit = NewButton(this, "cmdExit", QStringLiteral("خروج"));
  // The navigation buttons carry pictures only.
  for (QPushButton* button : {cmdFirst, cmdPrev, cmdNext, cmdLast}) {
    // The caption is kept as the accessible name before it is cleared, so a screen reader still
    // has a text for a button that shows just a picture.
    button->setAccessibleName(button->text());
    button->setText(QString());
  }
  cmdFirst->setIcon(style()->standardIcon(QStyle::SP_MediaSkipBackward));
  cmdPrev->setIcon(style()->standardIcon(QStyle::SP_MediaSeekBackward));
  cmdNext->setIcon(style()->standardIcon(QStyle::SP_MediaSeekForward));
  cmdLast->setIcon(style()->standardIcon(QStyle::SP_MediaSkipForward));
  btnGoodList->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
  btnRelatedCode->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
  btnMoveData->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
  commands->addWidget(cmdMode1);
  commands->addWidget(cmdMode2);
  commands->addSpacing(12);
  for (QPushButton* button : {cmdSave, cmdNew, cmdSearch, cmdFirst, cmdPrev, cmdNext, cmdLast, cmdExit})
    commands->addWidget(button);
  root->addLayout(commands);
  // Buttons do not take the focus from a box when clicked: leaving the barcode box
  // reads a good, which a click on a button must not trigger. The window's commands
  // are still reached with Tab; Enter moves from box to box.
  for (QPushButton* button : findChildren<QPushButton*>()) button->setFocusPolicy(Qt::NoFocus);
  // Has to follow the loop above, which took the focus from these four as well.
  for (QPushButton* button : {cmdSave, cmdNew, cmdSearch, cmdExit}) button->setFocusPolicy(Qt::TabFocus);

  connect(cmdMode1, &QPushButton::clicked, this, &frmGood::cmdMode1_Click);
  connect(cmdMode2, &QPushButton::clicked, this, &frmGood::cmdMode2_Click);
  // QTabBar counts from 0, TabStrip_Click from 1. For a click beside the tabs Qt reports -1, which
  // arrives there as 0 and is ignored.
  connect(TabStrip, &QTabBar::tabBarClicked, this, [this](int index) { TabStrip_Click(index + 1); });
  connect(cmdSave, &QPushButton::clicked, this, &frmGood::cmdSave_Click);
  connect(cmdNew, &QPushButton::clicked, this, &frmGood::cmdNew_Click);
  connect(cmdExit, &QPushButton::clicked, this, &frmGood::cmdExit_Click);
  connect(cmdSearch, &QPushButton::clicked, this, &frmGood::cmdSearch_Click);
  connect(btnGoodList, &QPushButton::clicked, this, &frmGood::btnGoodList_Click);
  connect(cmdPriceOk, &QPushButton::clicked, this, &frmGood::cmdPriceOk_Click);
  connect(btnPrintBarcode, &QPushButton::clicked, this, &frmGood::btnPrintBarcode_Click);
  connect(btnRelatedCode, &QPushButton::clicked, this, &frmGood::btnRelatedCode_Click);
  connect(btnNewBarcode, &QPushButton::clicked, this, &frmGood::btnNewBarcode_Click);
  connect(cmdRelatedPara, &QPushButton::clicked, this, &frmGood::cmdRelatedPara_Click);
  connect(btnMoveData, &QPushButton::clicked, this, &frmGood::btnMoveData_Click);
  connect(cmdFirst, &QPushButton::clicked, this, &frmGood::cmdFirst_Click);
  connect(cmdPrev, &QPushButton::clicked, this, &frmGood::cmdPrev_Click);
  connect(cmdNext, &QPushButton::clicked, this, &frmGood::cmdNext_Click);
  connect(cmdLast, &QPushButton::clicked, this, &frmGood::cmdLast_Click);
  connect(Grid2, &platform::Grid::DblClick, this, &frmGood::Grid2_DblClick);
  // Close rows, so the window fits the inner area of a 1280×800 screen with its commands in view.
  root->setSpacing(3);
  root->setContentsMargins(4, 4, 4, 4);
  // Reaches the nested layouts of the goods page too, but not those of the statistics page, which
  // lies outside fraTab0.
  for (QLayout* inner : fraTab0->findChildren<QLayout*>()) {
    inner->setSpacing(3);
    inner->setContentsMargins(4, 4, 4, 4);
  }
  resize(980, 700);
  platform::ScrollContent(this);
  // The window takes the whole inner area, so the list of goods saved last shows its
  // names whole where the screen allows.
  platform::FillMdiAreaAtEachShowing(this);
}

void frmGood::AttachFilters() {
  const FieldOptions all = FieldOption::SelectAllOnFocus;
  // Enter runs the same routine that a double click on a recent good reaches through
  // txtBarcode_KeyPress.
  KeyFilter::Attach(txtBarcode, FieldKind::Text, all | FieldOption::EnglishKeyboard)->SetEnterHandler([this] {
    txtBarcode_Enter();
    return false;
  });
  KeyFilter::Attach(txtSpecCode, FieldKind::Text, all);
  KeyFilter::Attach(txtName, FieldKind::Text, all | FieldOption::PersianKeyboard);
  KeyFilter::Attach(txtEnName, FieldKind::Text, all | FieldOption::EnglishKeyboard);
  KeyFilter::Attach(txtCost, FieldKind::Numeric, all | FieldOption::ThousandsOnLeave);
  KeyFilter::Attach(txtArticlePrice, FieldKind::Numeric, all | FieldOption::ThousandsOnLeave);
  KeyFilter::Attach(txtTaxValue, FieldKind::Numeric, all);
  KeyFilter::Attach(txtNote, FieldKind::Text, all);
  KeyFilter::Attach(txtStockNo1, FieldKind::Text, all);
  // These four go without SelectAllOnFocus, because eventFilter selects their leading characters
  // itself.
  for (QLineEdit* box : {txtInPocket, txtMin, txtMax, txtPercent}) KeyFilter::Attach(box, FieldKind::Numeric);
  KeyFilter::Attach(txtTotalPrice, FieldKind::Numeric, all);
  KeyFilter::Attach(txtLastPrice, FieldKind::ReadOnly);
  KeyFilter::Attach(txtAvePrice, FieldKind::ReadOnly);
  // The list type is spelled out because the pointers are of different widget classes, from which
  // no common type can be deduced.
  for (QWidget* field : std::initializer_list<QWidget*>{chkAQIS, chkISFavorite, cmbFavoriteTab, rdoType0, rdoType1,
                                                        cmbGType, cmbUnit, cmbPrice})
    KeyFilter::Attach(field, FieldKind::ReadOnly);
  KeyFilter::Attach(txtComplexeCode, FieldKind::Numeric, all);
  for (int level = 1; level <= kLevels; ++level) KeyFilter::Attach(LevelBox(level), FieldKind::ReadOnly);

  // The window sees keys before its controls: its filter is installed last.
  for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
}

// Watches the children that existed when AttachFilters ran. Only a shortcut that was handled is
// swallowed; focus and mouse events are acted on and then still delivered to the control.
bool frmGood::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
      if (Form_KeyDown(static_cast<QKeyEvent*>(event))) return true;
      break;
    case QEvent::FocusIn:
      if (const int count = EnteringSelection(watched)) {
        // The filter runs before the box handles its own FocusIn, which can change the selection
        // again, so the selecting waits for the next turn of the event loop. By then the box may
        // be gone or may have lost the focus: QPointer covers the first case and hasFocus the
        // second.
        QPointer<QLineEdit> box = qobject_cast<QLineEdit*>(watched);
        QTimer::singleShot(0, this, [box, count] {
          if (box && box->hasFocus()) box->setSelection(0, count);
        });
      }
      break;
    case QEvent::FocusOut: {
      if (IsWindowSwitch(static_cast<QFocusEvent*>(event))) break;
      if (watched == txtBarcode) txtBarcode_LostFocus();
      else if (watched == txtComplexeCode) txtComplexeCode_LostFocus();
      else if (watched == txtName || watched == txtEnName) {
        auto* box = static_cast<QLineEdit*>(watched);
        box->setText(RemoveQuotes(box->text()));
      }
      break;
    }
    // A QLabel has no clicked signal, so the release of a mouse button over the picture stands in
    // for one.
    case QEvent::MouseButtonRelease:
      if (watched == GoodPic) GoodPic_Click();
      break;
    default:
      break;
  }
  return QWidget::eventFilter(watched, event);
}

// Covers keys that reach the window itself, on which the event filter is not installed, such as
// those pressed while no child has the focus.
void frmGood::keyPressEvent(QKeyEvent* event) {
  if (!Form_KeyDown(event)) QWidget::keyPressEvent(event);
}

// Ctrl alone: Enter saves, N clears for a new good, L opens the goods search.
bool frmGood::Form_KeyDown(QKeyEvent* event) {
  // Enter on the keypad carries KeypadModifier, which is masked out so that Ctrl with that key
  // saves too. Ctrl+Shift+N fails the test and goes on to the control.
  if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::ControlModifier) return false;
  // Errors are caught here because Qt does not support exceptions that leave an event handler.
  // After a reported error the key still counts as handled.
  try {
    switch (event->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
        cmdSave_Click();
        return true;
      case Qt::Key_N:
        cmdNew_Click();
        return true;
      case Qt::Key_L:
        btnGoodList_Click();
        return true;
      default:
        return false;
    }
  } catch (const platform::RuntimeError& e) {
    MessageBox::ReportFormError(e.Err(), this, QStringLiteral("Form_KeyDown"));
    return true;
  }
}

// For callers that fill the window before it is shown. Without it, showEvent would run Form_Load
// afterwards and wipe what they had set, such as the barcode from NewBarcode.
void frmGood::EnsureLoaded() {
  if (!loaded_) Form_Load();
}

void frmGood::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!loaded_) {
    Form_Load();
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    // The sub-window survives a close, and the next showing passes here again. Remembering it in
    // activationSource_ prevents a second connection, which would run Form_Activate twice for one
    // activation.
    if (sub && sub != activationSource_) {
      activationSource_ = sub;
      // Closing hides the sub-window: the window and its public members outlive a close.
      sub->setAttribute(Qt::WA_DeleteOnClose, false);
      connect(sub, &QMdiSubWindow::windowStateChanged, this, [this](Qt::WindowStates before, Qt::WindowStates now) {
        // Reacts when the active flag goes from off to on, so maximising a sub-window that is
        // already active does not count.
        if (!(before & Qt::WindowActive) && (now & Qt::WindowActive)) Form_Activate();
      });
    }
  }
  // Has to come after Form_Load, which sets firstActivation_ for this call to use.
  Form_Activate();
}

void frmGood::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // ActivationChange also arrives when the window stops being active, hence isActiveWindow. The
  // test of loaded_ keeps out events from before the load or after a close.
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && loaded_ && isVisible()) Form_Activate();
}

void frmGood::closeEvent(QCloseEvent* event) {
  // Resets loaded_, which makes the next showEvent load the window afresh.
  Form_Unload();
  QWidget::closeEvent(event);
}

// Every opening after a close is a fresh load: design contents, combos, recent goods.
void frmGood::Form_Load() {
  try {
    // Set before the work, so that a call to EnsureLoaded on the way does not start a second load.
    // A load that fails halfway is therefore not repeated until the window has been closed.
    loaded_ = true;
    // The window object outlives a close, so these members would otherwise carry the last good
    // into the new session.
    lastUnit_ = 0;
    picturePath_.clear();
    loadedBarcode_.clear();
    proposedBarcode_.clear();
    SetButtonColor(cmdMode1, kModeShown);
    cmbPrice->clear();
    cmbPrice->addItem(QStringLiteral("آخرين قيمت خريد"), 0);
    cmbPrice->addItem(QStringLiteral("ميانگين قيمتهاي خريد"), 1);
    cmdMode1_Click();
    // Setting the index from code does not emit tabBarClicked, so the matching frame is shown by
    // the next call, which takes the number counted from 1.
    TabStrip->setCurrentIndex(0);
    TabStrip_Click(1);
    // A twip is a twentieth of a point, so 400 of them are 20 points.
    for (int row = 1; row < Grid1->Rows(); ++row) Grid1->SetRowHeight(row, platform::TwipsToPixels(400));
    txtYear->setText(gToday.left(4));
    txtBarcode2->clear();
    txtName2->clear();
    // Makes the next Form_Activate set the level captions, once for this load.
    firstActivation_ = true;
    ClearGoodFields();
    txtBarcode->clear();
    chkComplexeCode->setChecked(false);
    txtComplexeCode->clear();
    ClearLevelState();
    for (int level = 1; level <= kLevels; ++level) {
      lblLevel[static_cast<size_t>(level)]->setVisible(false);
      LevelBox(level)->setVisible(false);
      cmdLevel[static_cast<size_t>(level)]->setVisible(false);
    }
    FillCmbUnit();
    FillGoodDataGrid();
    FillCmbFavoriteTab();
    FillCmbGType();
    // QComboBox selects the first item added to an empty list. The choice made by FillCmbUnit is
    // undone here, so that a new good starts without a unit.
    cmbUnit->setCurrentIndex(-1);
    SetRelatedCodePicture();
    MessageBox::FormInit(this);
  } catch (const platform::RuntimeError& e) {
    MessageBox::ReportFormError(e.Err(), this, QStringLiteral("Form_Load"));
  }
}

// One showing can lead here more than once, as showEvent, changeEvent and the sub-window's signal
// each call it. What must run once for a load therefore depends on firstActivation_.
void frmGood::Form_Activate() {
  try {
    if (firstActivation_) {
      // Cleared before the call, so that an error in it is not reported again at each activation.
      firstActivation_ = false;
      mduCodePara::SetCodeLevelCaptions(QStringLiteral("frmGood"), this);
    }
    gActiveForm = this;
  } catch (const platform::RuntimeError& e) {
    MessageBox::ReportFormError(e.Err(), this, QStringLiteral("Form_Activate"));
  }
}

// The look-up caller gets its window back, and the saved price when a save ran.
void frmGood::Form_Unload() {
  loaded_ = false;
  // The look-up state is copied and cleared before the caller is told anything, so code set off by
  // LookUpResult finds this window free for another look-up.
  QPointer<QWidget> caller = lookUpCaller_;
  const bool saved = savedInLookUp_;
  lookUpCaller_.clear();
  savedInLookUp_ = false;
  if (!caller) return;
  // Undoes the setEnabled(false) from LookUp and comes before the activation below, since a
  // disabled window takes no input.
  caller->setEnabled(true);
  if (saved) {
    if (auto* receiver = dynamic_cast<Openers::LookUpCaller*>(caller.data())) {
      // The price comes from the shared gCost. With 'g' and 15 significant digits no trailing
      // zeros appear: 12500 gives 12500, and 12500.50 gives 12500.5.
      QString value = QString::number(gCost, 'g', 15);
      receiver->LookUpResult(value);
    }
  }
  // Tested again because LookUpResult runs the caller's own code, which may have destroyed that
  // window; the QPointer is then null.
  if (caller) {
    caller->raise();
    caller->activateWindow();
  }
}

void frmGood::LookUp(QWidget* caller) {
  EnsureLoaded();
  // While one look-up is open, a further caller is neither disabled nor recorded, and the first
  // one still gets the result. Resetting savedInLookUp_ means that closing without a save returns
  // no price.
  if (!lookUpCaller_ && caller) {
    caller->setEnabled(false);
    lookUpCaller_ = caller;
    savedInLookUp_ = false;
  }
  show();
  raise();
  activateWindow();
}

// Fills the box without reading the good, which happens later through Enter or on leaving the box.
void frmGood::NewBarcode(const QString& barcode) {
  EnsureLoaded();
  txtBarcode->setText(barcode);
}

// The three members describe one choice and change together. ClearListChoice resets the same
// three, so a member added here belongs there too.
void frmGood::SetListValue(double id, const QString& name, const QString& code) {
  ListId = id;
  ListCodeDesc = name;
  ListCode = code;
}

void frmGood::ClearListChoice() {
  ListId = 0;
  ListCode.clear();
  ListCodeDesc.clear();
}

// The palette is changed in a copy and set back. Some styles draw a button without regard to its
// palette, so its background is filled with the colour as well.
void frmGood::SetButtonColor(QPushButton* button, const QColor& color) {
  QPalette palette = button->palette();
  palette.setColor(QPalette::Button, color);
  button->setPalette(palette);
  button->setAutoFillBackground(true);
}

// Both frames sit in the same layout with the same stretch, so hiding one gives its room to the
// other.
void frmGood::ShowPage(bool goods) {
  SetButtonColor(cmdMode1, goods ? kModeShown : kModeHidden);
  SetButtonColor(cmdMode2, goods ? kModeHidden : kModeShown);
  fraTab0->setVisible(goods);
  fraTab1->setVisible(!goods);
}

// Form_Load and cmdNew_Click call this too, to return from the statistics to the goods page.
void frmGood::cmdMode1_Click() { ShowPage(true); }


void frmGood::HideSubFrames() {
  for (QFrame* frame : {frmNote, frmMore, frmPrice, frmMaxStock}) frame->setVisible(false);
}

void frmGood::TabStrip_Click(int index) {
  // Without this test an index of 0 would turn into a huge array position in the subtraction
  // below.
  if (index < 1 || index > 4) return;
  HideSubFrames();
  const std::array<QFrame*, 4> frames{frmNote, frmMore, frmPrice, frmMaxStock};
  frames[static_cast<size_t>(index - 1)]->setVisible(true);
}

// The stored number is one more than the position: the entry at index 0 carries 1.
void frmGood::FillCmbGType() {
  cmbGType->clear();
  cmbGType->addItem(QStringLiteral("مواد اوليه | کالا"), 1);
  cmbGType->addItem(QStringLiteral("خدمات | سربار"), 2);
  cmbGType->addItem(QStringLiteral("بسته | محصول"), 3);
  cmbGType->setCurrentIndex(0);
}

// Each entry carries its Counter as item data, which is what FillCmbPic searches for. The list is
// emptied before the connection is tried, so it does not keep old units when that fails.
void frmGood::FillCmbUnit() {
  cmbUnit->clear();
  WithConnection(this, QStringLiteral("FillCmbUnit"), [&] {
    gSQL = QStringLiteral("SELECT Counter, COALESCE(Name, '') AS Name FROM Types WHERE TypeNo = 61 ORDER BY Name");
    for (db::RecordsetPtr rs = gConnection->Execute(gSQL); !rs->Eof(); rs->MoveNext())
      cmbUnit->addItem(rs->Text(QStringLiteral("Name")), rs->Long(QStringLiteral("Counter")));
  });
}

// Here position and stored number agree: the blank entry at index 0 carries 0, and list 3 sits at
// index 3.
void frmGood::FillCmbFavoriteTab() {
  cmbFavoriteTab->clear();
  cmbFavoriteTab->addItem(QString(), 0);
  for (int n = 1; n <= 5; ++n) cmbFavoriteTab->addItem(QStringLiteral("ليست ") + QString::number(n), n);
}

// Selects the unit whose number is in lastUnit_; no picture is involved, whatever the name says.
// Numbers below 1 mean no unit. A number missing from the list makes findData return -1, which
// also leaves the combo without a choice.
void frmGood::FillCmbPic() {
  if (lastUnit_ < 1) {
    cmbUnit->setCurrentIndex(-1);
    return;
  }
  cmbUnit->setCurrentIndex(cmbUnit->findData(static_cast<qlonglong>(lastUnit_)));
}

void frmGood::FillGoodDataGrid() {
  if (!WithConnection(this, QStringLiteral("FillGoodDataGrid"), [&] {
        recentGoods_.Cn = gConnection;
        // The highest IDs come first, so the list holds up to 15 active goods with the newest on
        // top. A change to a good's name or price does not move it, as the order depends on the ID
        // alone.
        gSQL = QStringLiteral("SELECT Ean_Code, Name, Cost FROM Goods WHERE ISActive = 1 ORDER BY ID DESC LIMIT 15");
        if (recentGoods_.Execute(gSQL, db::adOpenKeyset, db::adLockReadOnly)) {
          SetDataSource(*Grid2, *recentGoods_.Rs);
          // Column 0 is kept for the row number, so Ean_Code, selected first, belongs to column 1,
          // where Grid2_DblClick looks for it.
          Grid2->SetTextMatrix(0, 1, QStringLiteral("کد کالا"));
          Grid2->SetTextMatrix(0, 2, QStringLiteral("نام کالا"));
          Grid2->SetTextMatrix(0, 3, QStringLiteral("قيمت"));
          for (int row = 1; row < Grid2->Rows(); ++row) {
            Grid2->SetTextMatrix(row, 0, QString::number(row));
            Grid2->SetRowHeight(row, platform::TwipsToPixels(280));
          }
        }
      }))
    return;
  MessageBox::FormInit(this);
}

void frmGood::Grid2_DblClick() {
  const int row = Grid2->Row();
  // Row 0 holds the headings, and a double click there must not be taken for a good.
  if (row < 1 || row >= Grid2->Rows()) return;
  const QString barcode = Grid2->TextMatrix(row, 1).trimmed();
  if (barcode.isEmpty()) return;
  txtBarcode->setText(barcode);
  // 13 is the character code of Enter, so the picked good takes the same way as a typed barcode:
  // quotes removed, good read, related codes and grouping brought up to date.
  txtBarcode_KeyPress(13);
}

// Works on its own copy, so the quotes are removed without touching the caller's text. If the
// query cannot run, found stays false and the answer is the same as for a barcode without related
// codes.
bool frmGood::GetRelatedCode(QString barcode) {
  barcode = RemoveQuotes(barcode);
  bool found = false;
  WithConnection(this, QStringLiteral("GetRelatedCode"), [&] {
    gSQL = QStringLiteral("SELECT COUNT(*) FROM tblRelatedCode WHERE Ean_Code = ?");
    found = gConnection->Scalar(gSQL, {barcode}).toLongLong() > 0;
  });
  return found;
}

// Red marks a barcode that has related codes; otherwise the button takes the highlight colour. The
// barcode is read from the box, so this has to be called after its text was set.
void frmGood::SetRelatedCodePicture() {
  SetButtonColor(btnRelatedCode, GetRelatedCode(txtBarcode->text()) ? QColor(255, 0, 0)
                                                                     : QApplication::palette().color(QPalette::Highlight));
}

// An empty path, a missing file and a file Qt cannot decode end alike: the pixmap stays null and
// the label is cleared. picturePath_ is not touched here.
void frmGood::SetPicture(const QString& path) {
  QPixmap picture;
  if (!path.isEmpty() && FileExists(path)) picture.load(path);
  if (picture.isNull()) GoodPic->clear();
  else GoodPic->setPixmap(picture);
}

void frmGood::GoodPic_Click() {
  const QString path = QFileDialog::getOpenFileName(
      this, QString(), QString(),
      QStringLiteral("All (*.jpg *.jpeg *.bmp *.ico *.emf *.wmf)"), nullptr, QFileDialog::ReadOnly);
  if (path.isEmpty()) return;
  QPixmap picture;
  // An unreadable file ends the routine before anything has changed, so the shown picture and
  // picturePath_ still belong together.
  if (!picture.load(path)) return;
  GoodPic->setPixmap(picture);
  picturePath_ = path;
}

void frmGood::SetType(int type) {
  // An exclusive group refuses to uncheck its checked button. Lifting the rule for a moment lets
  // both buttons be set freely, so a type other than 1 or 2 leaves neither checked.
  rdoType->setExclusive(false);
  rdoType0->setChecked(type == 2);
  rdoType1->setChecked(type == 1);
  rdoType->setExclusive(true);
}

// The good's fields as a new good starts: everything but the barcode box and the grouping.
void frmGood::ClearGoodFields() {
  txtSpecCode->setPalette(QPalette());  // drops the colour of a refused equivalent code
  NodeCh_Code = 0;
  lastUnit_ = 0;
  cmbUnit->setCurrentIndex(-1);
  chkAQIS->setChecked(false);
  chkISFavorite->setChecked(false);
  // Form_Load calls this before it fills the combos, so on a new window the list is still empty
  // and -1 is the fitting index.
  cmbFavoriteTab->setCurrentIndex(cmbFavoriteTab->count() > 0 ? 0 : -1);
  // A new good starts as a counted one.
  SetType(2);
  for (QLineEdit* box : {txtSpecCode, txtName, txtInPocket, txtNote, txtPercent, txtEnName, txtStockNo1}) box->clear();
  txtMin->setText(QStringLiteral("0"));
  txtMax->setText(QStringLiteral("100"));
  for (QLineEdit* box : {txtCost, txtLastPrice, txtAvePrice, txtTotalPrice, txtArticlePrice, txtTaxValue})
    box->setText(QStringLiteral("0"));
  GoodPic->clear();
  picturePath_.clear();
  cmbGType->setCurrentIndex(cmbGType->count() > 0 ? 0 : -1);
}

// The arrays run parallel to the level boxes and are emptied with them, so that no ID of the
// previous good stays behind a blank box. An empty first box also lets txtBarcode_LostFocus read a
// good again.
void frmGood::ClearLevelState() {
  DecodedLevelID.fill(0);
  LevelValueID.fill(0);
  LevelValueCode.fill(QString());
  for (int level = 1; level <= kLevels; ++level) LevelBox(level)->clear();
}

void frmGood::cmdNew_Click() {
  try {
    cmdMode1_Click();
    ClearGoodFields();
    txtBarcode->clear();
    loadedBarcode_.clear();
    proposedBarcode_.clear();
    ClearLevelState();
    // With the check box ticked, the grouping code stays for the next good. Its leave routine is
    // then run again, because the levels were cleared just above.
    if (!chkComplexeCode->isChecked()) txtComplexeCode->clear();
    else txtComplexeCode_LostFocus();
    // Comes last because moving the focus triggers the leave step of the box that had it, which
    // should meet the cleared fields and not the old good.
    txtBarcode->setFocus(Qt::OtherFocusReason);
  } catch (const platform::RuntimeError& e) {
    MessageBox::ReportFormError(e.Err(), this, QStringLiteral("cmdNew_Click"));
  }
}

void frmGood::cmdExit_Click() {
  // Inside the MDI area the frame is what has to be closed. It passes the close on to this widget,
  // so closeEvent and Form_Unload still run.
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->close();
  else close();
}

// The goods list, opened as the main window's goods-list command opens it.
void frmGood::cmdSearch_Click() {
  try {
    // A list window that already exists is brought to the front; Instance is asked only when there
    // is none.
    QWidget* list = WindowRegistry::Existing(QStringLiteral("frmGoodList"));
    if (!list) list = WindowRegistry::Instance(QStringLiteral("frmGoodList"));
    if (!list) return;
    list->show();
    list->raise();
    list->activateWindow();
  } catch (const platform::RuntimeError& e) {
    MessageBox::ReportFormError(e.Err(), this, QStringLiteral("cmdSearch_Click"));
  }
}

void frmGood::btnGoodList_Click() {
  try {
    Openers::ShowModal(QStringLiteral("frmGoodSearch"), this);
    txtBarcode->setText(Barcode);
    // From here on the steps are those of txtBarcode_Enter, so a good picked in the search is
    // shown just like a typed one.
    ReadBarcode();
    SetRelatedCodePicture();
    txtComplexeCode_LostFocus();
  } catch (const platform::RuntimeError& e) {
    MessageBox::ReportFormError(e.Err(), this, QStringLiteral("btnGoodList_Click"));
  }
}

// The text without quotes is written back to the box first, because SetRelatedCodePicture reads
// the barcode from there. The grouping comes last, after the good has been read.
void frmGood::txtBarcode_Enter() {
  txtBarcode->setText(RemoveQuotes(txtBarcode->text()));
  ReadBarcode();
  SetRelatedCodePicture();
  txtComplexeCode_LostFocus();
}

// Lets code act as if a key had been pressed in the barcode box. It loads the window first if
// needed and reports errors itself, so Grid2_DblClick can call it without a try block.
void frmGood::txtBarcode_KeyPress(int keyAscii) {
  try {
    EnsureLoaded();
    txtBarcode->setText(RemoveQuotes(txtBarcode->text()));
    if (keyAscii == 13) txtBarcode_Enter();
    FilterKeyAscii(QStringLiteral("S"), keyAscii);
  } catch (const platform::RuntimeError& e) {
    MessageBox::ReportFormError(e.Err(), this, QStringLiteral("txtBarcode_KeyPress"));
  }
}

void frmGood::txtBarcode_LostFocus() {
  txtBarcode->setText(RemoveQuotes(txtBarcode->text()));
  // Text in the first level box stops the read, so what was changed in the other fields since then
  // is not overwritten by leaving the box. Enter makes no such test and reads the good in either
  // case; it also runs the grouping step, which is left out here.
  if (!LevelBox(1)->text().trimmed().isEmpty()) return;
  ReadBarcode();
  SetRelatedCodePicture();
}
