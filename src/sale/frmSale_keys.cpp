// Shortcut keys. The entry controls pass every key they release to FormKeys, which
// forwards the keys of the shortcut table to Form_KeyDown; a shortcut thus acts once,
// when its key is released in one of those controls after it was pressed there. The
// save keys act so from every other control too, the customer search box aside.

#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "core/DailyTakings.h"
#include "core/Rights.h"
#include "core/SharedState.h"
#include "core/TextRoutines.h"
#include "core/WindowKeys.h"
#include "core/mduPublicMethod_settings.h"
#include "platform/Grid.h"
#include "platform/Settings.h"
#include "sale/SaleRoutines.h"
#include "sale/frmSale.h"

using namespace MainModule;
using namespace sale;

namespace {

using WindowKeys::kCtrl;
using WindowKeys::ShiftState;
using WindowKeys::VirtualKey;

// Windows virtual-key codes, the numbering in which VirtualKey's results are compared throughout
// this window.
constexpr int vbKeyReturn = 13;
constexpr int vbKeyEscape = 27;
constexpr int vbKeyUp = 38;
constexpr int vbKeyDown = 40;

// In that numbering a letter key has the code of its ASCII capital, so the argument must be upper
// case: Letter('B') is 66.
constexpr int Letter(char c) { return c; }
// F1 is 112, so F(6) is 117 and F(12) is 123.
constexpr int F(int n) { return 111 + n; }

bool IsSaveKey(const QKeyEvent& key) {
  const int keyCode = VirtualKey(key.key());
  const int shift = ShiftState(key.modifiers());
  return (keyCode == F(6) && (shift == 0 || shift == kCtrl)) || (keyCode == vbKeyReturn && shift == kCtrl);
}

}  // namespace

// Returning true ends the event here; the other paths go on to the base class and the control
// still gets its key. The press is recorded before any branch can return, so that the release
// finds its partner even when the press was consumed.
bool frmSale::eventFilter(QObject* watched, QEvent* event) {
  const bool formKeys = watched->property("dovrinFormKeys").toBool();
  if (formKeys && event->type() == QEvent::KeyPress) pressedHere_.Press(*static_cast<QKeyEvent*>(event));
  // When another window takes over, the releases of held keys may go there. Forgetting the presses
  // keeps a stale one from pairing with a later release.
  if (formKeys && event->type() == QEvent::FocusOut &&
      static_cast<QFocusEvent*>(event)->reason() == Qt::ActiveWindowFocusReason)
    pressedHere_.Forget();
  if (event->type() == QEvent::KeyPress && watched == txtAccountSearch) {
    // Enter looks the customer up; any other key drops the customer (a lone modifier does not).
    auto* key = static_cast<QKeyEvent*>(event);
    const bool modifier = key->key() == Qt::Key_Shift || key->key() == Qt::Key_Control ||
                          key->key() == Qt::Key_Alt || key->key() == Qt::Key_Meta;
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (enter && key->modifiers() == Qt::NoModifier) {
      txtAccountSearch_KeyDown(vbKeyReturn, 0);
      return true;
    }
    // Combinations with Ctrl are left out, so copying from the box with Ctrl+C does not drop the
    // customer.
    if (!modifier && !(key->modifiers() & Qt::ControlModifier)) txtAccountSearch_KeyDown(VirtualKey(key->key()), ShiftState(key->modifiers()));
  } else if (event->type() == QEvent::FocusOut && watched == txtAccountSearch) {
    txtAccountSearch_LostFocus();
  } else if (event->type() == QEvent::KeyPress && watched == txtBarcode) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      // Enter is handled on the press and goes no further. Its release still reaches FormKeys:
      // plain Enter is not in the shortcut table, but Ctrl+Enter is, so there the save follows
      // when the key is let go.
      txtBarcode_KeyDown(vbKeyReturn, ShiftState(key->modifiers()));
      return true;
    }
  } else if (event->type() == QEvent::KeyRelease && formKeys) {
    // Only a key pressed here: the release of a key that closed a dialog does nothing.
    auto* key = static_cast<QKeyEvent*>(event);
    if (pressedHere_.Release(*key)) FormKeys(VirtualKey(key->key()), ShiftState(key->modifiers()));
    else if (!key->isAutoRepeat() && key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier)
      EscapeLeftPrompt();
  } else if (event->type() == QEvent::FocusIn) {
    if (watched == txtReturn) {
      // The change box is reformatted when it gets the focus.
      const QString text = FormatNumberBox(txtReturn);
      // The text is written only when the format changes it, which spares the box a needless
      // change signal.
      if (txtReturn->text() != text) txtReturn->setText(text);
    }
    for (int i = 0; i < 2; ++i)
      if (watched == rdoSalesType[i]) rdoSalesType_GotFocus(i);
  }
  return QWidget::eventFilter(watched, event);
}

// The gate in front of Form_KeyDown: a shortcut added there must be listed here too, or FormKeys
// drops it. The modifiers must match exactly, so Ctrl+Shift+B is refused. F4 is not in the table;
// F6 is, both with Ctrl and without.
bool frmSale::IsFormKey(int keyCode, int shift) {
  if (shift == kCtrl) {
    switch (keyCode) {
      case vbKeyReturn:
      case Letter('B'): case Letter('C'): case Letter('D'): case Letter('H'): case Letter('J'):
      case Letter('L'): case Letter('M'): case Letter('P'): case Letter('Q'): case Letter('R'):
      case Letter('S'): case Letter('T'): case Letter('Z'):
      case F(6): return true;
      default: return false;
    }
  }
  return shift == 0 && (keyCode == vbKeyEscape || keyCode == vbKeyUp || keyCode == vbKeyDown || keyCode == F(2) ||
                        keyCode == F(3) || (keyCode >= F(5) && keyCode <= F(12)));
}

// Tells whether a key would act with the focus where it is. Focus outside this window gives false;
// an entry control answers to the whole shortcut table; the other controls answer to the save
// keys, except the customer search box.
bool frmSale::HandlesKey(const QKeyEvent& key, const QWidget* focus) const {
  if (!focus || !isAncestorOf(focus)) return false;
  if (focus->property("dovrinFormKeys").toBool()) return IsFormKey(VirtualKey(key.key()), ShiftState(key.modifiers()));
  return focus != txtAccountSearch && IsSaveKey(key);
}

// The save keys of a control that is not an entry control (a list, a button) reach the
// window as the control leaves them; the entry controls' own keys came through FormKeys.
void frmSale::keyPressEvent(QKeyEvent* event) {
  // HandlesKey rejects a null focus, so it has to stand before the use of focus in the condition.
  // The press is recorded and accepted here; the save itself waits for keyReleaseEvent.
  const QWidget* focus = focusWidget();
  if (IsSaveKey(*event) && HandlesKey(*event, focus) && !focus->property("dovrinFormKeys").toBool()) {
    pressedHere_.Press(*event);
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

void frmSale::keyReleaseEvent(QKeyEvent* event) {
  const QWidget* focus = focusWidget();
  if (IsSaveKey(*event) && HandlesKey(*event, focus) && !focus->property("dovrinFormKeys").toBool()) {
    // The release is accepted even when its press was not recorded here, as after a dialog closed
    // by Ctrl+Enter; in that case nothing is saved.
    event->accept();
    if (pressedHere_.Release(*event)) FormKeys(VirtualKey(event->key()), ShiftState(event->modifiers()));
    return;
  }
  QWidget::keyReleaseEvent(event);
}

bool frmSale::OwnsKey(const QKeyEvent& key) const { return IsFormKey(VirtualKey(key.key()), ShiftState(key.modifiers())); }

// Call this after the buttons exist and their handlers are connected: findChildren sees the
// present buttons only, and Qt runs the slots of a signal in the order of connection.
void frmSale::ReturnFocusAfterClicks() {
  for (QPushButton* button : findChildren<QPushButton*>()) {
    connect(button, &QPushButton::pressed, this, [this] { focusAtPress_ = window()->focusWidget(); });
    // Connected after every handler of the button, so it runs last.
    connect(button, &QPushButton::clicked, this, [this, button] {
      QWidget* now = window()->focusWidget();
      // A handler that focused another control (or another window's) meant it.
      const bool movedOnPurpose = now && now != focusAtPress_ && now != button;
      focusAtPress_ = nullptr;
      // The window may have been closed by the handler, as by an exit button; a hidden window
      // takes no focus.
      if (!movedOnPurpose && isVisible()) txtBarcode->setFocus(Qt::OtherFocusReason);
    });
  }
}

void frmSale::FormKeys(int keyCode, int shift) {
  if (IsFormKey(keyCode, shift)) Form_KeyDown(keyCode, shift);
}

void frmSale::Form_KeyDown(int keyCode, int shift) {
  try {
    const bool ctrl = shift == kCtrl;
    const auto focusAll = [](QLineEdit* box) {
      box->setFocus(Qt::ShortcutFocusReason);
      box->selectAll();
    };
    // With cmdSave disabled the save keys fall through the chain, and no later branch takes them.
    if (((ctrl && keyCode == vbKeyReturn) || (shift == 0 && keyCode == F(6))) && cmdSave->isEnabled()) {
      cmdSave_Click();
    } else if (ctrl && keyCode == F(6) && cmdSave->isEnabled()) {
      // The flag is cleared before the save because cmdSave_Click takes no argument that could
      // carry the choice.
      printAfterSave_ = false;
      cmdSave_Click();
    } else if (ctrl && keyCode == Letter('H')) {
      btnCalculateHesab_Click();
    } else if (ctrl && keyCode == Letter('J')) {
      focusAll(txtDiscount);
    } else if (ctrl && keyCode == Letter('B')) {
      focusAll(txtSumReceived);
    } else if (ctrl && keyCode == Letter('C')) {
      if (txtReceivedPrice->isEnabled()) focusAll(txtReceivedPrice);
    } else if (ctrl && keyCode == Letter('Z')) {
      focusAll(txtOther);
    } else if (ctrl && keyCode == Letter('M')) {
      if (frmDetail->isHidden()) frmDetail->show();
      // Without the kind options there is nothing to switch, and the details panel stays open.
      // Otherwise the kind changes from 0 to 1 or back and the panel is hidden again.
      if (rdoType[0]->isHidden()) return;
      rdoType_Click(rdoType[0]->isChecked() ? 1 : 0);
      txtBarcode->setFocus(Qt::OtherFocusReason);
      frmDetail->hide();
    } else if (ctrl && keyCode == Letter('Q')) {
      ChangeLineQuantity();
    } else if (shift == 0 && (keyCode == vbKeyUp || keyCode == vbKeyDown)) {
      Grid1->setFocus(Qt::ShortcutFocusReason);
    } else if (ctrl && keyCode == Letter('L')) {
      btnBarcodeSearch_Click();
      // An empty entryBarcode_ means the search brought no good, so scanning goes on; otherwise
      // the focus stays where the search left it.
      if (entryBarcode_.isEmpty()) txtBarcode->setFocus(Qt::OtherFocusReason);
    } else if (shift == 0 && keyCode == vbKeyEscape) {
      // One Escape undoes one thing, from the outermost in: the details panel, then a picker's
      // mark, then a cancelled search. With none of these pending it starts a new invoice.
      if (!frmDetail->isHidden()) {
        frmDetail->hide();
      } else if (pickerShown_) {
        pickerShown_ = false;
      } else if (searchCancel_) {
        searchCancel_ = false;
        txtBarcode->setFocus(Qt::OtherFocusReason);
      } else {
        if (!mduPublicMethod::IsFreezCash()) {
          NewFactor();
        } else {
          AskPassword();
          if (gRePassOK) {
            // The approval is used up at once, so the next Escape asks for the password again.
            gRePassOK = false;
            NewFactor();
          }
        }
        txtBarcode->setFocus(Qt::OtherFocusReason);
      }
    } else if (ctrl && (keyCode == Letter('P') || (keyCode == Letter('R') && Rights::IsCommandEnabled(QStringLiteral("mnuDelFactor"))))) {
      // Ctrl+R gets this far only with the right to mnuDelFactor; Ctrl+P needs no right.
      Openers::ShowModal(keyCode == Letter('P') ? QStringLiteral("frmRePrint") : QStringLiteral("frmDeleteFactor"), this);
      txtBarcode->setFocus(Qt::OtherFocusReason);
    } else if (ctrl && keyCode == Letter('D')) {
      cmdDel_Click();
    } else if (ctrl && keyCode == Letter('S')) {
      cmdCustomerSearch_Click();
    } else if (ctrl && keyCode == Letter('T')) {
      if (platform::GetSetting(platform::kAppName, QStringLiteral("Cash"), QStringLiteral("DisplayDailySale")).trimmed() ==
          QLatin1String("1"))
        DailyTakings::Show(this, DailyTakings::Headers::Sale, lblDailyPrice, QStringLiteral("فروش روزانه صندوق :"),
                           lblDailyReceivedPrice, QStringLiteral("مبلغ روزانه صندوق :"));
    } else if (shift == 0 && keyCode == F(3)) {
      // isHidden tells whether the button itself was switched off, so the key follows the button's
      // setting.
      if (!cmdNewSaleForm->isHidden()) cmdNewSaleForm_Click();
    } else if (shift == 0 && keyCode == F(5)) {
      if (mduPublicMethod::GetPecPort() > 0) btnParsianPos_Click();
    }
    else if (shift == 0 && keyCode == F(7)) btnMelatPos_Click();
    else if (shift == 0 && keyCode == F(8)) btnSamanPos_Click();
    else if (shift == 0 && keyCode == F(9)) btnPasargadPos_Click();
    else if (shift == 0 && keyCode == F(10)) btnIranKishPos_Click();
    else if (shift == 0 && keyCode == F(11)) btnAsanPardakht_Click();
    else if (shift == 0 && keyCode == F(12)) btnSorvik_Click();
    else if (shift == 0 && keyCode == F(2) && !btnGoodDefinition->isHidden()) btnGoodDefinition_Click();
  } catch (const platform::RuntimeError& e) {
    ReportError(e, QStringLiteral("Form_KeyDown"));
  }
}

// The Escape that closed a prompt of this window, released here: it ends the prompt's
// cancel, as Escape does after a picker or a cancelled search, and abandons nothing.
void frmSale::EscapeLeftPrompt() {
  if (pickerShown_) {
    pickerShown_ = false;
  } else if (searchCancel_) {
    searchCancel_ = false;
    txtBarcode->setFocus(Qt::OtherFocusReason);
  }
}

// The dialog's answer comes back through changedRowSet_, changedRowNo_ and changedRowQty_. The
// flag is cleared before the dialog, so that a cancelled one changes nothing, and again
// afterwards, so that an old answer is not used twice.
void frmSale::ChangeLineQuantity() {
  const int lastLine = lines_.Count();
  const int row = Grid1->Row() <= lastLine && Grid1->Row() >= 1 ? Grid1->Row() : lastLine;
  const int rowNo = row;
  const double rowQty = row >= 1 ? lines_.Line(row).qty : 0;
  changedRowSet_ = false;
  Openers::ShowModal(QStringLiteral("frmChangeQty"), this, {{QStringLiteral("RowNo"), rowNo}, {QStringLiteral("RowQTY"), rowQty}});
  const int n = changedRowNo_;
  // A line keeps its quantity when 0 or less is typed, as the quantity prompt adds no line for 0.
  if (changedRowSet_ && n >= 1 && n <= lines_.Count() && changedRowQty_ > 0) {
    // The new quantity is tried on a copy, so a line that LineFits refuses stays as it was.
    SaleLine line = lines_.Line(n);
    line.SetTypedQty(changedRowQty_);
    if (LineFits(n, line)) {
      lines_.Line(n) = line;
      ShowLineQuantity(n);
      CalculateSum();
      SendToDisPlay(txtSum->text());
    }
  }
  changedRowSet_ = false;
  txtBarcode->setFocus(Qt::OtherFocusReason);
}
