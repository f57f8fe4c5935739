/*
 * Shows the values of one profile list from the Types table and lets the user add or rename them
 * in a second dialog. The TypeNo handed over by the opener picks the rows and the caption; a
 * Counter of 0 tells the second dialog to add. After a save that dialog finds the open list window
 * through WindowRegistry and runs its setup again, so the list waits for no result. Closing the
 * list leaves a number on the profile window that tells which combo to refill.
 */
#include "parties/frmCustomerPara.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/ConnectionScope.h"
#include "core/KeyFilter.h"
#include "core/MainModule.h"
#include "core/MessageBox.h"
#include "core/SharedState.h"
#include "core/WindowRegistry.h"
#include "parties/PartyRecords.h"
#include "parties/PartyWidgets.h"
#include "platform/ErrObject.h"
#include "platform/Grid.h"

using namespace MainModule;
using namespace parties::ui;

namespace {

// The indexes follow the field order of the SELECT in FillGrid, with the row number in column 0:
// Name is 1, Counter is 2. A field added to the query has to be matched here.
constexpr int kColName = 1;
constexpr int kColCounter = 2;

}  // namespace

namespace parties {

// A TypeNo outside the four gives an empty title, which both dialogs take as a sign to keep the
// caption they have.
QString ProfileListTitle(qint16 typeNo) {
  switch (typeNo) {
    case 1010: return QStringLiteral("ميزان تحصيلات");
    case 1011: return QStringLiteral("زمينه فعاليت");
    case 1012: return QStringLiteral("مورد علاقه");
    case 1013: return QStringLiteral("رده سني");
    default: return {};
  }
}

}  // namespace parties

frmCustomerPara::frmCustomerPara(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmCustomerPara"));
  setWindowTitle(QStringLiteral("تعريف مقادير"));
  setLayoutDirection(Qt::RightToLeft);
  setModal(true);

  Grid1 = NewList(this, "Grid1");
  cmdNew = NewButton(this, "cmdNew", QStringLiteral("جديد"));
  cmdEdit = NewButton(this, "cmdEdit", QStringLiteral("ويرايش"));
  cmdDel = NewButton(this, "cmdDel", QStringLiteral("حذف"));
  cmdDel->setEnabled(false);  // values are never removed: customers may refer to them
  cmdExit = NewButton(this, "cmdExit", QStringLiteral("خروج"));
  auto* buttons = new QHBoxLayout;
  for (QPushButton* button : {cmdNew, cmdEdit, cmdDel}) buttons->addWidget(button);
  buttons->addStretch();
  buttons->addWidget(cmdExit);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Grid1, 1);
  layout->addLayout(buttons);
  resize(420, 380);

  connect(cmdNew, &QPushButton::clicked, this, [this] { OpenValue(0); });
  // Edit opens the same dialog as New; the Counter from the hidden column of the current row is
  // what makes it a rename.
  connect(cmdEdit, &QPushButton::clicked, this, [this] { OpenValue(CellCounter(*Grid1, Grid1->Row(), kColCounter)); });
  connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);
  // A sort carries the row numbers along with their rows, so they are written again from the top.
  connect(Grid1, &platform::Grid::AfterSort, this, [this] { NumberRows(*Grid1); });
  MessageBox::FormInit(this);
}

void frmCustomerPara::SetOpener(QWidget*, const QVariantMap& options) {
  // Without the option the TypeNo already held stays in force.
  typeNo_ = static_cast<qint16>(options.value(QStringLiteral("TypeNo"), typeNo_).toInt());
  frmCustomerParaSetup();
}

void frmCustomerPara::frmCustomerParaSetup() {
  const QString title = parties::ProfileListTitle(typeNo_);
  if (!title.isEmpty()) setWindowTitle(title);
  FillGrid();
}

void frmCustomerPara::FillGrid() {
  WithConnection(this, QStringLiteral("FillGrid"), [&] {
    list_.Cn = gConnection;
    list_.Rs = gConnection->Execute(
        QStringLiteral("SELECT COALESCE(Name, '') AS Name, Counter FROM Types WHERE TypeNo = ?"), {typeNo_});
    SetDataSource(*Grid1, *list_.Rs);
    Grid1->SetTextMatrix(0, 0, QStringLiteral("رديف"));
    Grid1->SetTextMatrix(0, kColName, QStringLiteral("عنوان"));
    Grid1->SetColWidth(0, 50);
    Grid1->SetColWidth(kColName, 300);
    // The Counter stays in the grid though hidden, because cmdEdit reads it from there.
    Grid1->SetColHidden(kColCounter, true);
    NumberRows(*Grid1);
  });
}

// Nothing is refilled here after the dialog returns: a successful save calls frmCustomerParaSetup
// on this window itself.
void frmCustomerPara::OpenValue(qint32 counter) {
  Openers::ShowModal(QStringLiteral("frmNewCustomerPara"), this,
                     {{QStringLiteral("TypeNo"), typeNo_}, {QStringLiteral("Counter"), counter}});
}

// However the window closes, the profile window fills this list's combo afresh.
void frmCustomerPara::done(int result) {
  // The profile window counts its combos from 1: TypeNo 1010 gives 1 and 1013 gives 4, which
  // leaves 0, the initial value of the property, for "nothing to refill".
  if (typeNo_ >= 1010 && typeNo_ <= 1013) {
    if (QWidget* profile = WindowRegistry::Existing(QStringLiteral("frmCustomerInfo")))
      profile->setProperty("CmbMustBeChanged", typeNo_ - 1009);
  }
  // The number is set before this call, so it is already in place when the dialog hides and the
  // profile window gets the focus back.
  QDialog::done(result);
}

frmNewCustomerPara::frmNewCustomerPara(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmNewCustomerPara"));
  setWindowTitle(QStringLiteral("تعريف مقادير"));
  setLayoutDirection(Qt::RightToLeft);
  setModal(true);

  lblCaption = new QLabel(QStringLiteral("عنوان"), this);
  lblCaption->setObjectName(QStringLiteral("lblCaption"));
  txtName = NewBox(this, "txtName");
  lblCaption->setBuddy(txtName);
  cmdSave = NewButton(this, "cmdSave", QStringLiteral("تاييد"));
  cmdExit = NewButton(this, "cmdExit", QStringLiteral("خروج"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmdSave);
  buttons->addWidget(cmdExit);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lblCaption);
  layout->addWidget(txtName);
  layout->addLayout(buttons);
  resize(360, 140);

  KeyFilter::Attach(txtName, FieldKind::Text, FieldOption::SelectAllOnFocus);
  connect(cmdSave, &QPushButton::clicked, this, &frmNewCustomerPara::cmdSave_Click);
  connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);
  MessageBox::FormInit(this);
}

void frmNewCustomerPara::SetOpener(QWidget*, const QVariantMap& options) {
  typeNo_ = static_cast<qint16>(options.value(QStringLiteral("TypeNo")).toInt());
  counter_ = options.value(QStringLiteral("Counter")).toInt();
  frmNewCustomerParaSetup();
}

void frmNewCustomerPara::frmNewCustomerParaSetup() {
  const QString title = parties::ProfileListTitle(typeNo_);
  if (!title.isEmpty()) {
    setWindowTitle(title);
    lblCaption->setText(title);
  }
  WithConnection(this, QStringLiteral("frmNewCustomerParaSetup"), [&] {
    // No row under the Counter, as for a value about to be added, leaves the box empty.
    const db::RecordsetPtr rs =
        gConnection->Execute(QStringLiteral("SELECT COALESCE(Name, '') AS Name FROM Types WHERE Counter = ?"), {counter_});
    txtName->setText(rs->Eof() ? QString() : rs->Text(QStringLiteral("Name")));
  });
}

// A new value takes its Counter from the one generator and is written with it in one
// transaction; a rename keeps the Counter. An error keeps the dialog and its text.
void frmNewCustomerPara::cmdSave_Click() {
  // The trimmed text goes back into the box first, so a text of blanks is refused as empty and
  // what is saved is what the user sees.
  txtName->setText(txtName->text().trimmed());
  if (txtName->text().isEmpty()) {
    MessageBox::MsgBox(QStringLiteral("هيچ عنواني وارد نشده است"), kInfo, kWarning);
    return;
  }
  const QString name = txtName->text();
  bool opened = false;
  const bool saved = WithConnection(this, QStringLiteral("cmdSave_Click"), [&] {
    opened = true;
    parties::SaveProfileValue(*gConnection, typeNo_, counter_, name);
  });
  if (!opened) {
    if (auto* list = qobject_cast<frmCustomerPara*>(WindowRegistry::Existing(QStringLiteral("frmCustomerPara"))))
      list->frmCustomerParaSetup();
    accept();
    return;
  }
  // The connection was there at this point, so false means that the save itself failed; the dialog
  // stays open with the text in it.
  if (!saved) return;
  if (auto* list = qobject_cast<frmCustomerPara*>(WindowRegistry::Existing(QStringLiteral("frmCustomerPara")))) {
    // The TypeNo has to be set before the setup, which takes both the caption and the rows from
    // it.
    list->SetTypeNo(typeNo_);
    list->frmCustomerParaSetup();
  }
  accept();
}
