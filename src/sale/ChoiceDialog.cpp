/*
 * Builds the shared part of a choice window: the list over its two buttons, wired so that every
 * way of choosing ends in the subclass's DoSelect. The exit button goes straight to reject.
 */
#include "sale/ChoiceDialog.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/Grid.h"

namespace sale {

ChoiceDialog::ChoiceDialog(const QString& className, QWidget* parent) : QDialog(parent) {
  setObjectName(className);
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  Grid1 = new platform::Grid;
  Grid1->setObjectName(QStringLiteral("Grid1"));
  btnOK = new QPushButton(QStringLiteral("تاييد"));
  btnOK->setObjectName(QStringLiteral("btnOK"));
  btnExit = new QPushButton(QStringLiteral("خروج"));
  btnExit->setObjectName(QStringLiteral("btnExit"));
  // QDialog makes its push buttons auto-default, so Enter could press one of them; with that off,
  // Enter is left to the grid's handler below.
  btnOK->setAutoDefault(false);
  btnExit->setAutoDefault(false);
  layout->addWidget(Grid1, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(btnOK);
  buttons->addWidget(btnExit);
  layout->addLayout(buttons);
  connect(btnOK, &QPushButton::clicked, this, [this] { DoSelect(); });
  connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
  connect(Grid1, &platform::Grid::DblClick, this, [this] { DoSelect(); });
  connect(Grid1, &platform::Grid::KeyDownEvent, this, [this](int key, Qt::KeyboardModifiers modifiers) {
    // Shift+Enter and a current row below 1 choose nothing.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !(modifiers & Qt::ShiftModifier) && Grid1->Row() >= 1)
      DoSelect();
  });
}

}  // namespace sale
