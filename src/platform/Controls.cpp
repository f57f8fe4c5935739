#include "platform/Controls.h"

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

void FormGrid::Labelled(const QString& caption, QWidget* control, int col, int span) {
  layout_->addWidget(NewLabel(parent_, caption), row_, col);
  layout_->addWidget(control, row_, col + 1, 1, span);
}

void FormGrid::Labelled(const QString& caption, QLayout* control, int col, int span) {
  layout_->addWidget(NewLabel(parent_, caption), row_, col);
  layout_->addLayout(control, row_, col + 1, 1, span);
}

void FormGrid::Add(QWidget* control, int col, int span) { layout_->addWidget(control, row_, col, 1, span); }

void FormGrid::Row(std::initializer_list<Field> fields) {
  int col = 0;
  for (const Field& f : fields) {
    if (!f.caption.isEmpty()) layout_->addWidget(NewLabel(parent_, f.caption), row_, col++);
    if (f.inner) layout_->addLayout(f.inner, row_, col, 1, f.span);
    else layout_->addWidget(f.control, row_, col, 1, f.span);
    col += f.span;
  }
  ++row_;
}

}  // namespace platform
