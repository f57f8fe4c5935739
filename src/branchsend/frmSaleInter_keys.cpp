/*
 * Turns keyboard events on the watched widgets into commands of the window. eventFilter acts on
 * plain Enter at the press, but hands shortcuts to FormKeys at the release, and then just for a
 * key whose press was seen here too. IsFormKey is the single list of accepted shortcuts:
 * HandlesKey uses it to tell whether a key belongs to this window, and FormKeys uses it before
 * Form_KeyDown picks the command. The commands work on mode_, barcode_, searchCancel_ and the rows
 * of Grid1. Line quantity changes, reprints by document number and the day's totals are carried
 * out here as well.
 */
#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "branchsend/InterRoutines.h"
#include "branchsend/frmSaleInter.h"
#include "core/ConnectionScope.h"
#include "core/DocumentLines.h"
#include "core/DailyTakings.h"
#include "core/MainModule.h"
#include "core/MessageBox.h"
#include "core/Numeric.h"
#include "core/Openers.h"
#include "core/Rights.h"
#include "core/SharedState.h"
#include "core/WindowKeys.h"
#include "core/WindowRegistry.h"
#include "core/mduConvert.h"
#include "core/mduPublicMethod_lookups.h"
#include "core/mduPublicMethod_settings.h"
#include "core/mduShellCommand.h"
#include "platform/Grid.h"
#include "platform/Settings.h"

using namespace MainModule;
using branchsend::Plain;
using branchsend::Value;

namespace {

using WindowKeys::kCtrl;

constexpr int kEnter = 13;
constexpr int kEscape = 27;
constexpr int kUp = 38;
constexpr int kDown = 40;
constexpr int kF10 = 121;
constexpr int kF12 = 123;

const QString kWarning = QStringLiteral("اخطار!");

// Lets queued repaints and focus changes happen before the next step. Events handled here can call
// the window's own slots, so member state may differ afterwards.
void Yield(int times = 1) {
  for (int i = 0; i < times; ++i) QCoreApplication::processEvents();
}

}  // namespace

bool frmSaleInter::eventFilter(QObject* watched, QEvent* event) {
  const bool formKeys = watched->property("dovrinFormKeys").toBool();
  // When another window becomes active, the release of a held key goes there. Forgetting the press
  // keeps a later release from being paired with it.
  if (formKeys && event->type() == QEvent::FocusOut &&
      static_cast<QFocusEvent*>(event)->reason() == Qt::ActiveWindowFocusReason)
    pressedHere_.Forget();
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (formKeys) pressedHere_.Press(*key);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (watched == txtBarcode && enter && key->modifiers() == Qt::NoModifier) {
      txtBarcode_KeyDown(kEnter, 0);
      return true;
    }
    if (watched == txtQTY && enter && key->modifiers() == Qt::NoModifier) {
      // With a quantity of 0 Enter is swallowed and no line is booked.
      if (Value(txtQTY->text()) != 0) {
        lines_->amounts.Recompute();
        cmdOk_Click();
      }
      return true;
    }
    if (watched == Grid1 && enter && key->modifiers() == Qt::NoModifier) {
      txtQTY->setFocus(Qt::OtherFocusReason);
      txtQTY->selectAll();
      return true;
    }
  } else if (event->type() == QEvent::KeyRelease) {
    auto* key = static_cast<QKeyEvent*>(event);
    // A held key sends repeated releases; passing over them makes a shortcut run once, when the
    // key really goes up.
    if (key->isAutoRepeat()) return QWidget::eventFilter(watched, event);
    // Only a key pressed here: the release of a key that closed a dialog does nothing.
    if (formKeys && pressedHere_.Release(*key))
      FormKeys(WindowKeys::VirtualKey(key->key()), WindowKeys::ShiftState(key->modifiers()));
    else if (formKeys && key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier)
      searchCancel_ = false;  // the Escape that closed a prompt: its cancel is done, nothing is abandoned
    if (watched == txtSearch && (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up) &&
        key->modifiers() == Qt::NoModifier) {
      // If the search box also takes shortcuts, Form_KeyDown has already moved the focus to Grid1.
      // This block runs later, so a visible Grid2 ends up with the focus.
      cmdCombo_Click();
      if (Grid2->isVisible()) Grid2->setFocus(Qt::OtherFocusReason);
      ApplyBranchRow();
    }
    if (watched == Grid2) {
      // Enter hides the list and, being no arrow key, also meets the next condition, so the focus
      // returns to the search box. A letter key meets that second condition alone and leaves the
      // list open.
      if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier)
        Grid2->hide();
      if (key->key() != Qt::Key_Left && key->key() != Qt::Key_Right && key->key() != Qt::Key_Up &&
          key->key() != Qt::Key_Down)
        txtSearch->setFocus(Qt::OtherFocusReason);
    }
  } else if (event->type() == QEvent::FocusIn) {
    if (watched == rdoSalesType[0] || watched == rdoSalesType[1]) rdoSalesType_GotFocus();
    if (watched == txtSearch) txtSearch->setSelection(0, 30);
  } else if (event->type() == QEvent::FocusOut && watched == txtSearch) {
    if (!Grid2->isVisible()) {
      // During FocusOut the next focus widget may not be settled, so the move waits until the
      // event loop is reached again. The list and the focus are tested anew then, since either can
      // have changed. Passing this as context drops the call if the window is gone.
      QTimer::singleShot(0, this, [this] {
        if (!Grid2->isVisible() && focusWidget() != txtBarcode) {
          txtBarcode->setFocus(Qt::OtherFocusReason);
          txtBarcode->selectAll();
        }
      });
    }
  }
  return QWidget::eventFilter(watched, event);
}

// The modifier state is compared as a whole, so Ctrl+Shift+S matches neither group. Letters and
// digits can be written as characters because their virtual key codes equal the character codes.
bool frmSaleInter::IsFormKey(int keyCode, int shift) {
  if (shift == 0) return keyCode == kUp || keyCode == kDown || keyCode == kEscape || keyCode == kF10 || keyCode == kF12;
  if (shift == kCtrl)
    return keyCode == kEnter || (keyCode >= '2' && keyCode <= '8') || keyCode == 'D' || keyCode == 'H' ||
           keyCode == 'K' || keyCode == 'O' || keyCode == 'P' || keyCode == 'R' || keyCode == 'S' || keyCode == 'T';
  return false;
}

// A null focus gives false before it is dereferenced, and isAncestorOf leaves out marked widgets
// of other windows.
bool frmSaleInter::HandlesKey(const QKeyEvent& key, const QWidget* focus) const {
  return focus && focus->property("dovrinFormKeys").toBool() && isAncestorOf(focus) &&
         IsFormKey(WindowKeys::VirtualKey(key.key()), WindowKeys::ShiftState(key.modifiers()));
}

void frmSaleInter::FormKeys(int keyCode, int shift) {
  if (IsFormKey(keyCode, shift)) Form_KeyDown(keyCode, shift);
}

void frmSaleInter::Form_KeyDown(int keyCode, int shift) {
  const bool ctrl = shift == kCtrl;
  const bool alone = shift == 0;
  const auto focusBox = [](QLineEdit* box) {
    box->setFocus(Qt::ShortcutFocusReason);
    box->setSelection(0, 10);
  };
  if (ctrl && keyCode == kEnter) {
    // cmdSave_Click disables the button while it writes, so Ctrl+Enter does nothing during a
    // running save.
    if (cmdSave->isEnabled()) cmdSave_Click();
  } else if (alone && keyCode == kF10) {
    cmdSave_Click();
  } else if (ctrl && keyCode == '2') {
    // While Check1 is ticked the discount is worked out as a percentage, so the amount box is not
    // offered for typing.
    if (Check1->isChecked()) MessageBox::MsgBox(QStringLiteral("تخفيف در صدي محسوب ميگردد"), MessageBox::vbInformation, kWarning);
    else focusBox(txtDiscount);
  } else if (ctrl && keyCode == '3') {
    focusBox(txtSumReceived);
  } else if (ctrl && keyCode == '4') {
    focusBox(txtOther);
  } else if (ctrl && keyCode == '5') {
    // setChecked emits no clicked signal, hence the direct call of the handler.
    Check1->setChecked(!Check1->isChecked());
    Check1_Click();
  } else if (ctrl && keyCode == '6') {
    // Flips the document kind: mode_ 2 gives index 1, which rdoType_Click turns into mode_ 3;
    // mode_ 3 gives index 0 and goes back to 2. The document number is proposed anew each time.
    const int index = mode_ == 2 ? 1 : 0;
    rdoType_Click(index);
    rdoType[index]->setChecked(true);
    Yield(6);
    txtBarcode->setFocus(Qt::OtherFocusReason);
  } else if (ctrl && keyCode == '7') {
    ChangeLineQuantity();
  } else if (keyCode == kUp || (alone && keyCode == kDown)) {
    Grid1->setFocus(Qt::OtherFocusReason);
  } else if (ctrl && keyCode == '8') {
    btnGoodSearch_Click();
    // barcode_ is empty when nothing was picked and also after a booked line, since ResetEntry
    // clears it. If AddToList refused the quantity or the total it is still filled, and the focus
    // stays where the refusal left it.
    if (barcode_.isEmpty()) txtBarcode->setFocus(Qt::OtherFocusReason);
  } else if ((ctrl && keyCode == 'K') || (alone && keyCode == kF12)) {
    // The cash drawer belongs to the main window.
    if (QWidget* main = WindowRegistry::MainWindow(this))
      QMetaObject::invokeMethod(main, "mnuOpenCash_Click", Qt::DirectConnection);
  } else if (alone && keyCode == kEscape) {
    // A pending search cancel uses up this Escape. Without one, NewFactor empties the document on
    // screen, and it does not ask first.
    if (searchCancel_) searchCancel_ = false;
    else NewFactor();
  } else if (ctrl && keyCode == 'D') {
    cmdDel_Click();
  } else if (ctrl && keyCode == 'P') {
    Openers::ShowModal(QStringLiteral("frmRePrint"), this);
  } else if (ctrl && keyCode == 'R') {
    if (Rights::IsCommandEnabled(QStringLiteral("mnuDelFactor")))
      Openers::ShowModal(QStringLiteral("frmDeleteFactor"), this);
  } else if (ctrl && keyCode == 'S') {
    mduShellCommand::StartDovrinAcc(QStringLiteral("mnuRptStockPara"));
  } else if (ctrl && keyCode == 'T') {
    if (platform::GetSetting(platform::kAppName, QStringLiteral("Cash"), QStringLiteral("DisplayDailySale")).trimmed() ==
        QLatin1String("1"))
      ShowDailyTotals();
  }
}

// Hands a row and quantity to ChangeLineQuantity, which reads them after its dialog has closed.
// The row number has to fit into 16 bits, at most 32767.
void frmSaleInter::SetChangedRow(int rowNo, double quantity) {
  changedRowNo_ = static_cast<qint16>(rowNo);
  changedRowQty_ = quantity;
}

void frmSaleInter::ChangeLineQuantity() {
  // The last grid row is the empty entry row, so the lines end at Rows() - 2. With two lines there
  // are 4 rows: lastLine is 2, and a cursor on row 3 falls back to row 2. Without lines lastLine
  // is 0 and the dialog gets row number 0.
  const int lastLine = Grid1->Rows() - 2;
  const int row = Grid1->Row() <= lastLine ? Grid1->Row() : lastLine;
  const int rowNo = row >= 1 ? static_cast<int>(Value(Grid1->TextMatrix(row, 1))) : 0;
  const double rowQty = row >= 1 ? Value(Grid1->TextMatrix(row, 4)) : 0;
  // Cleared before the dialog opens, so a row left from an earlier change is not applied again; 0
  // afterwards means no change.
  changedRowNo_ = 0;
  Openers::ShowModal(QStringLiteral("frmChangeQty"), this, {{QStringLiteral("RowNo"), rowNo}, {QStringLiteral("RowQTY"), rowQty}});
  if (changedRowNo_ != 0 && changedRowNo_ <= Grid1->Rows() - 2) {
    Grid1->SetTextMatrix(changedRowNo_, 4, Plain(changedRowQty_));
    Grid1->SetTextMatrix(changedRowNo_, 6,
                         Plain(Value(Grid1->TextMatrix(changedRowNo_, 4)) * Value(Grid1->TextMatrix(changedRowNo_, 5))));
    Yield();
    CalculateSum();
  }
  txtBarcode->setFocus(Qt::OtherFocusReason);
}

// Gives an empty string when the document is not found, its sum is null or the query did not run.
QString frmSaleInter::GetDocSum(double code) {
  QString sum;
  lines_->Run(QStringLiteral("GetDocSum"), [&](db::Connection& connection) {
    const QVariant value =
        connection.Scalar(QStringLiteral("SELECT DocSum FROM Whs_QTYDocHInternal WHERE Code = ?"), {code});
    sum = value.isValid() && !value.isNull() ? Plain(value.toDouble()) : QString();
  });
  return sum;
}

void frmSaleInter::PrintRoutine(double code) { branchsend::PrintDocument(code, this); }

// The cast compares numbers by value, so a stored '0012' is found by 12. Among several matches the
// lowest Code is taken; 0 stands for no match or a failed query, and btnRePrint_Click prints
// nothing then.
double frmSaleInter::GetCodeByDocNo(qint64 docNo) {
  double code = 0;
  lines_->Run(QStringLiteral("GetCodeByDocNo"), [&](db::Connection& connection) {
    const QVariant value = connection.Scalar(
        QStringLiteral("SELECT Code FROM Whs_QTYDocHInternal WHERE CAST(DocNo AS BIGINT) = ? ORDER BY Code LIMIT 1"),
        {docNo});
    code = value.isValid() ? value.toDouble() : 0;
  });
  return code;
}

void frmSaleInter::btnRePrint_Click() {
  const QString answer = MessageBox::InputBox(QStringLiteral("شماره فاکتور را وارد نمائيد"), gCompanyName);
  // An entry such as 12.5 is refused below because it becomes 12 as an integer and no longer
  // equals the number typed. The limit of 9.0e15 lies just under 2^53, up to which a double holds
  // whole numbers exactly.
  const double number = Numeric::NumericPrefix(answer);
  // Only a whole number in the range of the document numbers is looked up.
  if (number <= 0 || number != static_cast<double>(static_cast<qint64>(number)) || number > 9.0e15) return;
  const double code = GetCodeByDocNo(static_cast<qint64>(number));
  // No document of that number: there is nothing to print.
  if (code == 0) return;
  PrintRoutine(code);
}

void frmSaleInter::btnPrintBarcode_Click() { lines_->PrintLabels(); }

// Errors are reported under the name of Form_KeyDown, the handler whose shortcut leads here.
void frmSaleInter::ShowDailyTotals() {
  try {
    DailyTakings::Show(this, DailyTakings::Headers::Internal, lblDailyPrice, QStringLiteral("فروش روزانه  :"),
                       lblDailyReceivedPrice, QStringLiteral("مبلغ روزانه  :"));
  } catch (const platform::RuntimeError& e) {
    ReportError(e, QStringLiteral("Form_KeyDown"));
  }
}
