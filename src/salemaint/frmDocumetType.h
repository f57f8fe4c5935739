#pragma once

// The document-copy dialog: which saved document's lines the opener copies (its kind,
// its number, and the catalogue of this installation it is kept in). The choice is
// handed to the opener through Openers::DocumentChoiceOpener when "تاييد" is pressed
// with a kind and a number; "خروج" and Escape hand over nothing. Every showing starts
// afresh: no kind chosen, an empty number, the catalogues listed again.

#include <QDialog>
#include <QPointer>

#include "core/Openers.h"

class QComboBox;
class QLineEdit;
class QPushButton;

class frmDocumetType : public QDialog, public Openers::Dialog {
  Q_OBJECT

 public:
  explicit frmDocumetType(QWidget* parent = nullptr);

  // Remembers the opener and loads the dialog for this showing.
  void SetOpener(QWidget* opener, const QVariantMap& options) override;

  void Form_Load();
  void FillComboDocumentType();
  void FillComboDbName();
  void btnOK_Click();
  void cmdExit_Click();

  // The window the choice is handed to.
  QPointer<QWidget> Ofrm;

  QComboBox* cmbDocumentType = nullptr;
  QLineEdit* txtDocumetNo = nullptr;
  QComboBox* cmbDBbName = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* cmdExit = nullptr;
};
