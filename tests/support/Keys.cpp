/*
 * Feeds key events to Qt widgets through QTest, aimed at the focused widget or at the one named.
 */
#include "support/Keys.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

namespace testsupport {

bool PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers) {
  QWidget* focus = QApplication::focusWidget();
  if (!focus) return false;
  QTest::keyPress(focus, key, modifiers);
  // The press may have moved the focus, and a real keyboard's release would land there.
  QWidget* now = QApplication::focusWidget();
  QTest::keyRelease(now ? now : focus, key, modifiers);
  return true;
}

bool TypeText(const QString& text, QWidget* widget) {
  QWidget* target = widget ? widget : QApplication::focusWidget();
  if (!target) return false;
  for (const QChar c : text) {
    if (c.unicode() < 128)
      QTest::keyClick(target, c.toLatin1());
    else
      QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
  }
  return true;
}

bool TypeAndEnter(const QString& text) {
  QWidget* focus = QApplication::focusWidget();
  if (!focus) return false;
  QTest::keyClicks(focus, text);
  // PressKey looks the focus up again, should the typing have moved it.
  return PressKey(Qt::Key_Return);
}

}  // namespace testsupport
