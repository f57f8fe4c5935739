#pragma once

// The catalogue of the items customers order, each a picture file (only its path is
// kept), a name, a note and a browse position. Items are added and changed here,
// browsed one position at a time (the arrow keys too), and one is handed to the order
// window that opened the catalogue (btnOK; right after a save, the item just saved).
// Each opening starts at the first item.

#include <QColor>
#include <QDialog>
#include <QPointer>
#include <functional>
#include <optional>

#include "core/Openers.h"
#include "orders/OrderRecords.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class frmOrders;

class frmOrderItem : public QDialog, public Openers::Dialog {
  Q_OBJECT

 public:
  explicit frmOrderItem(QWidget* parent = nullptr);

  // The opener is the order window that receives the choice (any other gets nothing).
  void SetOpener(QWidget* opener, const QVariantMap& options) override;

  // The file chooser: the chosen path, or nothing when it was cancelled. Tests replace it;
  // empty restores the standard open-file dialog.
  using FileChooser = std::function<std::optional<QString>(QWidget* parent, const QString& filter)>;
  static void SetFileChooser(FileChooser chooser);
  static const QString kFileFilter;

  bool EditMode() const { return editMode_; }

  qint32 GetNewItemCode();
  void NewOrderItem();
  // Mode 0: the first item; mode 1: the item at the position. No item changes nothing.
  void ShowOrderItemByPosition(int mode, qint32 position);
  void LoadOrderItem(qint32 code);
  bool ValidateOrderItem();
  // True only when the item was written.
  bool SaveOrderItem();

  void btnSave_Click();
  void btnNew_Click();
  void btnNext_Click();
  void btnPrv_Click();
  void btnFilePath_Click();
  void btnOK_Click();
  void btnExit_Click();
  void txtCode_Load();

  QLineEdit* txtCode = nullptr;
  QLineEdit* txtPath = nullptr;
  QLineEdit* txtName = nullptr;
  QPlainTextEdit* txtNote = nullptr;
  QLineEdit* txtOrder = nullptr;
  QLabel* Image1 = nullptr;
  QPushButton* btnFilePath = nullptr;
  QPushButton* btnPrv = nullptr;
  QPushButton* btnNext = nullptr;
  QPushButton* btnNew = nullptr;
  QPushButton* btnSave = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnExit = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowItem(const orders::OrderItem& item);
  void Browse(int step);

  QPointer<frmOrders> orderWindow_;
  bool editMode_ = false;
  // The item saved last, while the blank item that follows a save is shown untouched:
  // what "انتخاب" hands over then.
  std::optional<orders::OrderItem> justSaved_;
};
