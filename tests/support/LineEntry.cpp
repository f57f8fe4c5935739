/*
 * Plays a user filling in a row of edit boxes and compares the total box after the steps that name
 * a price; a box that is not found ends the run, as ASSERT_ returns from the function.
 */
#include "support/LineEntry.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace testsupport {

void ExpectLinePrices(QWidget* window, std::initializer_list<LineStep> steps, const char* priceBox) {
  const QLineEdit* price = window->findChild<QLineEdit*>(QString::fromLatin1(priceBox));
  ASSERT_NE(price, nullptr) << priceBox;
  // Boxes are left only in the active window.
  if (!window->isActiveWindow()) {
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  }
  for (const LineStep& step : steps) {
    SCOPED_TRACE(std::string(step.box) + " <- " + step.typed);
    QLineEdit* box = window->findChild<QLineEdit*>(QString::fromLatin1(step.box));
    ASSERT_NE(box, nullptr);
    box->setFocus(Qt::TabFocusReason);
    box->selectAll();
    // Clears what was selected, so an empty typed text leaves the box empty.
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, QString::fromLatin1(step.typed));
    QTest::keyClick(box, Qt::Key_Tab);
    if (step.price) {
      EXPECT_EQ(price->text(), QString::fromLatin1(step.price));
    }
  }
}

}  // namespace testsupport
