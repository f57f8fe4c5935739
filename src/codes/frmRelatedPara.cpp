/*
 * Gives several goods the same grouping in one save. SetOpener resets the window and fills the
 * goods grid from the options, and FirstSet loads one good's present levels as the starting point.
 * A level button opens the picker frmParametersList, which answers through SetListValue;
 * SelectLevelValue then stores the choice, clears the deeper levels and rebuilds the complex code
 * with MakeGood. Level names, ids and codes are kept in parallel arrays indexed from 1, which have
 * to change together. cmdSave_Click writes the ids and the complex code to the goods in the grid.
 */
#include "codes/frmRelatedPara.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "codes/ListWindow.h"
#include "core/ConnectionScope.h"
#include "core/ErrorReport.h"
#include "core/KeyFilter.h"
#include "core/KeyboardLayout.h"
#include "core/MainModule.h"
#include "core/MessageBox.h"
#include "core/SharedState.h"
#include "core/mduCodePara.h"
#include "platform/ErrObject.h"
#include "platform/Grid.h"
#include "platform/WindowFit.h"

using namespace MainModule;

namespace {

constexpr int kRtl = MessageBox::vbMsgBoxRight | MessageBox::vbMsgBoxRtlReading;
constexpr int kRowHeight = platform::TwipsToPixels(400);
// The picker opens 800 twips right of and 900 twips below its level button's corner.
constexpr int kPickerOffsetX = platform::TwipsToPixels(800);
constexpr int kPickerOffsetY = platform::TwipsToPixels(900);

const QString kUpperFirst = QStringLiteral("ابتدا سطوح بالايي را انتخاب نماييد!");
const QString kSaved = QStringLiteral("اطلاعات جديد با موفقيت ذخيره گرديد.");
const QString kNoGoods = QStringLiteral("! كالايي در ليست وجود ندارد");
const QString kNoLevel = QStringLiteral("! هيچ سطحي انتخاب نشده است");

// The boxes are read-only for the user, so their text changes only through setText or clear in
// code.
QLineEdit* NewLockedBox(QWidget* parent, const char* name) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setReadOnly(true);
  return box;
}

// Marks a box with the application's tool tip colour. Setting the application palette on the box
// again, as Form_Load and SetSaving do, takes the mark away.
void Tint(QWidget* widget) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Base, QApplication::palette().color(QPalette::ToolTipBase));
  widget->setPalette(palette);
}

}  // namespace

frmRelatedPara::frmRelatedPara(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmRelatedPara"));
  setWindowTitle(QStringLiteral("گروه بندي همزمان چند کالا"));
  setLayoutDirection(Qt::RightToLeft);
  setModal(true);

  txtBarcode = NewLockedBox(this, "txtBarcode");
  txtGDesc = NewLockedBox(this, "txtGDesc");
  txtGCode = NewLockedBox(this, "txtGCode");
  txtComplexCode = NewLockedBox(this, "txtComplexCode");
  auto* good = new QGridLayout;
  // A caption and its box take two neighbouring layout columns, so col 1 lands in columns 2 and 3.
  const auto addBox = [&](int row, int col, const QString& caption, QLineEdit* box) {
    auto* label = new QLabel(caption, this);
    label->setBuddy(box);
    good->addWidget(label, row, col * 2);
    good->addWidget(box, row, col * 2 + 1);
  };
  addBox(0, 0, QStringLiteral("کد کالا :"), txtBarcode);
  addBox(0, 1, QStringLiteral("نام كالا :"), txtGDesc);
  addBox(1, 0, QStringLiteral("كد معادل  :"), txtGCode);
  addBox(1, 1, QStringLiteral("كد تركيبي :"), txtComplexCode);

  auto* levels = new QGroupBox(QStringLiteral("سطوح گروه بندي"), this);
  levels->setObjectName(QStringLiteral("fraLevels"));
  auto* levelLayout = new QGridLayout(levels);
  levelLayout->setVerticalSpacing(2);
  // Level k is stored at index k and shown in layout row k - 1. Index 0 of the arrays is not used
  // here, so they need room for kLevels + 1 entries.
  for (int k = 1; k <= kLevels; ++k) {
    const QString n = QString::number(k);
    auto* label = new QLabel(levels);
    label->setObjectName(QStringLiteral("lbl") + n);
    auto* box = NewLockedBox(levels, "");
    box->setObjectName(QStringLiteral("txt") + n);
    // Keeps the Tab key from stopping at the level texts; the button beside them is the way to
    // change a level.
    box->setFocusPolicy(Qt::NoFocus);
    auto* button = codes::NewButton(levels, "", QStringLiteral("..."));
    button->setObjectName(QStringLiteral("cmd") + n);
    button->setFixedWidth(36);
    button->setToolTip(QStringLiteral("انتخاب"));
    lbl[static_cast<size_t>(k)] = label;
    txt[static_cast<size_t>(k)] = box;
    cmd[static_cast<size_t>(k)] = button;
    levelLayout->addWidget(label, k - 1, 0);
    levelLayout->addWidget(box, k - 1, 1);
    levelLayout->addWidget(button, k - 1, 2);
    // k is captured by value, so each button keeps its own level number after the loop has moved
    // on.
    connect(button, &QPushButton::clicked, this, [this, k] { LevelButton_Click(k); });
  }
  // An empty row below the last level takes the spare height and keeps the level rows together at
  // the top.
  levelLayout->setRowStretch(kLevels, 1);

  auto* goods = new QGroupBox(QStringLiteral("كالاها"), this);
  goods->setObjectName(QStringLiteral("frmGoods"));
  dgvGoods = new platform::Grid(goods);
  dgvGoods->setObjectName(QStringLiteral("dgvGoods"));
  dgvGoods->setSelectionBehavior(QAbstractItemView::SelectRows);
  auto* goodsLayout = new QVBoxLayout(goods);
  goodsLayout->addWidget(dgvGoods);

  cmdSave = codes::NewButton(this, "cmdSave", QStringLiteral("ذخيره"));
  cmdExit = codes::NewButton(this, "cmdExit", QStringLiteral("خروج"));
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(cmdSave);
  buttons->addStretch();
  buttons->addWidget(cmdExit);

  auto* middle = new QHBoxLayout;
  middle->addWidget(levels, 2);
  middle->addWidget(goods, 3);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(good);
  layout->addLayout(middle, 1);
  layout->addLayout(buttons);
  resize(860, 600);
  platform::ScrollContent(this);

  KeyFilter::Attach(txtBarcode, FieldKind::Text);
  KeyFilter::Attach(txtGCode, FieldKind::Text, FieldOption::EnglishKeyboard);
  KeyFilter::Attach(txtGDesc, FieldKind::Text, FieldOption::PersianKeyboard);
  connect(cmdSave, &QPushButton::clicked, this, &frmRelatedPara::cmdSave_Click);
  connect(cmdExit, &QPushButton::clicked, this, &frmRelatedPara::cmdExit_Click);
  Form_Load();
}

// A fresh load: no level chosen, every level row hidden, the grid with its header and one empty row.
void frmRelatedPara::Form_Load() {
  // Setting this again makes the next activation fetch the level captions anew for this showing.
  mFirstActivate = true;
  mLevelId.fill(0);
  for (QString& code : mLevelCode) code.clear();
  ClearPickedValue();
  Barcode.clear();
  GCode.clear();
  for (QLineEdit* box : {txtBarcode, txtGDesc, txtGCode, txtComplexCode}) {
    box->clear();
    box->setEnabled(true);
    // Removes the tint that a level choice or a save left on the boxes in an earlier showing.
    box->setPalette(QApplication::palette(box));
  }
  for (int k = 1; k <= kLevels; ++k) {
    const size_t i = static_cast<size_t>(k);
    lbl[i]->setVisible(false);
    txt[i]->clear();
    txt[i]->setVisible(false);
    cmd[i]->setVisible(false);
  }
  // Shrinking to the header row drops the goods of an earlier showing. The second row added below
  // is the empty one that AddToGrid fills first.
  dgvGoods->SetRows(1);
  dgvGoods->SetCols(4);
  dgvGoods->Clear();
  dgvGoods->SetRows(2);
  dgvGoods->SetTextMatrix(0, 1, QStringLiteral("کد کالا"));
  dgvGoods->SetTextMatrix(0, 2, QStringLiteral("كد معادل"));
  dgvGoods->SetTextMatrix(0, 3, QStringLiteral("نام كالا"));
  dgvGoods->SetColWidth(0, 30);
  dgvGoods->SetColWidth(1, 130);
  dgvGoods->SetColWidth(2, 110);
  dgvGoods->horizontalHeader()->setStretchLastSection(true);
  // A successful save closes the window with this button still disabled, so a reused window needs
  // it enabled here.
  cmdSave->setEnabled(true);
}

void frmRelatedPara::SetOpener(QWidget*, const QVariantMap& options) {
  Form_Load();
  GCode = options.value(QStringLiteral("GCode")).toString();
  // An entry is a list of barcode, equivalent code and name, in grid column order. A shorter list
  // gives empty texts, because QStringList::value returns a default for a missing index.
  for (const QVariant& entry : options.value(QStringLiteral("Goods")).toList()) {
    const QStringList fields = entry.toStringList();
    AddToGrid(fields.value(0), fields.value(1), fields.value(2));
  }
  if (options.contains(QStringLiteral("Barcode"))) {
    Barcode = options.value(QStringLiteral("Barcode")).toString().trimmed();
    FirstSet(Barcode);
  }
}

// Called by the picker when OK is pressed. The three values only wait here until SelectLevelValue
// takes them over after the picker has closed.
void frmRelatedPara::SetListValue(double id, const QString& name, const QString& code) {
  ListId = id;
  ListCodeDesc = name;
  ListCode = code;
}

void frmRelatedPara::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  Form_Activate();
}

void frmRelatedPara::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  // Coming back to a window that is already open sends no show event, so activation is watched
  // here as well. The visibility test leaves the first showing to showEvent.
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && isVisible()) Form_Activate();
}

void frmRelatedPara::Form_Activate() {
  try {
    if (mFirstActivate) {
      // Cleared before the call, so the captions are requested once per showing, even when the
      // call fails or activates the window again.
      mFirstActivate = false;
      mduCodePara::SetCodeLevelCaptions(QStringLiteral("frmRelatedPara"), this);
    }
    gActiveForm = this;
  } catch (const platform::RuntimeError& e) {
    MessageBox::ReportFormError(e.Err(), this, QStringLiteral("Form_Activate"));
  }
}

void frmRelatedPara::AddToGrid(const QString& barcode, const QString& second, const QString& third) {
  try {
    // The last row is the empty one: the good goes into it and a new empty row is appended. After
    // Form_Load the grid has 2 rows, so the first good fills row 1 and the count becomes 3.
    const int row = dgvGoods->Rows() - 1;
    dgvGoods->SetTextMatrix(row, 1, barcode);
    dgvGoods->SetTextMatrix(row, 2, second);
    dgvGoods->SetTextMatrix(row, 3, third);
    dgvGoods->SetRowHeight(row, kRowHeight);
    dgvGoods->SetRowCol(row, 2);
    dgvGoods->SetRows(dgvGoods->Rows() + 1);
  } catch (const platform::RuntimeError& e) {
    MessageBox::ReportFormError(e.Err(), this, QStringLiteral("AddToGrid"));
  }
}

void frmRelatedPara::FirstSet(const QString& barcode) {
  QString select = QStringLiteral(
      "SELECT g.EAN_Code, COALESCE(g.Name, '') AS GName, COALESCE(g.Spec_Code, '') AS Spec_Code, "
      "COALESCE(g.ComplexCode, '') AS ComplexCode");
  QString joins;
  for (int k = 1; k <= kLevels; ++k) {
    // Adds one set of columns and one join for each level; for k = 2 this gives t2.Name AS Name2,
    // t2.Counter AS Counter2 and t2.Code AS Code2. The numbered names are what the reading loop
    // below asks for.
    select += QStringLiteral(", t%1.Name AS Name%1, t%1.Counter AS Counter%1, t%1.Code AS Code%1").arg(k);
    // A LEFT JOIN keeps the good in the result even when it has no value on some level.
    joins += QStringLiteral(" LEFT JOIN Types t%1 ON t%1.Counter = g.LevelID%1").arg(k);
  }
  // If several goods share the barcode, the one with the lowest ID is taken.
  gSQL = select + QStringLiteral(" FROM Goods g") + joins + QStringLiteral(" WHERE g.EAN_Code = ? ORDER BY g.ID LIMIT 1");
  db::RecordsetPtr rs;
  if (!MainModule::RunOnConnection([&] { rs = gConnection->Execute(gSQL, {barcode.trimmed()}); })) return;
  // An unknown barcode leaves the boxes and levels empty and adds no row to the grid.
  if (rs->Eof()) return;
  txtBarcode->setText(rs->Text(QStringLiteral("EAN_Code")));
  txtGDesc->setText(rs->Text(QStringLiteral("GName")));
  txtGCode->setText(rs->Text(QStringLiteral("Spec_Code")));
  txtComplexCode->setText(rs->Text(QStringLiteral("ComplexCode")));
  for (int k = 1; k <= kLevels; ++k) {
    const QString n = QString::number(k);
    const size_t i = static_cast<size_t>(k);
    txt[i]->setText(rs->Text(QStringLiteral("Name") + n).trimmed());
    mLevelId[i] = rs->Double(QStringLiteral("Counter") + n);
    // The codes are kept along with the ids because MakeGood needs the codes of the upper levels
    // when only a deeper level is picked.
    mLevelCode[i] = rs->Text(QStringLiteral("Code") + n).trimmed();
  }
  // The good itself is one of the goods the save writes.
  AddToGrid(rs->Text(QStringLiteral("EAN_Code")).trimmed(), rs->Text(QStringLiteral("Spec_Code")),
            rs->Text(QStringLiteral("GName")));
}

void frmRelatedPara::txtBarcode_KeyPress(int keyAscii) {
  txtBarcode->setFocus(Qt::OtherFocusReason);
  MainModule::FilterKeyAscii(QStringLiteral("S"), keyAscii);
}

void frmRelatedPara::LevelButton_Click(int level) {
  if (level < 1 || level > kLevels) return;
  try {
    // The first level has no parent, so its picker gets 0 and no check of a level above is made.
    if (level == 1) {
      Tint(txtComplexCode);
      SelectLevelValue(51, 0);
      return;
    }
    if (txt[static_cast<size_t>(level - 1)]->text().trimmed().isEmpty()) {
      MessageBox::MsgBox(kUpperFirst, MessageBox::vbCritical | kRtl);
      return;
    }
    // Level 3, for example, opens the picker with button number 53 and the id stored for level 2
    // as the parent.
    SelectLevelValue(50 + level, mLevelId[static_cast<size_t>(level - 1)]);
  } catch (const platform::RuntimeError& e) {
    MessageBox::ReportFormError(e.Err(), this, QStringLiteral("cmd%1_Click").arg(level));
  }
}

void frmRelatedPara::SelectLevelValue(int buttonNumber, double parent) {
  const int k = buttonNumber - 50;
  if (k < 1 || k > kLevels) return;
  const size_t level = static_cast<size_t>(k);
  const QPoint corner = cmd[level]->mapToGlobal(QPoint(0, 0)) + QPoint(kPickerOffsetX, kPickerOffsetY);
  Openers::ShowModal(QStringLiteral("frmParametersList"), this,
                     {{QStringLiteral("btnNumber"), buttonNumber},
                      {QStringLiteral("Parent"), parent},
                      {QStringLiteral("Caption"), lbl[level]->text()},
                      {QStringLiteral("Position"), corner}});
  // ListId is still 0 when the picker was left without OK, and then the levels stay as they were.
  if (ListId != 0) {
    // Values below the changed level belonged to the old parent, so they are emptied. A new choice
    // on level 2 clears level 3 and all deeper ones.
    for (size_t deeper = level + 1; deeper <= static_cast<size_t>(kLevels); ++deeper) {
      mLevelId[deeper] = 0;
      txt[deeper]->clear();
      mLevelCode[deeper].clear();
    }
    mLevelId[level] = ListId;
    txt[level]->setText(ListCodeDesc.isEmpty() ? QStringLiteral("0") : ListCodeDesc);
    mLevelCode[level] = ListCode.isEmpty() ? QStringLiteral("0") : ListCode;
    txtComplexCode->setText(MakeGood());
  }
  // Resets the picked value so that leaving the next picker without OK cannot apply this choice
  // again.
  ClearPickedValue();
}

// The codes of levels 1 to k, each padded to its level's digit count in place, up to
// the first level without a code.
QString frmRelatedPara::MakeGood() {
  // With codes "04" and "017" already at full length on levels 1 and 2 and nothing on level 3, the
  // result is "04017". Without a code on level 1 the result is empty.
  if (mLevelCode[1].isEmpty()) return {};
  QString code;
  for (int k = 1; k <= kLevels; ++k) {
    const size_t i = static_cast<size_t>(k);
    mLevelCode[i] = mduCodePara::PadLevelCode(mLevelCode[i], GetLen(500 + k));
    code += mLevelCode[i].trimmed();
    // The test on k comes first and keeps i + 1 inside the array at the last level.
    if (k < kLevels && mLevelCode[i + 1].isEmpty()) break;
  }
  return code;
}

// Returns 0 when the digit count cannot be read. MakeGood calls this once for each level it adds,
// with 501 for level 1.
qint16 frmRelatedPara::GetLen(double typeNo) {
  qint16 length = 0;
  MainModule::RunOnConnection([&] { length = mduCodePara::DigitQty(static_cast<qint16>(typeNo)); });
  return length;
}

void frmRelatedPara::ClearPickedValue() {
  ListId = 0;
  ListCode.clear();
  ListCodeDesc.clear();
}

void frmRelatedPara::SetSaving(bool saving) {
  cmdSave->setEnabled(!saving);
  for (QLineEdit* box : {txtGCode, txtGDesc}) {
    box->setEnabled(!saving);
    if (saving) Tint(box);
    else box->setPalette(QApplication::palette(box));
  }
}

void frmRelatedPara::cmdSave_Click() {
  constexpr int kInfo = MessageBox::vbInformation | kRtl;
  QStringList barcodes;
  // Rows without a barcode are skipped, among them the empty row at the end of the grid. A barcode
  // that stands in two rows is passed on twice.
  for (int row = 1; row < dgvGoods->Rows(); ++row)
    if (!dgvGoods->TextMatrix(row, 1).trimmed().isEmpty()) barcodes << dgvGoods->TextMatrix(row, 1);
  if (barcodes.isEmpty()) {
    MessageBox::MsgBox(kNoGoods, kInfo, QStringLiteral("اخطار!"));
    return;
  }
  // Without a value on level 1 there is no grouping to give: the goods keep theirs.
  if (mLevelId[1] == 0) {
    MessageBox::MsgBox(kNoLevel, kInfo, QStringLiteral("اخطار!"));
    return;
  }
  // Saving is disabled before events are processed, so a second click handled there cannot start
  // another save. Processing the events lets the locked, tinted boxes be painted before the write
  // holds up the window.
  SetSaving(true);
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  const bool written = MainModule::RunOnConnection(
      [&] { codes::WriteGrouping(*gConnection, barcodes, txtComplexCode->text(), mLevelId); },
      [&](const platform::RuntimeError& e) {
        // The controls are released before the error is shown, so the goods and levels are still
        // there for another try.
        SetSaving(false);
        MessageBox::ReportFormError(e.Err(), this, QStringLiteral("cmdSave_Click"));
      });
  if (!written) {
    SetSaving(false);  // also after the connection box
    return;
  }
  MessageBox::MsgBox(kSaved, kInfo, QStringLiteral("توجه!"));
  // Closes the window only after the write succeeded and the message was confirmed; a failed save
  // leaves it open.
  accept();
}

void frmRelatedPara::cmdExit_Click() { reject(); }
