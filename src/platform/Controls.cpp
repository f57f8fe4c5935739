#include "platform/Controls.h"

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

}  // namespace platform
