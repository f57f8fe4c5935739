/*
 * Builds and runs the common part of a dialog that acts on one document picked by kind and number,
 * leaving the action itself to the derived window's cmdOk_Click. The constructor only creates the
 * widgets; the starting values come from Form_Load, run by SetOpener or by the first show,
 * whichever comes first. loaded_ keeps the second of them from wiping what the first set up, and
 * closeEvent clears it.
 */
#include "core/InvoiceNumberDialog.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>

#include "core/MainModule.h"
#include "core/SharedState.h"
#include "platform/MaskedBox.h"

using namespace MainModule;

InvoiceNumberDialog::InvoiceNumberDialog(const QString& className, const QString& caption, QWidget* parent, int rows)
    : QDialog(parent) {
  setObjectName(className);
  setWindowTitle(caption);
  layout_ = new QGridLayout(this);
  Frame1 = new QGroupBox(QStringLiteral("نوع فاکتور : Ctrl + M"), this);
  Frame1->setObjectName(QStringLiteral("Frame1"));
  auto* options = new QHBoxLayout(Frame1);
  rdoType[0] = new QRadioButton(QStringLiteral("فروش"), Frame1);
  rdoType[1] = new QRadioButton(QStringLiteral("مرجوعي فروش"), Frame1);
  for (int i = 0; i < 2; ++i) {
    rdoType[i]->setObjectName(QStringLiteral("rdoType%1").arg(i));
    options->addWidget(rdoType[i]);
    // clicked fires for the user's click but not for setChecked, so code that changes the option
    // must set kind_ itself or call rdoType_Click.
    connect(rdoType[i], &QRadioButton::clicked, this, [this, i] { rdoType_Click(i); });
  }
  layout_->addWidget(Frame1, 0, 0, 1, 2);
  if (!(rows & KindRow)) Frame1->hide();
  txtDocNo = new QLineEdit(this);
  txtDocNo->setObjectName(QStringLiteral("txtDocNo"));
  // Created even without the date row, so Form_Load can fill it unconditionally.
  txtDate = new platform::MaskedBox(this, "txtDate", QStringLiteral("9999/99/99;_"));
  lblDocNo = new QLabel(QStringLiteral("شماره فاکتور :"), this);
  lblDocNo->setObjectName(QStringLiteral("lblDocNo"));
  layout_->addWidget(lblDocNo, 1, 0);
  layout_->addWidget(txtDocNo, 1, 1);
  if (rows & DateRow) {
    layout_->addWidget(new QLabel(QStringLiteral("تاريخ :"), this), 2, 0);
    layout_->addWidget(txtDate, 2, 1);
  } else {
    txtDate->hide();
  }
  cmdOk = new QPushButton(QStringLiteral("تاييد"), this);
  cmdOk->setObjectName(QStringLiteral("cmdOk"));
  cmdOk->setAutoDefault(false);
  connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
}

QLabel* InvoiceNumberDialog::AddWaitRow(const QString& name, const QString& text, int row) {
  auto* label = new QLabel(text, this);
  label->setObjectName(name);
  label->hide();
  layout_->addWidget(label, row, 0);
  // The constructor leaves cmdOk out of the layout; this call is what places it.
  layout_->addWidget(cmdOk, row, 1);
  return label;
}

void InvoiceNumberDialog::SetOpener(QWidget* opener, const QVariantMap& options) {
  (void)opener;
  (void)options;
  // Form_Load is virtual, so it runs from here or showEvent, not from the constructor, where a
  // derived override would not be reached.
  if (!loaded_) Form_Load();
}

void InvoiceNumberDialog::Form_Load() {
  kind_ = 2;
  rdoType[0]->setChecked(true);
  txtDate->setText(gToday);
  loaded_ = true;
}

void InvoiceNumberDialog::rdoType_Click(int index) {
  kind_ = index == 1 ? 3 : 2;
  txtDocNo->setStyleSheet(index == 1 ? QStringLiteral("background-color: rgb(255, 192, 128);")
                                     : QStringLiteral("background-color: rgb(128, 169, 255);"));
}

void InvoiceNumberDialog::ToggleKind() {
  const int other = rdoType[0]->isChecked() ? 1 : 0;
  rdoType[other]->setChecked(true);
  rdoType_Click(other);
}

void InvoiceNumberDialog::showEvent(QShowEvent* event) {
  if (!loaded_) Form_Load();
  QDialog::showEvent(event);
  // The number takes the typing, so Enter acts on the number offered or typed.
  txtDocNo->setFocus(Qt::OtherFocusReason);
  txtDocNo->selectAll();
  gActiveForm = this;
}

void InvoiceNumberDialog::closeEvent(QCloseEvent* event) {
  loaded_ = false;
  // Another window may have become the active form meanwhile; its entry must stay.
  if (gActiveForm == this) gActiveForm = nullptr;
  QDialog::closeEvent(event);
}
