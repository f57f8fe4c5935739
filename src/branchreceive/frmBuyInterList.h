#pragma once

// The branch's internal documents in two tabs, receipts from the centre and returns
// to the centre: filtered by number, centre name and date, the lines of a clicked
// document in a detail grid, a still editable document opened in the edit window,
// and a document printed through DovrinAcc.

#include <QWidget>

class DocumentList;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace platform {
class Grid;
}

class frmBuyInterList : public QWidget {
  Q_OBJECT

 public:
  explicit frmBuyInterList(QWidget* parent = nullptr);

  // List columns after the row number.
  enum Column { colPicture = 1, colDocNo, colDocDate, colCentre, colCode };

  // tab 0: receipts (TransType 1), tab 1: returns (TransType 4).
  void ShowTab(int tab);
  void LoadList(int tab);    // unfiltered, by DocDate
  void SearchList(int tab);  // filtered by the tab's boxes
  void ListClick(int tab);
  void cmdOK_Click();
  void cmdPrn_Click();
  int VisibleTab() const { return visibleTab_; }

  QPushButton* cmdMode1 = nullptr;
  QPushButton* cmdMode2 = nullptr;
  QLabel* lblCaption = nullptr;
  QFrame* fraTab[2] = {nullptr, nullptr};
  platform::Grid* List[2] = {nullptr, nullptr};    // Grid1, Grid101
  platform::Grid* Detail[2] = {nullptr, nullptr};  // Grid2, Grid102
  QLineEdit* txtNo[2] = {nullptr, nullptr};        // txtNo, txtNo2
  QLineEdit* txtCompany[2] = {nullptr, nullptr};   // txtCompany, txtCompany2
  QLineEdit* txtDate[2] = {nullptr, nullptr};      // txtDate1, txtDate2
  QPushButton* cmdSearch[2] = {nullptr, nullptr};
  QPushButton* cmdCancelFilter[2] = {nullptr, nullptr};
  QPushButton* cmdOK = nullptr;
  QPushButton* cmdPrn = nullptr;
  QPushButton* cmdExit = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void BuildTab(int tab);
  void Form_Load();

  DocumentList* page_[2] = {nullptr, nullptr};
  int visibleTab_ = 0;
};
