#pragma once

// The new fiscal-year wizard: five steps run in order, each only after the one
// before it succeeded, all on the new catalogue alone: the catalogue with its
// tables, the stored routines, the fixed data and the opening stock.

#include <QWidget>
#include <functional>

#include "database/Connection.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

class frmNewYear : public QWidget {
  Q_OBJECT

 public:
  explicit frmNewYear(QWidget* parent = nullptr);

  // Of the step buttons only the named one is enabled (case ignored); btnExit always.
  void EnableOnly(const QString& buttonName);
  void cmdCrtDb_Click();
  void cmdCrtTable_Click();
  void cmdCrtSp_Click();
  void cmdTransferData_Click();
  void cdmNewFactor_Click();

  QLineEdit* txtDBName = nullptr;
  QPushButton* cmdCrtDb = nullptr;
  QPushButton* cmdCrtTable = nullptr;
  QPushButton* cmdCrtSp = nullptr;
  QPushButton* cmdTransferData = nullptr;
  QPushButton* cdmNewFactor = nullptr;
  QPushButton* btnExit = nullptr;
  QProgressBar* prgLoad = nullptr;
  QLabel* lblFunction = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // Runs a step on the new catalogue (the second connection); false after its message.
  bool OnNewCatalogue(const std::function<void(db::Connection&)>& step);
  void Done(const QString& message, const QString& next);
};
