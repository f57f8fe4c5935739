/*
 * Builds the special controls of the order windows and holds their shared routines for pictures,
 * box tests and errors. CheckBox and ShowError report through message boxes, and OnConnection
 * sends database errors the same way, so callers need only test its result.
 */
#include "orders/OrderWidgets.h"

#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>

#include "core/ConnectionScope.h"
#include "core/MessageBox.h"
#include "core/Numeric.h"
#include "core/SharedState.h"
#include "core/TextRoutines.h"
#include "orders/OrderTexts.h"

namespace OrderWidgets {

QPlainTextEdit* NewTextArea(QWidget* parent, const char* name, int maxLength) {
  auto* box = new QPlainTextEdit(parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setTabChangesFocus(true);
  // Room for three lines of text plus 12 pixels: a line spacing of 16 gives a height of 60.
  box->setFixedHeight(box->fontMetrics().lineSpacing() * 3 + 12);
  // Cuts the text after the change, so pasted text is limited too. setPlainText fires this handler
  // again, but the shortened text then passes the length test and the recursion ends. It also puts
  // the caret at the start, hence the move to the end.
  QObject::connect(box, &QPlainTextEdit::textChanged, box, [box, maxLength] {
    const QString text = box->toPlainText();
    if (text.size() <= maxLength) return;
    box->setPlainText(text.left(maxLength));
    box->moveCursor(QTextCursor::End);
  });
  return box;
}

QLabel* NewPictureBox(QWidget* parent, const QString& tip, int side) {
  auto* box = new QLabel(parent);
  box->setObjectName(QStringLiteral("Image1"));
  box->setToolTip(tip);
  box->setFixedSize(side, side);
  box->setAlignment(Qt::AlignCenter);
  box->setFrameShape(QFrame::Box);
  return box;
}

void ShowPicture(QLabel* box, const QString& path) {
  if (path.isEmpty() || !MainModule::FileExists(path)) return;
  QPixmap picture;
  if (!picture.load(path)) return;
  // The contents rectangle leaves out the frame. A picture of 596 by 298 in a square of 298
  // becomes 298 by 149.
  box->setPixmap(picture.scaled(box->contentsRect().size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void SetBackColor(QWidget* box, const QColor& color) {
  // Changes a copy of the palette, so the box keeps its other colours. Base is the role that text
  // boxes paint their background with.
  QPalette palette = box->palette();
  palette.setColor(QPalette::Base, color);
  box->setPalette(palette);
}

bool CheckBox(QWidget* box, bool passes, const QString& message) {
  if (passes) {
    SetBackColor(box, kNormalColor);
    return true;
  }
  // The message is modal, so the focus is set only after it closes.
  MessageBox::MsgBox(message, OrderTexts::kInfoBox, MainModule::gCompanyName);
  SetBackColor(box, kErrorColor);
  box->setFocus(Qt::OtherFocusReason);
  return false;
}

void ShowError(const QString& description) {
  MessageBox::MsgBox(description, MessageBox::vbCritical | OrderTexts::kRtl, MainModule::gCompanyName);
}

bool OnConnection(const std::function<void()>& body) {
  return MainModule::RunOnConnection(body, [](const platform::RuntimeError& e) { ShowError(e.Err().Description); });
}

qint32 CodeOf(const QString& text) { return Numeric::WholeNumber32(Numeric::NumericPrefix(text)); }

}  // namespace OrderWidgets
