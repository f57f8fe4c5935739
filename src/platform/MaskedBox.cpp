/*
 * A line edit for input masks that places the cursor after a click and runs the window's check
 * when the focus leaves. FirstEmptyPosition lines the shown text up with the parsed mask, and the
 * click handler uses it. Whether a leave check runs depends on dynamic properties, one on the
 * control that takes the focus and one on the top-level window, so boxes and windows share that
 * state without knowing each other.
 */
#include "platform/MaskedBox.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QVector>

namespace platform {

namespace {

const char* const kLeavesWithoutChecks = "dovrinLeavesWithoutChecks";
const char* const kLeaveChecksHeld = "dovrinLeaveChecksHeld";

// For each position of the shown text, whether the mask takes a character typed there.
QVector<bool> InputPositions(const QString& inputMask) {
  // One entry per shown character: "9999/99/99" gives ten, false at 4 and 7 for the slashes. A
  // backslash and the character after it make one fixed position, and the case marks take none.
  QVector<bool> positions;
  const qsizetype end = inputMask.indexOf(u';');
  const QString mask = end < 0 ? inputMask : inputMask.left(end);
  for (qsizetype i = 0; i < mask.size(); ++i) {
    const QChar c = mask.at(i);
    if (c == u'\\') {
      ++i;
      positions.append(false);
    } else if (c == u'>' || c == u'<' || c == u'!') {
      continue;
    } else {
      positions.append(QStringLiteral("AaNnXx90Dd#HhBb").contains(c));
    }
  }
  return positions;
}

// The character after the semicolon, or a space without one: "99:99;_" gives "_".
QChar BlankOf(const QString& inputMask) {
  const qsizetype end = inputMask.indexOf(u';');
  return end < 0 || end + 1 >= inputMask.size() ? QChar(u' ') : inputMask.at(end + 1);
}

}  // namespace

MaskedBox::MaskedBox(QWidget* parent, const char* name, const QString& mask) : QLineEdit(parent) {
  if (name) setObjectName(QString::fromLatin1(name));
  setLayoutDirection(Qt::LeftToRight);
  if (!mask.isEmpty()) setInputMask(mask);
}

int MaskedBox::FirstEmptyPosition() const {
  const QString shown = displayText();
  if (inputMask().isEmpty()) return static_cast<int>(shown.size());
  const QVector<bool> input = InputPositions(inputMask());
  const QChar blank = BlankOf(inputMask());
  // With "9999/99/99" and "2024/0" typed, the result is 6; the slash at 4 is passed over because
  // it takes no input.
  for (qsizetype i = 0; i < shown.size() && i < input.size(); ++i)
    if (input[i] && shown.at(i) == blank) return static_cast<int>(i);
  return static_cast<int>(shown.size());
}

void MaskedBox::mousePressEvent(QMouseEvent* event) {
  // The base class goes first, since it sets the cursor and selection tested below.
  QLineEdit::mousePressEvent(event);
  if (event->button() != Qt::LeftButton || inputMask().isEmpty() || hasSelectedText()) return;
  const int first = FirstEmptyPosition();
  if (cursorPosition() > first) setCursorPosition(first);
}

void MaskedBox::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  if (!leaveCheck_ || checking_) return;
  // Another window, a popup or a box taking the focus is no leaving.
  if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason) return;
  // By now the application already names the control that receives the focus.
  QWidget* next = QApplication::focusWidget();
  if (!next || next == this || next->window() != window() || LeavesWithoutChecks(next)) return;
  if (window()->property(kLeaveChecksHeld).toBool()) return;
  // The check may move the focus back or open a message, which can bring this handler up again;
  // the flag stops a second check inside the first.
  checking_ = true;
  leaveCheck_();
  checking_ = false;
}

void LeaveWithoutChecks(QWidget* control) { control->setProperty(kLeavesWithoutChecks, true); }

bool LeavesWithoutChecks(const QWidget* control) { return control && control->property(kLeavesWithoutChecks).toBool(); }

LeaveChecksHeld::LeaveChecksHeld(QWidget* window)
    : window_(window->window()), wasHeld_(window_->property(kLeaveChecksHeld).toBool()) {
  window_->setProperty(kLeaveChecksHeld, true);
}

// Putting back the earlier value lets holds nest: the end of an inner one leaves the outer in
// force. The window must outlive the object.
LeaveChecksHeld::~LeaveChecksHeld() { window_->setProperty(kLeaveChecksHeld, wasHeld_); }

QString FieldCaption(const QWidget* box) {
  if (!box) return {};
  if (const QWidget* window = box->window()) {
    for (const QLabel* label : window->findChildren<QLabel*>()) {
      if (label->buddy() != box) continue;
      QString caption = label->text();
      caption.remove(u':');
      caption.remove(u'&');
      if (!caption.trimmed().isEmpty()) return caption.trimmed();
    }
  }
  return box->toolTip().trimmed();
}

}  // namespace platform
