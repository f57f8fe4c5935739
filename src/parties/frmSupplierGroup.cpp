/*
 * Lets the user pick supplier groups and hands the choice to the window that opened the dialog.
 * SetOpener has to come first: it remembers the opener and fills the list from the database.
 * Adding a group writes it through the party records and reads the list again, so the list shows
 * what is stored. Confirming joins the selected names into the opener's GroupStr property;
 * cancelling leaves the opener as it was.
 */
#include "parties/frmSupplierGroup.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/ConnectionScope.h"
#include "core/KeyFilter.h"
#include "core/MainModule.h"
#include "core/MessageBox.h"
#include "core/SharedState.h"
#include "parties/PartyRecords.h"
#include "parties/PartyWidgets.h"
#include "platform/ErrObject.h"

using namespace MainModule;
using namespace parties::ui;

frmSupplierGroup::frmSupplierGroup(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmSupplierGroup"));
  setWindowTitle(QStringLiteral("فرم گروه"));
  setLayoutDirection(Qt::RightToLeft);
  setModal(true);

  List1 = new QListWidget(this);
  List1->setObjectName(QStringLiteral("List1"));
  List1->setSelectionMode(QAbstractItemView::MultiSelection);
  txtGroup = NewBox(this, "txtGroup", QStringLiteral("نام گروه جديد"));
  cmdAdd = NewButton(this, "cmdAdd", QStringLiteral("اضافه"));
  cmdOk = NewButton(this, "cmdOk", QStringLiteral("تاييد"));
  cmdCancel = NewButton(this, "cmdCancel", QStringLiteral("انصراف"));

  auto* add = new QHBoxLayout;
  add->addWidget(txtGroup, 1);
  add->addWidget(cmdAdd);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmdOk);
  buttons->addWidget(cmdCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("ليست گروه ها"), this));
  layout->addWidget(List1, 1);
  layout->addLayout(add);
  layout->addLayout(buttons);
  resize(360, 400);

  KeyFilter::Attach(txtGroup, FieldKind::Text);
  connect(cmdAdd, &QPushButton::clicked, this, &frmSupplierGroup::cmdAdd_Click);
  connect(cmdOk, &QPushButton::clicked, this, &frmSupplierGroup::cmdOk_Click);
  connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
  MessageBox::FormInit(this);
}

// Empties list and box before filling, because the refill leaves the list alone when no groups are
// stored and a dialog opened again would still show its old content.
void frmSupplierGroup::SetOpener(QWidget* opener, const QVariantMap&) {
  opener_ = opener;
  List1->clear();
  txtGroup->clear();
  frmSupplierGroupSetup();
}

void frmSupplierGroup::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  // gActiveForm is set only on gaining activation; the same event also comes on losing it.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) gActiveForm = this;
}

void frmSupplierGroup::frmSupplierGroupSetup() {
  WithConnection(this, QStringLiteral("frmSupplierGroupSetup"), [&] {
    const db::RecordsetPtr rs =
        gConnection->Execute(QStringLiteral("SELECT COALESCE(Supp_Std, '') AS Supp_Std FROM Supplier_Std ORDER BY Supp_Std"));
    // Leaves before the clear, so a query without rows keeps the entries already listed.
    if (rs->Eof()) return;
    List1->clear();
    for (; !rs->Eof(); rs->MoveNext()) List1->addItem(rs->Text(QStringLiteral("Supp_Std")).trimmed());
  });
}

void frmSupplierGroup::cmdAdd_Click() {
  const QString name = txtGroup->text().trimmed();
  if (!name.isEmpty()) {
    bool opened = false;
    bool added = false;
    // The two flags tell three outcomes apart: the body never ran (opened false), it broke off
    // midway (opened true, ran false), or it ended and the group was refused (ran true, added
    // false).
    const bool ran = WithConnection(this, QStringLiteral("cmdAdd_Click"), [&] {
      opened = true;
      added = parties::AddSupplierGroup(*gConnection, name);
    });
    if (!ran && opened) return;
    if (ran && !added) {
      MessageBox::MsgBox(QStringLiteral("گروه تكراري است"), kInfo, kWarning);
      return;
    }
  }
  // Also reached with an empty name, so the button then simply reads the list again. The refill
  // makes new items, and selections made before it are gone.
  frmSupplierGroupSetup();
}

void frmSupplierGroup::cmdOk_Click() {
  QStringList picked;
  for (int i = 0; i < List1->count(); ++i)
    if (List1->item(i)->isSelected()) picked << List1->item(i)->text();
  // Picking the first and third of A, B, C gives "A;C"; picking none sends an empty string. The
  // guarded pointer is null if the opener was destroyed meanwhile.
  if (opener_) opener_->setProperty("GroupStr", picked.join(QLatin1Char(';')));
  opener_ = nullptr;
  accept();
}
