/*
 * Shows a fixed warning text, centred on the primary screen, and pauses the main window's ports
 * while it is up. The constructor builds the content once, showEvent closes the ports and done
 * opens them again. The two share portsClosed_, which pairs one ClosePort with one OpenPort
 * however often a show event arrives.
 */
#include "shell/frmMsgModal.h"

#include <QApplication>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include "shell/frmMain.h"

frmMsgModal::frmMsgModal(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) {
  setObjectName(QStringLiteral("frmMsgModal"));
  setWindowTitle(QStringLiteral("تائيد"));
  setLayoutDirection(Qt::RightToLeft);
  setModal(true);

  const char* const lines[] = {
      "کالاي مورد نظر يافت نشد",
      "براي بستن اين پنجره از يکي از روش هاي زير استفاده کنيد",
      "1- با ماوس کليد X را در گوشه فرم فشار دهيد",
      "2- از کليد ALT + F4 بطور همزمان استفاده کنيد",
  };
  auto* layout = new QGridLayout(this);
  auto* warning = new QLabel(this);
  warning->setObjectName(QStringLiteral("Image1"));
  warning->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(48, 48));
  auto* closing = new QLabel(this);
  closing->setObjectName(QStringLiteral("Image2"));
  closing->setPixmap(style()->standardIcon(QStyle::SP_TitleBarCloseButton).pixmap(32, 32));
  layout->addWidget(warning, 0, 0, Qt::AlignTop);
  // Spans rows 2 and 3, beside the two numbered lines that tell how to close the window.
  layout->addWidget(closing, 2, 0, 2, 1, Qt::AlignTop);
  int row = 0;
  for (const char* line : lines) {
    auto* label = new QLabel(QString::fromUtf8(line), this);
    label->setObjectName(QStringLiteral("Label%1").arg(row + 1));
    if (row == 0) {
      QFont bold = label->font();
      bold.setBold(true);
      bold.setPointSize(bold.pointSize() + 2);
      label->setFont(bold);
    }
    layout->addWidget(label, row++, 1);
  }
  // Measured only once the labels are in the layout; earlier the hint would leave them out.
  setFixedSize(sizeHint());
}

void frmMsgModal::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->geometry();
    move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
  }
  // Restoring a minimised window can deliver another show event; the flag keeps the ports from
  // being closed twice.
  if (portsClosed_) return;
  portsClosed_ = true;
  if (frmMain* mainWindow = frmMain::Shared()) mainWindow->ClosePort();
}

// The close box and Alt+F4 arrive here too: QDialog's close handling calls reject(), which calls
// done().
void frmMsgModal::done(int result) {
  QDialog::done(result);
  if (!portsClosed_) return;
  portsClosed_ = false;
  if (frmMain* mainWindow = frmMain::Shared()) mainWindow->OpenPort();
}

// Enter and Escape do not close it: only the close box and Alt+F4 do.
void frmMsgModal::keyPressEvent(QKeyEvent* event) {
  // QDialog itself would turn Escape into reject().
  if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}
