#pragma once

// The settings dialog of a workstation: seven pages of registry settings (the rows
// of kSettingKeys that name a control), the shop's identity, the pole-display text,
// the reserved Types rows and the cash registers (Stations).
//
// Every page loads on its own: a control whose value cannot be read is reported and
// remembered, and the save leaves its setting (key or row) as it is. The save checks
// every box first and writes nothing when one is refused; the database rows go in one
// transaction, the registry keys after it (only those whose control shows another value
// than it was filled with), and success is shown only when all was written.

#include <QDialog>
#include <QHash>
#include <QSet>
#include <QString>
#include <functional>

#include "core/SettingsKeys.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStackedWidget;

class frmSetUp : public QDialog {
  Q_OBJECT

 public:
  explicit frmSetUp(QWidget* parent = nullptr);

  static constexpr int kPages = 7;
  // Shows page 0 to 6 and makes its button's caption bold.
  void ShowPage(int page);
  int CurrentPage() const;
  QPushButton* PageButton(int page) const { return pageButtons_[page]; }
  QWidget* Page(int page) const { return pages_[page]; }

  // Fills every control from the saved settings.
  void framesSetup();
  void lstCashSetup();
  void cmdAddCash_Click();
  void cmdDelCash_Click();
  // True when no invoice header, internal document or this workstation's setting uses the register.
  bool CanDelete(int stationId);
  void cmdSave_Click();
  void cmdCancel_Click();
  void cmdBackground_Click();
  void cmdImage_Click();

  // The picture file chosen in the open dialog; empty when cancelled. Tests replace it.
  using FileChooser = std::function<QString(QWidget* parent, const QString& filter)>;
  static void SetFileChooser(FileChooser chooser);

  // The logo file shown in Picture1, saved to Company_Logo.
  QString LogoPath;
  // Controls whose value could not be read at the last opening; the save leaves them out.
  const QSet<QString>& UnloadedControls() const { return unloaded_; }

  template <class T>
  T* Control(const QString& name) const {
    return findChild<T*>(name);
  }

  QPushButton* cmdSave = nullptr;
  QPushButton* cmdCancel = nullptr;
  QLineEdit* txtCash = nullptr;
  QListWidget* lstCash = nullptr;
  QPushButton* cmdAddCash = nullptr;
  QPushButton* cmdDelCash = nullptr;
  QLabel* Picture1 = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void BuildPages();
  QWidget* BuildIdentityPage();
  QWidget* BuildCustomersPage();
  QWidget* BuildDisplayPage();
  QWidget* BuildSalePage();
  QWidget* BuildSmsPage();
  QWidget* BuildPortsPage();
  QWidget* BuildOtherPage();
  void ConnectFieldRules();
  void ResetToDesign();

  // Control factories: the control is named, captioned and remembered by name.
  QCheckBox* Check(const char* name, const QString& caption);
  QRadioButton* Option(const char* name, const QString& caption);
  QLineEdit* Text(const char* name, const QString& caption, int maxLength = 0);
  QComboBox* PortCombo(const char* name, const QString& caption);
  QPushButton* Button(const char* name, const QString& caption);

  // Loading, one step at a time: a failure marks the step's controls unloaded.
  void LoadStep(const QStringList& controls, const std::function<void()>& step);
  void LoadRow(const mduPublicMethod::SettingKey& row);
  void LoadCompany();
  void LoadReceiptRows();
  void LoadDisplay();
  void LoadCachedRows();
  void RememberShownTexts();
  void SetPicture(const QString& path);

  // Saving.
  bool RegistryTexts(QList<QPair<const mduPublicMethod::SettingKey*, QString>>& texts);
  bool CheckWeightPrefix();
  bool SaveDatabaseRows(bool writeGiftRule);
  bool Loaded(const QString& control) const { return !unloaded_.contains(control); }
  void Refuse(const QString& message, QWidget* focus);

  QPushButton* pageButtons_[kPages] = {};
  QWidget* pages_[kPages] = {};
  QStackedWidget* stack_ = nullptr;
  QLabel* lblTitle_ = nullptr;
  QHash<QString, QString> captions_;  // control name -> its caption or label
  QSet<QString> unloaded_;
  QHash<const mduPublicMethod::SettingKey*, QString> shownTexts_;  // each key's text as the controls were filled
  QString loadedPolePort_;
  QString loadedCallerPort_;
  bool loading_ = false;
};
