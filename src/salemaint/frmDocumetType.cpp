/*
 * Asks for a document kind, a number and a catalogue and passes them to the window that opened the
 * dialog. SetOpener stores that window and reloads the fields, so it has to run before each
 * showing; btnOK_Click then picks the form of the call by the opener's object name. The dialog
 * closes as accepted only after the hand-over has raised no error.
 */
#include "salemaint/frmDocumetType.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

#include "core/ConnectionScope.h"
#include "core/DocumentKinds.h"
#include "core/KeyFilter.h"
#include "core/MainModule.h"
#include "core/MessageBox.h"
#include "core/Numeric.h"
#include "core/SharedState.h"
#include "core/TextRoutines.h"

using namespace MainModule;

namespace {

// Sets the object name and returns the same pointer with its own type, so a widget can be created,
// named and stored in one expression.
template <typename T>
T* Named(T* widget, const char* name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

// The windows told the choice: the sale windows with the catalogue, the others without.
enum class Receiver { None, WithoutCatalogue, WithCatalogue };

// Compares the whole name without regard to case: FRMSALE counts as frmSale, while frmSaleList
// matches nothing and gives None.
Receiver ReceiverOf(const QString& name) {
  const auto is = [&](const char* other) { return name.compare(QLatin1String(other), Qt::CaseInsensitive) == 0; };
  if (is("frmBuy") || is("frmBuyInter")) return Receiver::WithoutCatalogue;
  if (is("frmSale") || is("frmSaleInter")) return Receiver::WithCatalogue;
  return Receiver::None;
}

}  // namespace

frmDocumetType::frmDocumetType(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmDocumetType"));
  setWindowTitle(QStringLiteral("انتخاب نوع سند"));
  setLayoutDirection(Qt::RightToLeft);
  setModal(true);

  // These widgets start without a parent. Adding them to the layout of the dialog makes them its
  // children, and the dialog then deletes them.
  cmbDocumentType = Named(new QComboBox, "cmbDocumentType");
  txtDocumetNo = Named(new QLineEdit, "txtDocumetNo");
  cmbDBbName = Named(new QComboBox, "cmbDBbName");
  btnOK = Named(new QPushButton(QStringLiteral("تاييد")), "btnOK");
  cmdExit = Named(new QPushButton(QStringLiteral("خروج")), "cmdExit");
  // Push buttons in a QDialog are autoDefault from the start, and Enter in the number field would
  // then click one of them.
  btnOK->setAutoDefault(false);
  cmdExit->setAutoDefault(false);
  cmbDocumentType->setMinimumContentsLength(18);
  cmbDBbName->setMinimumContentsLength(18);

  auto* layout = new QGridLayout(this);
  const struct {
    const char* name;
    QString caption;
    QWidget* field;
  } rows[] = {
      {"lblDocumentType", QStringLiteral("نوع سند :"), cmbDocumentType},
      {"lblDocumetNo", QStringLiteral("شماره سند :"), txtDocumetNo},
      {"lblDBbName", QStringLiteral("نام بانک اطلاعاتي :"), cmbDBbName},
  };
  int row = 0;
  for (const auto& each : rows) {
    auto* label = Named(new QLabel(each.caption), each.name);
    label->setBuddy(each.field);
    layout->addWidget(label, row, 0);
    layout->addWidget(each.field, row, 1);
    ++row;
  }
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(btnOK);
  buttons->addWidget(cmdExit);
  layout->addLayout(buttons, row, 0, 1, 2);
  layout->setColumnStretch(1, 1);
  // The tab order is set only now, because setTabOrder needs both widgets to be in the same window
  // already.
  setTabOrder(cmbDocumentType, txtDocumetNo);
  setTabOrder(txtDocumetNo, cmbDBbName);
  setTabOrder(cmbDBbName, btnOK);
  setTabOrder(btnOK, cmdExit);

  KeyFilter::Attach(txtDocumetNo, FieldKind::Numeric, FieldOption::SelectAllOnFocus);
  connect(btnOK, &QPushButton::clicked, this, &frmDocumetType::btnOK_Click);
  connect(cmdExit, &QPushButton::clicked, this, &frmDocumetType::cmdExit_Click);
}

// The options are not used by this dialog.
void frmDocumetType::SetOpener(QWidget* opener, const QVariantMap&) {
  Ofrm = opener;
  Form_Load();
}

void frmDocumetType::Form_Load() {
  txtDocumetNo->clear();
  FillComboDocumentType();
  FillComboDbName();
  cmbDocumentType->setFocus(Qt::OtherFocusReason);
}

void frmDocumetType::FillComboDocumentType() {
  cmbDocumentType->clear();
  for (const DocumentKinds::KindText& kind : DocumentKinds::All()) cmbDocumentType->addItem(kind.text, kind.kind);
  // A combo box selects its first item when items are added to an empty list. Index -1 takes that
  // back, and btnOK_Click relies on it to notice that no kind was chosen.
  cmbDocumentType->setCurrentIndex(-1);
}

void frmDocumetType::FillComboDbName() {
  cmbDBbName->clear();
  WithConnection(this, QStringLiteral("FillComboDbName"), [&] {
    QStringList names = gConnection->ListCatalogues();
    // Ignoring case puts alpha before Beta; a plain comparison would list the capital letters
    // first.
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    cmbDBbName->addItems(names);
    if (cmbDBbName->count() > 0) cmbDBbName->setCurrentIndex(0);
  });
}

void frmDocumetType::btnOK_Click() {
  // Without a kind or a number the dialog stays open and nothing is handed over.
  if (cmbDocumentType->currentIndex() < 0 || txtDocumetNo->text().trimmed().isEmpty()) return;
  try {
    const double selectedType = cmbDocumentType->currentData().toDouble();
    // Grouping commas go first, because a number is read only as far as its text is numeric: 1,250
    // has to become 1250 before it is read.
    const double selectedCode = Numeric::NumericPrefix(RemoveCommas(txtDocumetNo->text().trimmed()));
    auto* opener = dynamic_cast<Openers::DocumentChoiceOpener*>(Ofrm.data());
    // Ofrm turns null when the opener is destroyed, and the cast gives null for a window without
    // the interface. Either way None is chosen before Ofrm is dereferenced.
    switch (opener ? ReceiverOf(Ofrm->objectName()) : Receiver::None) {
      case Receiver::WithoutCatalogue: opener->SetDocumentChoice(selectedType, selectedCode, QString()); break;
      case Receiver::WithCatalogue:
        opener->SetDocumentChoice(selectedType, selectedCode, cmbDBbName->currentText().trimmed());
        break;
      case Receiver::None: break;
    }
  } catch (const platform::RuntimeError& e) {
    MessageBox::ReportFormError(e.Err(), this, QStringLiteral("btnOK_Click"));
    // Returning here skips accept, so the choice stays on screen after an error.
    return;
  }
  accept();
}

void frmDocumetType::cmdExit_Click() { reject(); }
