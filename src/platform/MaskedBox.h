#pragma once

// The box of every input mask (dates "9999/99/99", times "99:99", customer codes).
// Its text runs left to right in the right-to-left windows, so the mask's blanks stand
// where the digits go; a click puts the cursor on the first position still blank (a
// click on a filled position keeps it there), Home and End reach the first and the last
// position. A window may give it a check to run when the focus leaves it for another
// control of the window; a control marked LeaveWithoutChecks (an exit or Cancel button)
// takes the focus without it, so the window can always be left.

#include <QLineEdit>
#include <QString>
#include <functional>

class QWidget;

namespace platform {

class MaskedBox : public QLineEdit {
  Q_OBJECT

 public:
  explicit MaskedBox(QWidget* parent = nullptr, const char* name = nullptr, const QString& mask = {});

  // The first position that still shows the mask's blank; the end of the text when none does.
  int FirstEmptyPosition() const;

  // Runs when the focus moves from the box to another control of its window; false
  // means the box was refused (the check has put the focus back).
  void SetLeaveCheck(std::function<bool()> check) { leaveCheck_ = std::move(check); }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  std::function<bool()> leaveCheck_;
  bool checking_ = false;
};

// An exit or Cancel button: moving the focus to it runs no leave check.
void LeaveWithoutChecks(QWidget* control);
bool LeavesWithoutChecks(const QWidget* control);

// While it lives, the boxes of the window run no leave check: a window's own checks
// that move the focus from box to box test each box once, themselves.
class LeaveChecksHeld {
 public:
  explicit LeaveChecksHeld(QWidget* window);
  ~LeaveChecksHeld();
  LeaveChecksHeld(const LeaveChecksHeld&) = delete;
  LeaveChecksHeld& operator=(const LeaveChecksHeld&) = delete;

 private:
  QWidget* window_;
  bool wasHeld_;
};

// A box's caption as its window shows it: the text of the label it is the buddy of,
// without colons and blanks around it; else its tooltip; else empty.
QString FieldCaption(const QWidget* box);

}  // namespace platform
