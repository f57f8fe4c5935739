#pragma once

// The sign-in window: checks a user of table Users, fills the sign-in state, loads
// and shows the main window with the user's rights, and leaves the user in the
// settings for DovrinAcc. Opened by the splash at start-up (Sender empty) and by the
// main window for a change of user (Sender "frmMain", modal).

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

class frmLogin : public QDialog {
  Q_OBJECT
  Q_PROPERTY(QString Sender READ Sender WRITE SetSender)

 public:
  explicit frmLogin(QWidget* parent = nullptr);

  QString Sender() const { return sender_; }
  void SetSender(const QString& sender) { sender_ = sender; }

  // Creates the default administrator when Users is empty; at most one, whatever
  // the other stations do. Public for the set-up of a new installation.
  void Setup();

  void cmdOk_Click();
  void cmdCancel_Click();

  // Installation settings of the default administrator (section "Installation").
  static QString FirstUserName();
  static QString FirstUserPassword();

  QLabel* lblCompanyName = nullptr;
  QLabel* lblShowDate = nullptr;
  QLabel* lblUserName = nullptr;
  QLineEdit* txtUserName = nullptr;
  QLabel* lblPass = nullptr;
  QLineEdit* txtPass = nullptr;
  QPushButton* cmdOk = nullptr;
  QPushButton* cmdCancel = nullptr;
  QLabel* Picture1 = nullptr;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void reject() override;

 private:
  void FocusFirstBox();
  void FocusPassword();
  void TakePasswordFocus();
  void Form_Load();
  void GetCompanyName();
  bool SignIn();
  void CloseAllForms();
  void LoadUserProfile();
  void SaveUserInfo();

  QString sender_;
  bool passwordFocusDue_ = false;  // a refusal's box has gone: the password box takes the typing
};
