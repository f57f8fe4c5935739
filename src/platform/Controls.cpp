/*
 * Creates the small controls of the forms and lays them out in box or grid layouts. FormGrid keeps
 * a current row: Row and Stacked fill it from column 0 and move on by themselves, while Labelled
 * and Add stay in it until the caller changes the row. Captions become buddies of the widgets they
 * name.
 */
#include "platform/Controls.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace platform {

QLineEdit* NewBox(QWidget* parent, const char* name, int maxLength) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(QString::fromLatin1(name));
  if (maxLength > 0) box->setMaxLength(maxLength);
  return box;
}

QPushButton* NewButton(QWidget* parent, const char* name, const QString& caption, const QString& toolTip) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setAutoDefault(false);
  if (!toolTip.isEmpty()) button->setToolTip(toolTip);
  return button;
}

QLabel* NewLabel(QWidget* parent, const QString& caption, const QString& name) {
  auto* label = new QLabel(caption, parent);
  if (!name.isEmpty()) label->setObjectName(name);
  return label;
}

void TabChain(std::initializer_list<QWidget*> controls) {
  QWidget* previous = nullptr;
  for (QWidget* next : controls) {
    // Null controls are left out without breaking the chain: for A, null, C the order set is A
    // then C.
    if (!next) continue;
    if (previous) QWidget::setTabOrder(previous, next);
    previous = next;
  }
}

void AddCaptioned(QBoxLayout* layout, const QString& caption, QWidget* control) {
  QLabel* label = NewLabel(control->parentWidget(), caption);
  label->setBuddy(control);
  layout->addWidget(label);
  layout->addWidget(control);
}

void FormGrid::Labelled(const QString& caption, QWidget* control, int col, int span) {
  const Field field(caption, control, span);
  layout_->addWidget(Caption(field), row_, col);
  Place(field, row_, col + 1);
}

void FormGrid::Labelled(const QString& caption, QLayout* control, int col, int span) {
  const Field field(caption, control, span);
  layout_->addWidget(Caption(field), row_, col);
  Place(field, row_, col + 1);
}

void FormGrid::Add(QWidget* control, int col, int span) { layout_->addWidget(control, row_, col, 1, span); }

QLabel* FormGrid::Caption(const Field& field) {
  QLabel* label = NewLabel(parent_, field.caption);
  // A field holding a layout has no widget to be the buddy, so its caption stays a plain label.
  if (field.control) label->setBuddy(field.control);
  return label;
}

// With neither layout nor widget nothing is placed, yet the caller still counts the span, which
// leaves the gap.
void FormGrid::Place(const Field& field, int row, int col) {
  if (field.inner) layout_->addLayout(field.inner, row, col, 1, field.span);
  else if (field.control) layout_->addWidget(field.control, row, col, 1, field.span);
}

void FormGrid::Row(std::initializer_list<Field> fields) {
  int col = 0;
  for (const Field& f : fields) {
    // The caption takes a column of its own. Captioned fields of span 1 and 2 land as caption 0,
    // control 1, caption 2, control 3 to 4.
    if (!f.caption.isEmpty()) layout_->addWidget(Caption(f), row_, col++);
    Place(f, row_, col);
    col += f.span;
  }
  ++row_;
}

void FormGrid::Stacked(std::initializer_list<Field> fields) {
  int col = 0;
  for (const Field& f : fields) {
    // The caption shares its control's first column, so only spans count: fields of span 2 and 1
    // start at columns 0 and 2.
    if (!f.caption.isEmpty()) layout_->addWidget(Caption(f), row_, col);
    Place(f, row_ + 1, col);
    col += f.span;
  }
  row_ += 2;
}

}  // namespace platform
