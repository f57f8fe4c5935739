/*
 * Shows one catalogue item at a time, lets the user browse, edit or add items, and hands the
 * chosen one to the order window. SetOpener prepares each opening by storing the order window and
 * showing the first item; after that, items arrive by code through txtCode_Load or by position
 * through Browse, and both end in ShowItem. editMode_ decides whether a save updates the row or
 * inserts a new one. justSaved_ remembers the item just stored, because the boxes are emptied
 * after a save and btnOK_Click must still be able to return it.
 */
#include "orders/frmOrderItem.h"

#include <QApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <limits>

#include "core/MainModule.h"
#include "core/MessageBox.h"
#include "core/SharedState.h"
#include "orders/OrderRecords.h"
#include "orders/OrderTexts.h"
#include "orders/OrderWidgets.h"
#include "orders/frmOrders.h"
#include "platform/ErrObject.h"
#include "platform/WindowFit.h"

using namespace MainModule;
using OrderWidgets::CodeOf;
using OrderWidgets::NewBox;
using OrderWidgets::NewButton;

// Name and patterns are separated by a bar, and the patterns by semicolons; StandardChooser
// rewrites this into Qt's form.
const QString frmOrderItem::kFileFilter =
    QStringLiteral("All (*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf)|*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf");

namespace {

// The open-file dialog's description of a cancelled choice.
const QString kCancelled = QStringLiteral("Cancel was selected.");

// The static lives inside the function, so it is built on first use whatever the start-up order of
// other files. While it is empty, btnFilePath_Click uses StandardChooser.
frmOrderItem::FileChooser& Chooser() {
  static frmOrderItem::FileChooser chooser;
  return chooser;
}

// The dialog's filter from the "name|patterns" text: the name, its patterns blank-separated.
std::optional<QString> StandardChooser(QWidget* parent, const QString& filter) {
  // Section 0 is the text before the bar and section 1 the text after it, so
  // "Pictures|*.jpg;*.bmp" becomes "Pictures (*.jpg *.bmp)".
  const QString name = filter.section(u'|', 0, 0);
  const QString patterns = filter.section(u'|', 1, 1).replace(u';', u' ');
  const QString path = QFileDialog::getOpenFileName(parent, QString(), QString(),
                                                    name + QStringLiteral(" (") + patterns + QLatin1Char(')'), nullptr,
                                                    QFileDialog::ReadOnly);
  // Qt returns an empty path when the dialog is cancelled; nullopt passes that on to the caller.
  if (path.isEmpty()) return std::nullopt;
  return path;
}


}  // namespace

// Replaces the file dialog for all windows of this class; an empty chooser brings the standard one
// back.
void frmOrderItem::SetFileChooser(FileChooser chooser) { Chooser() = std::move(chooser); }

frmOrderItem::frmOrderItem(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmOrderItem"));
  setWindowTitle(QStringLiteral("کالاهاي سفارشي"));
  setLayoutDirection(Qt::RightToLeft);
  setModal(true);

  txtCode = NewBox(this, "txtCode");
  txtPath = NewBox(this, "txtPath");
  // A file path reads from left to right even though the window is laid out from right to left.
  txtPath->setLayoutDirection(Qt::LeftToRight);
  txtName = NewBox(this, "txtName");
  txtNote = OrderWidgets::NewTextArea(this, "txtNote", 150);
  txtOrder = NewBox(this, "txtOrder");
  txtOrder->setToolTip(QStringLiteral("رديف"));
  txtOrder->setAlignment(Qt::AlignCenter);
  txtOrder->setMaximumWidth(80);
  Image1 = OrderWidgets::NewPictureBox(this, QStringLiteral("تصوير کالا"), 300);

  btnFilePath = NewButton(this, "btnFilePath", QStringLiteral("..."), QStringLiteral("آدرس فايل"));
  // As the arrow keys: the next item on the right, the previous one on the left.
  btnPrv = NewButton(this, "btnPrv", QStringLiteral("◀"), QStringLiteral("قبلي"));
  btnNext = NewButton(this, "btnNext", QStringLiteral("▶"), QStringLiteral("بعدي"));
  btnFilePath->setFixedWidth(36);
  btnNew = NewButton(this, "btnNew", QStringLiteral("جديد"));
  btnSave = NewButton(this, "btnSave", QStringLiteral("ثبت"));
  btnOK = NewButton(this, "btnOK", QStringLiteral("انتخاب"));
  btnExit = NewButton(this, "btnExit", QStringLiteral("خروج"));

  const auto label = [this](const QString& caption, QWidget* buddy) {
    auto* l = new QLabel(caption, this);
    l->setBuddy(buddy);
    return l;
  };
  auto* fields = new QGridLayout;
  fields->addWidget(label(QStringLiteral("کد عکس :"), txtCode), 0, 0);
  fields->addWidget(txtCode, 0, 1);
  fields->addWidget(label(QStringLiteral("آدرس فايل :"), txtPath), 1, 0);
  auto* path = new QHBoxLayout;
  path->addWidget(txtPath, 1);
  path->addWidget(btnFilePath);
  fields->addLayout(path, 1, 1);
  fields->addWidget(label(QStringLiteral("نام :"), txtName), 2, 0);
  fields->addWidget(txtName, 2, 1);
  fields->addWidget(label(QStringLiteral("توضيحات :"), txtNote), 3, 0, Qt::AlignTop);
  fields->addWidget(txtNote, 3, 1);
  fields->setColumnStretch(1, 1);
  fields->setRowStretch(4, 1);

  // The row follows the window's right-to-left layout, so btnNext, added first, stands on the
  // right, where its arrow points.
  auto* browse = new QHBoxLayout;
  browse->addStretch();
  browse->addWidget(btnNext);
  browse->addWidget(txtOrder);
  browse->addWidget(btnPrv);
  browse->addStretch();

  auto* picture = new QVBoxLayout;
  picture->addWidget(Image1, 0, Qt::AlignHCenter);
  picture->addLayout(browse);

  auto* body = new QHBoxLayout;
  body->addLayout(fields, 1);
  body->addLayout(picture);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(btnNew);
  buttons->addWidget(btnSave);
  buttons->addWidget(btnOK);
  buttons->addStretch();
  buttons->addWidget(btnExit);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(body);
  layout->addStretch();
  layout->addLayout(buttons);
  platform::ScrollContent(this);
  resize(sizeHint().expandedTo(QSize(720, 400)));

  setTabOrder(txtCode, txtPath);
  setTabOrder(txtPath, btnFilePath);
  setTabOrder(btnFilePath, txtName);
  setTabOrder(txtName, txtNote);

  // The window sees every key first (the arrows browse); leaving the code box loads its item.
  for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
  connect(txtCode, &QLineEdit::returnPressed, this, &frmOrderItem::txtCode_Load);

  connect(btnFilePath, &QPushButton::clicked, this, &frmOrderItem::btnFilePath_Click);
  connect(btnPrv, &QPushButton::clicked, this, &frmOrderItem::btnPrv_Click);
  connect(btnNext, &QPushButton::clicked, this, &frmOrderItem::btnNext_Click);
  connect(btnNew, &QPushButton::clicked, this, &frmOrderItem::btnNew_Click);
  connect(btnSave, &QPushButton::clicked, this, &frmOrderItem::btnSave_Click);
  connect(btnOK, &QPushButton::clicked, this, &frmOrderItem::btnOK_Click);
  connect(btnExit, &QPushButton::clicked, this, &frmOrderItem::btnExit_Click);
  MessageBox::FormInit(this);
}

// Every opening starts at the first item, with nothing in edit.
void frmOrderItem::SetOpener(QWidget* opener, const QVariantMap&) {
  // The cast gives nullptr when the opener is not an order window; btnOK_Click then closes without
  // handing anything over.
  orderWindow_ = qobject_cast<frmOrders*>(opener);
  editMode_ = false;
  for (QWidget* box : std::initializer_list<QWidget*>{txtCode, txtPath, txtName, txtNote})
    OrderWidgets::SetBackColor(box, OrderWidgets::kNormalColor);
  // Emptied before the load, because an empty table or a failed connection leaves the boxes as
  // they are and the last opening's item would still show.
  for (QLineEdit* box : {txtCode, txtPath, txtName, txtOrder}) box->clear();
  txtNote->clear();
  Image1->clear();
  justSaved_.reset();
  ShowOrderItemByPosition(0, 0);
}

void frmOrderItem::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  txtCode->setFocus(Qt::OtherFocusReason);
}

// Leaves editMode_ alone: the caller decides whether the item shown is in edit. Forgetting
// justSaved_ makes this item the one that btnOK_Click returns.
void frmOrderItem::ShowItem(const orders::OrderItem& item) {
  justSaved_.reset();
  txtCode->setText(QString::number(item.code));
  txtPath->setText(item.path);
  txtName->setText(item.name);
  txtNote->setPlainText(item.note);
  txtOrder->setText(QString::number(item.position));
  OrderWidgets::ShowPicture(Image1, item.path);
}

// Gives 0 when the connection fails, after the error box. The number is not reserved; SaveItem
// settles it again.
qint32 frmOrderItem::GetNewItemCode() {
  qint32 code = 0;
  OrderWidgets::OnConnection([&] { code = orders::NextItemCode(*gConnection); });
  return code;
}

// Keeps justSaved_ on purpose. After a save the code box holds an unused number, and leaving that
// box leads back here through txtCode_Load; the saved item must survive that. txtOrder stays too,
// so browsing goes on from the last position.
void frmOrderItem::NewOrderItem() {
  txtCode->setText(QString::number(GetNewItemCode()));
  txtName->clear();
  txtNote->clear();
  txtPath->clear();
  editMode_ = false;
}

// Mode 0 takes the first item and ignores position; any other mode takes the item at that
// position. When none is found, the window stays unchanged.
void frmOrderItem::ShowOrderItemByPosition(int mode, qint32 position) {
  std::optional<orders::OrderItem> item;
  if (!OrderWidgets::OnConnection([&] {
        item = mode == 0 ? orders::ReadFirstItem(*gConnection) : orders::ReadItemAt(*gConnection, position);
      }))
    return;
  if (item) ShowItem(*item);
}

// A code without an item starts a new one under the next free number, not under the typed code:
// typing 50 when the largest code is 12 shows 13.
void frmOrderItem::LoadOrderItem(qint32 code) {
  std::optional<orders::OrderItem> item;
  if (!OrderWidgets::OnConnection([&] { item = orders::ReadItem(*gConnection, code); })) return;
  if (item)
    ShowItem(*item);
  else
    NewOrderItem();
}

// Enter in the code box, or leaving it: the item of that code, or a new item.
void frmOrderItem::txtCode_Load() {
  if (txtCode->text().isEmpty()) return;
  try {
    // Set before the load because NewOrderItem turns it off again when the code is not found.
    // Setting it afterwards would make a new item save as an update.
    editMode_ = true;
    LoadOrderItem(CodeOf(txtCode->text()));
  } catch (const platform::RuntimeError& e) {
    editMode_ = false;
    OrderWidgets::ShowError(e.Err().Description);
  }
  txtCode->selectAll();
}

// Starts from the number in txtOrder, so a position typed there counts as well. A position that no
// item holds leaves the current item on show.
void frmOrderItem::Browse(int step) {
  if (txtOrder->text().isEmpty()) return;
  try {
    // Added in 64 bits: 2147483647 plus 1 gives 2147483648, which the range test then turns away
    // instead of wrapping to a negative number. Stepping back from 0 gives -1 and stops likewise.
    const qint64 position = static_cast<qint64>(CodeOf(txtOrder->text())) + step;
    if (position < 0 || position > std::numeric_limits<qint32>::max()) return;
    ShowOrderItemByPosition(1, static_cast<qint32>(position));
  } catch (const platform::RuntimeError& e) {
    OrderWidgets::ShowError(e.Err().Description);
  }
}

void frmOrderItem::btnNext_Click() { Browse(1); }

void frmOrderItem::btnPrv_Click() { Browse(-1); }

void frmOrderItem::btnFilePath_Click() {
  // A chooser that was set replaces the dialog entirely; both return nullopt for a cancelled
  // choice.
  const std::optional<QString> path = Chooser() ? Chooser()(this, kFileFilter) : StandardChooser(this, kFileFilter);
  if (!path) {
    OrderWidgets::ShowError(kCancelled);
    return;
  }
  txtPath->setText(*path);
  OrderWidgets::ShowPicture(Image1, *path);
}

// Uses &= rather than &&, so every box is tested and coloured even after one has failed. Three
// empty boxes give three messages, and the focus ends on the last one that failed.
bool frmOrderItem::ValidateOrderItem() {
  bool valid = true;
  for (QLineEdit* box : {txtCode, txtPath, txtName})
    valid &= OrderWidgets::CheckBox(box, !box->text().isEmpty(), OrderTexts::Naming(OrderTexts::kEmpty, box));
  return valid;
}

bool frmOrderItem::SaveOrderItem() {
  for (QLineEdit* box : {txtCode, txtPath, txtName}) box->setText(box->text().trimmed());
  txtNote->setPlainText(txtNote->toPlainText().trimmed());
  // Only an update asks first; any answer but Yes leaves the row and the edit mode as they were.
  if (editMode_ &&
      MessageBox::MsgBox(OrderTexts::kUpdateQuestion, MessageBox::vbYesNo | OrderTexts::kInfoBox, gCompanyName) !=
          MessageBox::vbYes)
    return false;

  orders::OrderItem item;
  item.path = txtPath->text();
  item.name = txtName->text();
  item.note = txtNote->toPlainText();
  orders::SaveResult result = orders::SaveResult::Saved;
  if (!OrderWidgets::OnConnection([&] {
        // Read inside the body so that an overflowing code is reported by OnConnection and ends
        // the save.
        item.code = CodeOf(txtCode->text());
        result = orders::SaveItem(*gConnection, item, editMode_);
      }))
    return false;
  // Reached only by an update whose row is gone, since an insert returns Saved or raises.
  if (result != orders::SaveResult::Saved) {
    OrderWidgets::ShowError(OrderTexts::kRowGone);
    return false;
  }
  // SaveItem may have raised the code, so the box takes the number really stored.
  txtCode->setText(QString::number(item.code));
  // An update does not fill item.position; showing it then would replace the real position with 0.
  if (!editMode_) txtOrder->setText(QString::number(item.position));
  MessageBox::MsgBox(OrderTexts::kSaved, OrderTexts::kInfoBox, OrderTexts::kWarning);
  return true;
}

void frmOrderItem::btnSave_Click() {
  if (!ValidateOrderItem()) return;
  if (!SaveOrderItem()) return;
  // The order of these steps matters: the code and path are copied before NewOrderItem overwrites
  // the boxes, and justSaved_ is set last, once the window is ready for the next item.
  orders::OrderItem saved;
  saved.code = CodeOf(txtCode->text());
  saved.path = txtPath->text();
  NewOrderItem();
  justSaved_ = saved;
}

void frmOrderItem::btnNew_Click() {
  // Asking for a new item gives up the saved one, so btnOK_Click no longer returns it.
  justSaved_.reset();
  NewOrderItem();
}

void frmOrderItem::btnOK_Click() {
  // After saving item 12 the code box shows 13, a number with no item yet. While path and name are
  // still empty, the choice is therefore 12; once either is filled, the boxes count again.
  if (justSaved_ && txtPath->text().isEmpty() && txtName->text().isEmpty()) {
    if (orderWindow_) {
      orderWindow_->SetPicCode(justSaved_->code);
      orderWindow_->SetPicPath(justSaved_->path);
    }
  } else if (!txtCode->text().isEmpty()) {
    try {
      const qint32 code = CodeOf(txtCode->text());
      if (orderWindow_) {
        orderWindow_->SetPicCode(code);
        orderWindow_->SetPicPath(txtPath->text());
      }
    } catch (const platform::RuntimeError& e) {
      OrderWidgets::ShowError(e.Err().Description);
    }
  }
  // The pointer is needed for one opening only; SetOpener sets it anew for the next.
  orderWindow_ = nullptr;
  accept();
}

void frmOrderItem::btnExit_Click() {
  orderWindow_ = nullptr;
  reject();
}

// The constructor installs this filter on the child widgets that exist at that moment, so a
// control added later would not get the arrow keys.
bool frmOrderItem::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // With Shift, Ctrl or Alt held, the arrows keep their usual work in a text box, such as
    // selecting. Plain arrows are consumed by returning true, so they browse instead of moving the
    // caret.
    const bool plain = (key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0;
    if (plain && key->key() == Qt::Key_Right) {
      btnNext_Click();
      return true;
    }
    if (plain && key->key() == Qt::Key_Left) {
      btnPrv_Click();
      return true;
    }
  } else if (event->type() == QEvent::FocusIn && watched == txtCode) {
    // After a click has placed the caret.
    QTimer::singleShot(0, txtCode, [this] { txtCode->selectAll(); });
  } else if (event->type() == QEvent::FocusOut && watched == txtCode) {
    // Leaving the box inside the window, not for another window or a box.
    QWidget* next = QApplication::focusWidget();
    // The focus widget is null when no widget of the program has the focus. Without this test,
    // switching to another window would reload the item and overwrite unsaved text.
    if (next && isAncestorOf(next)) txtCode_Load();
  }
  return QDialog::eventFilter(watched, event);
}
