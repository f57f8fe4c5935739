#pragma once

// Driving the customer and supplier windows in tests: finding controls, typing,
// clicking, and running a script inside a modal window while it shows.

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

#include "core/Openers.h"
#include "core/WindowRegistry.h"
#include "platform/Grid.h"

namespace partytest {

template <typename T>
T* Child(const QWidget* window, const char* name) {
  T* child = window->findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(child, nullptr) << name;
  return child;
}

// Key presses for every character, Persian ones included, after the box is emptied.
inline void Type(QLineEdit* box, const QString& text) {
  box->setFocus(Qt::TabFocusReason);
  box->selectAll();
  QTest::keyClick(box, Qt::Key_Backspace);
  if (!box->inputMask().isEmpty()) box->setCursorPosition(0);
  for (const QChar c : text) {
    if (c.unicode() >= 32 && c.unicode() < 127)
      QTest::keyClick(box, static_cast<char>(c.unicode()));
    else
      QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
  }
}

inline void Type(const QWidget* window, const char* box, const QString& text) { Type(Child<QLineEdit>(window, box), text); }

inline void Click(const QWidget* window, const char* button) {
  QTest::mouseClick(Child<QAbstractButton>(window, button), Qt::LeftButton);
}

// A double click on a data row of the grid, as the user picks a row.
inline void DoubleClickRow(platform::Grid* grid, int row, int col = 1) {
  grid->scrollToItem(grid->item(row, col) ? grid->item(row, col) : nullptr);
  grid->ShowCell(row, col);
  const QPoint at = grid->visualRect(grid->model()->index(row, col)).center();
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
}

inline void ClickRow(platform::Grid* grid, int row, int col = 1) {
  grid->ShowCell(row, col);
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(row, col)).center());
}

// The data rows' cells of one column.
inline QStringList ColumnTexts(const platform::Grid* grid, int col) {
  QStringList out;
  for (int row = grid->FixedRows(); row < grid->Rows(); ++row) out << grid->TextMatrix(row, col);
  return out;
}

// Runs open (which shows the modal window of the class) and, once the window is up,
// the script in it. The script may leave it open: the window is then closed and
// leftOpen is true.
inline void RunModal(const QString& className, const std::function<void()>& open,
                     const std::function<void(QWidget*)>& script, bool* leftOpen = nullptr) {
  bool ran = false;
  QTimer act;
  QObject::connect(&act, &QTimer::timeout, [&] {
    QWidget* window = WindowRegistry::Existing(className);
    if (!window || !window->isVisible() || ran) return;
    ran = true;
    act.stop();
    window->activateWindow();
    (void)QTest::qWaitForWindowActive(window);
    script(window);
    // A window the script leaves open is closed after it, so open() returns.
    if (window->isVisible()) {
      if (leftOpen) *leftOpen = true;
      if (auto* dialog = qobject_cast<QDialog*>(window)) dialog->reject();
      else window->hide();
    }
  });
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [&] {
    ADD_FAILURE() << "the window never showed or never closed: " << className.toStdString();
    if (auto* dialog = qobject_cast<QDialog*>(WindowRegistry::Existing(className))) dialog->reject();
  });
  if (leftOpen) *leftOpen = false;
  act.start(5);
  guard.start(30000);
  open();
  EXPECT_TRUE(ran) << className.toStdString();
}

}  // namespace partytest
