#pragma once

// The goods search dialog: the user finds a good by barcode, item code or name and
// OK hands its barcode to the window that opened it (Openers::BarcodeOpener). Typing
// filters the list; Down and Up in the search box move its current row and Enter
// takes that row (the first when none was moved to). One
// shared instance; OK and Cancel only hide it, so the search text, kind, matching
// option and list are still there at the next showing, from any opener.

#include <QDialog>
#include <QPointer>

#include "core/Openers.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace platform {
class Grid;
}

class frmGoodSearch : public QDialog, public Openers::Dialog {
  Q_OBJECT

 public:
  explicit frmGoodSearch(QWidget* parent = nullptr);

  // The opener of this showing; it keeps its value until the next opener sets it.
  void SetOpener(QWidget* opener, const QVariantMap& options) override;
  void SetOfrm(QWidget* opener) { Ofrm = opener; }

  // The search box's key handler, called by name by the serial barcode reader after
  // it wrote a code into txtSearch: Enter (13) searches, as Go does, and delivers
  // nothing; other keys go through the text field filter. Returns the key code to keep.
  Q_INVOKABLE int txtSearch_KeyPress(int KeyAscii);

  // Cancel hides the dialog; so do Escape and the window's close button.
  void reject() override;
  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Form_Load();
  void Form_Activate();
  void Form_KeyDown(int key);
  void FillDefaultList();
  void cmdSearch_Click();
  void FilterList();
  void SearchFor(const QString& text);
  void cmdOk_Click();
  void cmdCancel_Click();
  void Grid1_KeyDown(int key, Qt::KeyboardModifiers modifiers);
  void Grid1_AfterSort();
  // Puts the rows of a query into the grid and numbers them.
  void ShowRows(const QVector<QVector<QVariant>>& rows);
  void NumberRows();

  QPointer<QWidget> Ofrm;
  bool firstActivation_ = true;
  QPointer<QWidget> lastFocus_;  // the control that had the focus when the dialog hid

  QLineEdit* txtSearch = nullptr;
  QLabel* lblSearch = nullptr;
  QComboBox* cmbSearch = nullptr;
  QGroupBox* Frame1 = nullptr;
  QRadioButton* optByMiddle = nullptr;
  QRadioButton* optByFirst = nullptr;
  QPushButton* cmdSearch = nullptr;
  platform::Grid* Grid1 = nullptr;
  QPushButton* cmdOk = nullptr;
  QPushButton* cmdCancel = nullptr;
};
