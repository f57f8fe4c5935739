#pragma once

// The body of the sale windows' choice dialogs: a list (Grid1) over an OK and an exit
// button. OK, a double click and Enter in a row of the list run DoSelect, which hands
// the chosen row to the opener; the exit button closes without a choice.

#include <QDialog>
#include <QPointer>

#include "core/Openers.h"

class QPushButton;

namespace platform {
class Grid;
}

namespace sale {

class ChoiceDialog : public QDialog, public Openers::Dialog {
  Q_OBJECT

 public:
  virtual void DoSelect() = 0;

  platform::Grid* Grid1 = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnExit = nullptr;

 protected:
  ChoiceDialog(const QString& className, QWidget* parent);

  QPointer<QWidget> opener_;
};

}  // namespace sale
