#pragma once

// The list of incoming calls (a single window): the main window hands it each caller's
// number (AddToGrid), which looks the caller up among the active customers and
// suppliers, lists a known caller at the top and logs every call. Double-clicking a
// listed call opens one more sale window for that number.

#include <QWidget>

namespace platform {
class Grid;
}

class frmCallerID : public QWidget {
  Q_OBJECT

 public:
  explicit frmCallerID(QWidget* parent = nullptr);

  Q_INVOKABLE void AddToGrid(const QString& number);
  // One row of the call log (sp_CallerID_Insert); false when nothing was logged.
  bool SaveToDb(const QString& number, const QString& date, const QString& startTime, const QString& endTime,
                qint32 partyCounter);
  // A further sale window, through the main window, with the number looked up as its customer.
  void OpenSaleForm(const QString& number);
  void Grid1_DblClick();

  platform::Grid* Grid1 = nullptr;

  // Room for a few calls of four lines each.
  QSize sizeHint() const override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void Form_Load();
};
