#pragma once

// The list of active goods: filtered by name words, barcode beginning or goods below
// their minimum, coloured by stock; ticked goods are deactivated, deleted (when they
// have no movement) or grouped; a row opens in the goods window. One instance:
// closing only hides it, so the list, ticks, filter texts and tab stay.

#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;
class QTableView;

namespace db {
class Connection;
}

namespace goods {
class GoodListModel;
struct GoodListQuery;
struct ScaleSystems;
}

class frmGoodList : public QWidget {
  Q_OBJECT

 public:
  explicit frmGoodList(QWidget* parent = nullptr);

  // Fills the list with every active good.
  Q_INVOKABLE void frmGoodListSetup();
  // Enter applies the filter; other keys go through the text field filter. The serial
  // barcode reader writes a code into txtBarcode and calls this with 13.
  Q_INVOKABLE int txtBarcode_KeyPress(int KeyAscii);

  goods::GoodListModel* Model() const { return model_; }

  // The window's commands.
  void cmdStart_Click();
  void cmdCancelFilter_Click();
  void cmdSelectAll_Click();
  void cmdDeSelect_Click();
  void btnISActive_Click();
  void cmdDel_Click();
  void cmdRelatedPara_Click();
  void cmdOk_Click();
  void cmdChangeBarcode_Click();
  void cmdPrn_Click();
  void cmdTransfer_Click();
  void cmdExit_Click();
  void TabStrip1_Click(int index);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void Form_Load();
  // Runs the query built on the opened connection.
  void Search(const std::function<goods::GoodListQuery(db::Connection&)>& build, const QString& routine);
  int CurrentRow() const;
  QString CurrentBarcode() const;
  void Hide();
  // The enabled scale systems' catalogues attached; false after saying one is missing.
  bool AttachScales(const goods::ScaleSystems& scales);

  goods::GoodListModel* model_ = nullptr;

  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label3 = nullptr;
  QLabel* Label4 = nullptr;
  QLabel* Label5 = nullptr;
  QLabel* Label8 = nullptr;
  QLabel* Label10 = nullptr;
  QLabel* lblDelete = nullptr;
  QTabBar* TabStrip1 = nullptr;
  QLineEdit* txtName = nullptr;
  QLineEdit* txtBarcode = nullptr;
  QTableView* Grid1 = nullptr;
  QPushButton* cmdStart = nullptr;
  QPushButton* cmdCancelFilter = nullptr;
  QPushButton* cmdSelectAll = nullptr;
  QPushButton* cmdDeSelect = nullptr;
  QPushButton* btnISActive = nullptr;
  QPushButton* cmdDel = nullptr;
  QPushButton* cmdRelatedPara = nullptr;
  QPushButton* cmdOk = nullptr;
  QPushButton* cmdChangeBarcode = nullptr;
  QPushButton* cmdPrn = nullptr;
  QPushButton* cmdTransfer = nullptr;
  QPushButton* cmdExit = nullptr;
};
