#pragma once

// Lists every invoice of the four kinds (purchase, sale, sale return, purchase
// return) and deletes the marked ones one by one, each with the deletion rules of its
// kind and in a transaction of its own. A refused invoice is reported and skipped.

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

namespace platform {
class Grid;
}

class frmDeleteFactorGroup : public QWidget {
  Q_OBJECT

 public:
  explicit frmDeleteFactorGroup(QWidget* parent = nullptr);

  // Grid1 columns: 1 Code (zero width), 2 the mark, 3 DocNo, 4 kind, 5 party,
  // 6 DocDate, 7 TransType, 8 DocumentHID, 9 DiscountTypeId, 10 CompanyID.
  enum Column { colCode = 1, colMark, colDocNo, colKind, colParty, colDate, colTransType, colDocumentHID,
                colDiscountTypeId, colCompanyID };

  void Form_Load();
  void FillGrid();
  void SelectAll();
  void DeSelectAll();
  void cmdDel_Click();
  // Deletes one invoice; false when it was refused or its deletion failed (both reported).
  bool DelAnalys(double code, int transType, int documentHID, int discountTypeId, int companyId);
  bool IsMarked(int row) const;
  void ToggleMark(int row);

  platform::Grid* Grid1 = nullptr;
  QProgressBar* prgLoad = nullptr;
  QPushButton* cmdDel = nullptr;
  QPushButton* cmdExit = nullptr;
  QPushButton* cmdSelectAll = nullptr;
  QPushButton* cmdDeSelect = nullptr;

 private:
  void NumberRows();
};
