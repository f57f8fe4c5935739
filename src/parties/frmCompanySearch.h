#pragma once

// The party search: the caller picks a customer or a supplier from the active party
// rows, narrowed by code or by name as the user types; Up and Down in the search box
// move the current row, Enter takes it. The chosen party goes to the caller through
// Openers::PartyOpener; a sale window also finds it in gSelectedCounter. Which kinds
// are listed follows the caller (parties::PartyKindsFor).

#include <QDialog>
#include <QPointer>

#include "core/MyClass.h"
#include "core/Openers.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace platform {
class Grid;
}

class frmCompanySearch : public QDialog, public Openers::Dialog {
  Q_OBJECT

 public:
  explicit frmCompanySearch(QWidget* parent = nullptr);

  // The caller; options may hold parties::kPartyKindsOption. Fills the list afresh.
  void SetOpener(QWidget* opener, const QVariantMap& options) override;

  // Fills the list with every active party of the caller's kinds.
  Q_INVOKABLE void frmCompanySearchSetup();

  QPointer<QWidget> Ofrm;

 protected:
  void changeEvent(QEvent* event) override;

 private:
  // The list narrowed by the box's text, single quotes removed and trimmed.
  void Search();
  void FillList(const QString& sql, const QVariantList& params, const QString& routine);
  void WriteRowNumbers();
  void cmdOk_Click();
  void cmdCancel_Click();

  QLabel* lblSearch = nullptr;
  QLineEdit* txtSearch = nullptr;
  platform::Grid* Grid1 = nullptr;
  QPushButton* cmdOk = nullptr;
  QPushButton* cmdCancel = nullptr;

  QList<qint16> mKinds;
  MyClass mList;  // the rows the grid shows
};
