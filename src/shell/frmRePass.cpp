/*
 * Asks for a password and leaves the verdict in MainModule::gRePassOK. Each showing starts in
 * Form_Load, which empties the box and clears the flag. The OK button and Enter both run
 * cmdOk_Click, which stores the answer of CheckSupervisorPassword and closes the dialog either
 * way, so a wrong password gets no second try in the same showing. Leaving by the exit button
 * keeps the cleared flag.
 */
#include "shell/frmRePass.h"

#include <QEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <cmath>
#include <vector>

#include "core/ConnectionScope.h"
#include "core/KeyFilter.h"
#include "core/KeyboardLayout.h"
#include "core/MainModule.h"
#include "core/MessageBox.h"
#include "core/Passwords.h"
#include "core/SharedState.h"
#include "platform/ErrObject.h"

namespace {

// Main user and administrator. Tokens are compared whole: "14" is not "4".
bool IsSupervisorList(const QString& permissionLevel) {
  // "1;4" gives the tokens "1" and "4" and qualifies; "14;2" does not, and an empty text gives one
  // empty token that matches neither.
  const QStringList tokens = permissionLevel.split(u';');
  return tokens.contains(QStringLiteral("4")) || tokens.contains(QStringLiteral("8"));
}

int TwipsToPixels(int twips, const QScreen* screen) {
  // An inch has 1440 twips: 100 twips at 96 dpi are 6.67, rounded to 7 pixels. Without a screen 96
  // dpi is assumed.
  const double dpi = screen ? screen->logicalDotsPerInchX() : 96.0;
  return static_cast<int>(std::lround(twips * dpi / 1440.0));
}

}  // namespace

frmRePass::frmRePass(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) {
  setObjectName(QStringLiteral("frmRePass"));
  setWindowTitle(QString());
  setLayoutDirection(Qt::RightToLeft);
  setModal(true);

  lblPass = new QLabel(QStringLiteral("کلمه عبور :"), this);
  lblPass->setObjectName(QStringLiteral("lblPass"));
  txtPass = new QLineEdit(this);
  txtPass->setObjectName(QStringLiteral("txtPass"));
  txtPass->setEchoMode(QLineEdit::Password);
  txtPass->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
  lblPass->setBuddy(txtPass);

  cmdOk = new QPushButton(QStringLiteral("تائيد"), this);
  cmdOk->setObjectName(QStringLiteral("cmdOk"));
  cmdExit = new QPushButton(QStringLiteral("خروج"), this);
  cmdExit->setObjectName(QStringLiteral("cmdExit"));
  // Enter in txtPass confirms, through its key filter only.
  for (QPushButton* button : {cmdOk, cmdExit}) {
    // Push buttons in a QDialog are auto-default unless told otherwise, and the dialog clicks such
    // a button on Enter, which would add a second route beside the key filter.
    button->setAutoDefault(false);
    button->setDefault(false);
  }

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmdOk);
  buttons->addWidget(cmdExit);
  auto* layout = new QGridLayout(this);
  layout->addWidget(lblPass, 0, 0);
  layout->addWidget(txtPass, 0, 1);
  layout->addLayout(buttons, 1, 0, 1, 2);
  setFixedSize(sizeHint().expandedTo(QSize(260, 0)));

  KeyFilter::Attach(txtPass, FieldKind::Text, FieldOption::SelectAllOnFocus | FieldOption::EnglishKeyboard)
      ->SetEnterHandler([this] {
        cmdOk_Click();
        return true;
      });
  connect(cmdOk, &QPushButton::clicked, this, &frmRePass::cmdOk_Click);
  connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);
}

// Every showing is a fresh load: the previous showing ended with the dialog closed.
void frmRePass::showEvent(QShowEvent* event) {
  Form_Load();
  QDialog::showEvent(event);
}

void frmRePass::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  // The event comes both on gaining and on losing activation; the test keeps only the gain. Focus
  // and keyboard language are thus set again whenever the user returns to the dialog.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) Form_Activate();
}

// 100 twips left of the horizontal centre, at the vertical centre.
void frmRePass::Form_Load() {
  txtPass->clear();
  const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  if (screen) {
    const QRect area = screen->geometry();
    // On a 1920 pixel wide screen at 96 dpi, a 260 pixel wide dialog lands at 830 - 7 = 823 from
    // the left edge.
    move(area.left() + (area.width() - width()) / 2 - TwipsToPixels(100, screen),
         area.top() + (area.height() - height()) / 2);
  }
  MainModule::gRePassOK = false;
}

void frmRePass::Form_Activate() {
  txtPass->setFocus(Qt::ActiveWindowFocusReason);
  MainModule::SetKeyboardLanguage(QStringLiteral("2"));
}

void frmRePass::cmdOk_Click() {
  // Stored before done(), so the flag is already final when the modal call returns; the dialog
  // code only mirrors it.
  MainModule::gRePassOK = CheckSupervisorPassword();
  done(MainModule::gRePassOK ? QDialog::Accepted : QDialog::Rejected);
}

// True when the typed text is the password of an active user of group 4 or 8. A
// row still in the old encoded form that matches is rewritten as a hash.
bool frmRePass::CheckSupervisorPassword() {
  using namespace MainModule;
  const QString typed = txtPass->text();
  // Copies of the rows, so the passwords can be checked after the recordset and connection are
  // finished with.
  struct Supervisor {
    qint64 id;
    QString stored;
  };
  std::vector<Supervisor> supervisors;
  // Hashing is slow by design: the connection is not held meanwhile.
  if (!WithConnection(this, QStringLiteral("CheckSupervisorPassword"), [&] {
        // Blank input reads no rows, so the list stays empty and the answer is false. Trimming
        // serves this test alone: the text is verified as typed, spaces included.
        if (typed.trimmed().isEmpty()) return;
        const db::RecordsetPtr rs = gConnection->Execute(
            QStringLiteral("SELECT ID, Password, PermissionLevel FROM Users WHERE Active = 1 ORDER BY ID"));
        for (; !rs->Eof(); rs->MoveNext())
          if (IsSupervisorList(rs->Text(QStringLiteral("PermissionLevel"))))
            supervisors.push_back({rs->Long(QStringLiteral("ID")), rs->Text(QStringLiteral("Password"))});
      }))
    return false;

  for (const Supervisor& supervisor : supervisors) {
    // Reset for each user, so one row's answer cannot carry over to the next.
    bool needsUpgrade = false;
    if (!VerifyPassword(typed, supervisor.stored, &needsUpgrade)) continue;
    // Only the matching row is rewritten, at the one moment its plain password is known to be
    // right. The first match in ID order ends the search.
    if (needsUpgrade) UpgradePassword(supervisor.id, typed, supervisor.stored);
    return true;
  }
  return false;
}
