/*
 * Edits the additional details of one customer: four choices from lists, two pairs of options and
 * two counts. SetOpener fills the combos first and then loads the customer's row, because the ids
 * in the row can only be selected among items already there. One index from 0 to 3 ties together
 * combos_, heldIds_, the columns ID1 to ID4 and the list kinds counted from kFirstList.
 * cmdSave_Click gathers the controls into a CustomerProfile and closes the window once it is
 * saved.
 */
#include "parties/frmCustomerInfo.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/ConnectionScope.h"
#include "core/KeyFilter.h"
#include "core/MainModule.h"
#include "core/MessageBox.h"
#include "core/SharedState.h"
#include "parties/PartyWidgets.h"
#include "platform/ErrObject.h"

using namespace MainModule;
using namespace parties::ui;

namespace {

QRadioButton* NewOption(QWidget* parent, const char* name, const QString& caption) {
  // Radio buttons exclude each other among those with the same parent, so each pair needs a group
  // box of its own.
  auto* option = new QRadioButton(caption, parent);
  option->setObjectName(QString::fromLatin1(name));
  return option;
}

// One of two options, or none: 1, 2 or 0.
int OptionCode(const QRadioButton* first, const QRadioButton* second) {
  return first->isChecked() ? 1 : second->isChecked() ? 2 : 0;
}

// A code other than 1 or 2 clears both buttons, which is how a customer without a choice is shown.
void SetOptions(QRadioButton* first, QRadioButton* second, qint64 code) {
  // Exclusive options cannot both be cleared; they are not exclusive meanwhile.
  for (QRadioButton* option : {first, second}) option->setAutoExclusive(false);
  first->setChecked(code == 1);
  second->setChecked(code == 2);
  // Switched back on only after both states are set, so that later clicks exclude each other
  // again.
  for (QRadioButton* option : {first, second}) option->setAutoExclusive(true);
}

}  // namespace

frmCustomerInfo::frmCustomerInfo(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmCustomerInfo"));
  setWindowTitle(QStringLiteral("اطلاعات تکميلي مشتريان"));
  setLayoutDirection(Qt::RightToLeft);
  setModal(true);

  txtCode = NewBox(this, "txtCode");
  txtName = NewBox(this, "txtName");
  txtLName = NewBox(this, "txtLName");
  // These three only show whose details are open; cmdSave_Click does not write them.
  for (QLineEdit* box : {txtCode, txtName, txtLName}) {
    box->setReadOnly(true);
    box->setStyleSheet(QStringLiteral("background-color: rgb(239, 235, 222);"));
  }
  const auto newCombo = [this](const char* name) {
    auto* combo = new QComboBox(this);
    combo->setObjectName(QString::fromLatin1(name));
    // The user may type into the combo, but NoInsert keeps typed text from becoming an item, so
    // cmdSave_Click must test whether the text is still an item.
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    return combo;
  };
  cmbGrade = newCombo("cmbGrade");
  cmbJob = newCombo("cmbJob");
  cmbFavourite = newCombo("cmbFavourite");
  cmbRange = newCombo("cmbRange");
  // The order here is the meaning of the index: position 0 goes with ID1 and kFirstList, position
  // 3 with ID4 and kFirstList + 3.
  combos_ = {cmbGrade, cmbJob, cmbFavourite, cmbRange};
  const QString newList = QStringLiteral("جديد");
  cmdGrade = NewButton(this, "cmdGrade", newList);
  cmdJob = NewButton(this, "cmdJob", newList);
  cmdFavourite = NewButton(this, "cmdFavourite", newList);
  cmdRange = NewButton(this, "cmdRange", newList);

  auto* head = new QGridLayout;
  AddField(head, 0, 0, QStringLiteral("کد مشتري :"), txtCode);
  AddField(head, 0, 2, QStringLiteral("نام :"), txtName);
  AddField(head, 0, 4, QStringLiteral("نام خانوادگي :"), txtLName);

  auto* lists = new QGridLayout;
  const QString captions[] = {QStringLiteral("ميزان تحصيلات :"), QStringLiteral("زمينه فعاليت :"),
                              QStringLiteral("مورد علاقه :"), QStringLiteral("رده سني :")};
  const QList<QPushButton*> buttons{cmdGrade, cmdJob, cmdFavourite, cmdRange};
  for (int i = 0; i < 4; ++i) {
    AddField(lists, i, 0, captions[i], combos_[i]);
    lists->addWidget(buttons[i], i, 2);
    // i is captured by value, as the loop has ended by the time of a click. OpenList counts from
    // 1, so the third button, i = 2, opens list 3.
    connect(buttons[i], &QPushButton::clicked, this, [this, i] { OpenList(i + 1); });
  }
  lists->setColumnStretch(1, 1);

  auto* gender = new QGroupBox(QStringLiteral("جنسيت"), this);
  rdoMale = NewOption(gender, "rdoType0", QStringLiteral("مرد"));
  rdoFemale = NewOption(gender, "rdoType1", QStringLiteral("زن"));
  auto* genderLayout = new QHBoxLayout(gender);
  genderLayout->addWidget(rdoMale);
  genderLayout->addWidget(rdoFemale);
  auto* marital = new QGroupBox(QStringLiteral("وضعيت تاهل"), this);
  rdoMarried = NewOption(marital, "rdoType20", QStringLiteral("متاهل"));
  rdoSingle = NewOption(marital, "rdoType21", QStringLiteral("مجرد"));
  auto* maritalLayout = new QHBoxLayout(marital);
  maritalLayout->addWidget(rdoMarried);
  maritalLayout->addWidget(rdoSingle);
  auto* options = new QHBoxLayout;
  options->addWidget(gender);
  options->addWidget(marital);

  auto* ceremony = new QGroupBox(QStringLiteral("اطلاعات مربوط به مراسم"), this);
  txtCerCount = NewBox(ceremony, "txtCerCount");
  txtGiftCount = NewBox(ceremony, "txtGiftCount");
  auto* ceremonyGrid = new QGridLayout(ceremony);
  AddField(ceremonyGrid, 0, 0, QStringLiteral("تعداد دفعات حضور در مراسم :"), txtCerCount);
  AddField(ceremonyGrid, 1, 0, QStringLiteral("تعداد جوايز برنده شده :"), txtGiftCount);

  cmdSave = NewButton(this, "cmdSave", QStringLiteral("تاييد"));
  cmdExit = NewButton(this, "cmdExit", QStringLiteral("خروج"));
  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  bottom->addWidget(cmdSave);
  bottom->addWidget(cmdExit);

  auto* layout = new QVBoxLayout(this);
  // head and lists had no widget when AddField made their labels; joining this layout makes the
  // dialog the parent of those labels.
  layout->addLayout(head);
  layout->addLayout(lists);
  layout->addLayout(options);
  layout->addWidget(ceremony);
  layout->addLayout(bottom);

  for (QComboBox* combo : combos_) KeyFilter::Attach(combo, FieldKind::Text, FieldOption::PersianKeyboard);
  for (QLineEdit* box : {txtCerCount, txtGiftCount}) KeyFilter::Attach(box, FieldKind::Text);
  for (QLineEdit* box : {txtCode, txtName, txtLName}) KeyFilter::Attach(box, FieldKind::ReadOnly);

  connect(cmdSave, &QPushButton::clicked, this, &frmCustomerInfo::cmdSave_Click);
  connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);
  MessageBox::FormInit(this);
}

void frmCustomerInfo::SetOpener(QWidget*, const QVariantMap& options) {
  // 0 stands for all four lists.
  FillParaCombo(0);
  // FillParaCombo clears the choices only when it gets a connection; this clears them in the other
  // case too, so no choice of the previous customer stays.
  for (QComboBox* combo : combos_) combo->setCurrentIndex(-1);
  // Without the option the customer already held is loaded again.
  customerId_ = options.value(QStringLiteral("CustomerID"), customerId_).toInt();
  frmCustomerInfoSetup();
}

void frmCustomerInfo::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) gActiveForm = this;
}

void frmCustomerInfo::FillParaCombo(int index) {
  WithConnection(this, QStringLiteral("FillParaCombo"), [&] {
    for (int i = 1; i <= 4; ++i) {
      // An index of 0 lets every list through, any other only its own; 3 refills only combos_[2].
      if (index != 0 && index != i) continue;
      QComboBox* combo = combos_[i - 1];
      combo->clear();
      // List i has the kind kFirstList + i - 1, so list 1 reads kFirstList itself and list 4
      // kFirstList + 3.
      const db::RecordsetPtr rs = gConnection->Execute(
          QStringLiteral("SELECT Counter, COALESCE(Name, '') AS Name FROM Types WHERE TypeNo = ? ORDER BY COALESCE(Name, '')"),
          {kFirstList + i - 1});
      // The item carries the row's Counter as its data; SelectParaCombos finds the item by it and
      // cmdSave_Click stores it.
      for (; !rs->Eof(); rs->MoveNext()) combo->addItem(rs->Text(QStringLiteral("Name")), rs->Long(QStringLiteral("Counter")));
      // Qt makes the first item added to an empty combo the current one; without this line a save
      // would store a choice nobody made.
      combo->setCurrentIndex(-1);
    }
  });
}

void frmCustomerInfo::ClearOptions() {
  SetOptions(rdoMale, rdoFemale, 0);
  SetOptions(rdoMarried, rdoSingle, 0);
}

void frmCustomerInfo::frmCustomerInfoSetup() {
  WithConnection(this, QStringLiteral("frmCustomerInfoSetup"), [&] {
    const db::RecordsetPtr rs = gConnection->Execute(
        QStringLiteral("SELECT Code, Name, Value1, ID1, ID2, ID3, ID4, ID5, ID6, Value12, Value13 FROM Types WHERE Counter = ?"),
        {customerId_});
    if (rs->Eof()) {
      for (QLineEdit* box : {txtCode, txtName, txtLName, txtCerCount, txtGiftCount}) box->clear();
      // The ids must go with the texts, or those of the customer shown before would stay held.
      for (qint64& id : heldIds_) id = 0;
      ClearOptions();
      // Leaves only the lambda; the combos are not touched on this path.
      return;
    }
    txtCode->setText(rs->Text(QStringLiteral("Code")).trimmed());
    txtName->setText(rs->Text(QStringLiteral("Name")).trimmed());
    txtLName->setText(rs->Text(QStringLiteral("Value1")).trimmed());
    // The columns count from 1 and the array from 0: heldIds_[0] comes from ID1.
    for (int i = 0; i < 4; ++i) heldIds_[i] = rs->Long(QStringLiteral("ID%1").arg(i + 1));
    SetOptions(rdoMale, rdoFemale, rs->Long(QStringLiteral("ID5")));
    SetOptions(rdoMarried, rdoSingle, rs->Long(QStringLiteral("ID6")));
    txtCerCount->setText(rs->Text(QStringLiteral("Value12")).trimmed());
    txtGiftCount->setText(rs->Text(QStringLiteral("Value13")).trimmed());
    // Comes after the loop above because it selects by heldIds_.
    SelectParaCombos();
  });
}

void frmCustomerInfo::SelectParaCombos() {
  for (int i = 0; i < 4; ++i) {
    QComboBox* combo = combos_[i];
    // An id of 0 or less means that nothing was chosen.
    if (heldIds_[i] <= 0) {
      combo->setCurrentIndex(-1);
      continue;
    }
    const int index = combo->findData(heldIds_[i]);
    // An id that is not among the items leaves the combo as it was, which is without a choice when
    // SetOpener has just filled it.
    if (index >= 0) combo->setCurrentIndex(index);
  }
}

// The list window of one list; when it closes (it sets CmbMustBeChanged) that
// list's combo is filled afresh and loses its choice, the others keep theirs.
void frmCustomerInfo::OpenList(int index) {
  // The call comes back once the list window is closed. index counts from 1, so 2 opens the kind
  // kFirstList + 1.
  Openers::ShowModal(QStringLiteral("frmCustomerPara"), this, {{QStringLiteral("TypeNo"), kFirstList + index - 1}});
  // The range test also keeps 0 away from FillParaCombo, where it would refill all four combos and
  // drop their choices.
  if (cmbMustBeChanged_ >= 1 && cmbMustBeChanged_ <= 4) FillParaCombo(cmbMustBeChanged_);
  // Reset so that the next list window, if closed without setting it, causes no refill.
  cmbMustBeChanged_ = 0;
  gActiveForm = this;
}

void frmCustomerInfo::cmdSave_Click() {
  // The two flags separate three outcomes: no connection, connected but not saved, and saved.
  bool opened = false;
  bool saved = false;
  WithConnection(this, QStringLiteral("cmdSave_Click"), [&] {
    opened = true;
    // Without a customer nothing is written; saved stays false and the window stays open.
    if (customerId_ == 0) return;
    parties::CustomerProfile profile;
    for (int i = 0; i < 4; ++i) {
      const QComboBox* combo = combos_[i];
      // Typing over a chosen item can leave its index in place, so the text is compared as well.
      // With "Teacher" chosen and shortened to "Teach" the texts differ and 0 is stored, the same
      // as for no choice.
      const bool chosen = combo->currentIndex() >= 0 && !combo->currentText().trimmed().isEmpty() &&
                          combo->currentText() == combo->itemText(combo->currentIndex());
      heldIds_[i] = chosen ? combo->currentData().toLongLong() : 0;
      profile.Lists[i] = heldIds_[i];
    }
    // 1 and 2 follow the order of the arguments: male 1, female 2, married 1, single 2, and 0 when
    // neither is checked.
    profile.Gender = OptionCode(rdoMale, rdoFemale);
    profile.Marital = OptionCode(rdoMarried, rdoSingle);
    // Both counts are passed on as text; they are not converted to numbers here.
    profile.Ceremonies = txtCerCount->text().trimmed();
    profile.GiftsWon = txtGiftCount->text().trimmed();
    parties::SaveCustomerProfile(*gConnection, customerId_, profile);
    // The last step, reached only when SaveCustomerProfile has returned normally.
    saved = true;
  });
  // Without a connection the window closes as cancelled.
  if (!opened) {
    reject();
    return;
  }
  // Connected but not saved: the window stays open and the entries remain on screen.
  if (!saved) return;
  MessageBox::MsgBox(QStringLiteral("ثبت صورت پذيرفت"), kInfo, kWarning);
  accept();
}
