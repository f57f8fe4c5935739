/*
 * Runs the dialog that adds or edits one value of a level and ticks the values of the level above
 * it that it belongs under. SetOpener resets the dialog, stores the options and calls FirstSet,
 * which loads the value and its possible parents; cmdSave_Click collects the boxes and ticks into
 * a LevelValue and hands it to SaveValue. While the dialog is in use the main level items are
 * suspended, and suspended_ records that one release is owed. The ways of closing it all lead to
 * Form_Unload, which pays that release once.
 */
#include "codes/frmNewPara.h"

#include <QCloseEvent>
#include <algorithm>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "codes/CodeLevels.h"
#include "codes/ListWindow.h"
#include "codes/frmParameters.h"
#include "core/ConnectionScope.h"
#include "core/ErrorReport.h"
#include "core/KeyFilter.h"
#include "core/MainModule.h"
#include "core/MessageBox.h"
#include "core/SharedState.h"
#include "core/WindowRegistry.h"
#include "core/mduPublicMethod_lookups.h"
#include "platform/ErrObject.h"

using namespace MainModule;

namespace {

constexpr int kRtl = MessageBox::vbMsgBoxRight | MessageBox::vbMsgBoxRtlReading;
const QString kNoCode = QStringLiteral("كد كالا را وارد نمائيد");
const QString kNoName = QStringLiteral("نام را وارد نمائيد");
const QString kCodeTaken = QStringLiteral("! كد وارد شده تكراري است  ");
// The value edited was deleted at another station since the dialog read it.
const QString& kValueGone = codes::RowGoneText();

// Builds the refusal text around the required length, so with 3 digits the message contains "3".
QString CodeLengthMessage(int digits) {
  return QStringLiteral(" كد بايد ") + QString::number(digits) + QStringLiteral("رقم يا حرف باشد.");
}


}  // namespace

frmNewPara::frmNewPara(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmNewPara"));
  setWindowTitle(QStringLiteral("تعريف "));
  setLayoutDirection(Qt::RightToLeft);

  txtName = codes::NewBox(this, "txtName");
  txtLName = codes::NewBox(this, "txtLName");
  txtCode = codes::NewBox(this, "txtCode");
  txtNote = new QPlainTextEdit(this);
  txtNote->setObjectName(QStringLiteral("txtNote"));
  txtNote->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Tab moves on to the next field instead of putting a tab character into the note.
  txtNote->setTabChangesFocus(true);
  txtNote->setMaximumHeight(70);
  lblListCaption = new QLabel(this);
  lblListCaption->setObjectName(QStringLiteral("lblListCaption"));
  lstBeforeLevel = new QListWidget(this);
  lstBeforeLevel->setObjectName(QStringLiteral("lstBeforeLevel"));
  Label1 = new QLabel(QStringLiteral("جستجو:"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  txtSearch = codes::NewBox(this, "txtSearch");
  Label1->setBuddy(txtSearch);
  cmdUp = codes::NewButton(this, "cmdUp", QString());
  cmdUp->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
  cmdUp->setToolTip(QStringLiteral("قبلي"));
  cmdDown = codes::NewButton(this, "cmdDown", QString());
  cmdDown->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
  cmdDown->setToolTip(QStringLiteral("بعدي"));
  cmdSelectAll = codes::NewButton(this, "cmdSelectAll", QString());
  cmdSelectAll->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
  cmdSelectAll->setToolTip(QStringLiteral("انتخاب همه"));
  btnDeSelect = codes::NewButton(this, "btnDeSelect", QString());
  btnDeSelect->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
  btnDeSelect->setToolTip(QStringLiteral("شروع مجدد"));
  cmdSave = codes::NewButton(this, "cmdSave", QStringLiteral("ذخيره"));
  cmdExit = codes::NewButton(this, "cmdExit", QStringLiteral("خروج"));

  auto* fields = new QGridLayout;
  int row = 0;
  // The order of these rows is the order on screen, and each caption becomes the buddy of its box.
  const struct {
    QString caption;
    QWidget* box;
  } rows[] = {{QStringLiteral("نام  :"), txtName},
              {QStringLiteral("نام لاتين :"), txtLName},
              {QStringLiteral("کد :"), txtCode},
              {QStringLiteral(" توضيحات :"), txtNote}};
  for (const auto& field : rows) {
    auto* label = new QLabel(field.caption, this);
    label->setBuddy(field.box);
    fields->addWidget(label, row, 0, Qt::AlignTop);
    fields->addWidget(field.box, row, 1);
    ++row;
  }
  auto* search = new QHBoxLayout;
  search->addWidget(Label1);
  search->addWidget(txtSearch, 1);
  search->addWidget(cmdUp);
  search->addWidget(cmdDown);
  auto* ticks = new QHBoxLayout;
  ticks->addWidget(lblListCaption, 1);
  ticks->addWidget(cmdSelectAll);
  ticks->addWidget(btnDeSelect);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(cmdSave);
  buttons->addStretch();
  buttons->addWidget(cmdExit);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(fields);
  layout->addLayout(ticks);
  layout->addWidget(lstBeforeLevel, 1);
  layout->addLayout(search);
  layout->addLayout(buttons);
  resize(460, 480);

  KeyFilter::Attach(txtCode, FieldKind::Text, FieldOption::SelectAllOnFocus);
  KeyFilter::Attach(txtName, FieldKind::Text, FieldOption::SelectAllOnFocus | FieldOption::PersianKeyboard);
  KeyFilter::Attach(txtLName, FieldKind::Text, FieldOption::SelectAllOnFocus | FieldOption::EnglishKeyboard);
  KeyFilter::Attach(txtNote, FieldKind::Text, FieldOption::SelectAllOnFocus | FieldOption::PersianKeyboard);
  // Unlike the fields above, the search box does not select its text on focus.
  KeyFilter::Attach(txtSearch, FieldKind::Text, FieldOption::PersianKeyboard);
  connect(cmdSave, &QPushButton::clicked, this, &frmNewPara::cmdSave_Click);
  connect(cmdExit, &QPushButton::clicked, this, &frmNewPara::cmdExit_Click);
  connect(cmdSelectAll, &QPushButton::clicked, this, &frmNewPara::cmdSelectAll_Click);
  connect(btnDeSelect, &QPushButton::clicked, this, &frmNewPara::btnDeSelect_Click);
  connect(cmdUp, &QPushButton::clicked, this, &frmNewPara::cmdUp_Click);
  connect(cmdDown, &QPushButton::clicked, this, &frmNewPara::cmdDown_Click);
}

// Covers a dialog destroyed while still in use, which would otherwise leave the main level items
// suspended.
frmNewPara::~frmNewPara() { Form_Unload(); }

void frmNewPara::SetOpener(QWidget*, const QVariantMap& options) {
  // Ends an earlier use first: it releases its suspension and empties the boxes, so that an add
  // does not start with old text.
  Unload();
  mAddEdit = options.value(QStringLiteral("mAddEdit"), true).toBool() ? -1 : 0;
  TypeNo = static_cast<qint16>(options.value(QStringLiteral("TypeNo")).toInt());
  MaxLenCode = static_cast<qint16>(options.value(QStringLiteral("MaxLenCode")).toInt());
  // An add has no saved row, so its Counter is 0 whatever the options say.
  Counter = mAddEdit != 0 ? 0 : options.value(QStringLiteral("Counter"), 0.0).toDouble();
  // Comes last, because FirstSet reads the mode, TypeNo and MaxLenCode set above. The row to load
  // is the "FirstSet" option and falls back to Counter when the option is absent.
  FirstSet(options.value(QStringLiteral("FirstSet"), Counter).toDouble());
}

// Hides and empties the dialog but keeps Counter, TypeNo and the mode. hide() does not pass
// through done(), so the suspension has to be released explicitly here.
void frmNewPara::Unload() {
  if (isVisible()) hide();
  Form_Unload();
  for (QLineEdit* box : {txtName, txtLName, txtCode, txtSearch}) box->clear();
  txtNote->clear();
  lstBeforeLevel->clear();
}

// Can be called repeatedly: the flag lets the first call after a suspension release it and turns
// the others into no-ops. Saving, for instance, gets here through done() and again through
// Unload().
void frmNewPara::Form_Unload() {
  if (!suspended_) return;
  suspended_ = false;
  codes::SuspendMainLevelItems(false);
}

// accept() and reject() both end here, so this one override releases the suspension for either
// outcome.
void frmNewPara::done(int result) {
  QDialog::done(result);
  Form_Unload();
}

void frmNewPara::closeEvent(QCloseEvent* event) {
  QDialog::closeEvent(event);
  // A refused close leaves the dialog in use, so the suspension must then stay in force.
  if (event->isAccepted()) Form_Unload();
}

// Shows or hides the parent list as a unit with its caption, search row and tick buttons, since
// these have no use without it.
void frmNewPara::SetParentListShown(bool shown) {
  for (QWidget* widget : std::initializer_list<QWidget*>{lblListCaption, lstBeforeLevel, Label1, cmdUp, cmdDown,
                                                         txtSearch, cmdSelectAll, btnDeSelect})
    widget->setVisible(shown);
}

// Prepares the dialog for the current mode and TypeNo. The counter is used in edit mode alone, to
// read the value's own row and its present parents; in add mode it is ignored.
void frmNewPara::FirstSet(double counter) {
  try {
    // Suspends once, even when FirstSet is called again during the same use, so that a single
    // release is enough.
    if (!suspended_) {
      suspended_ = true;
      codes::SuspendMainLevelItems(true);
    }
    // Set before the saved code is loaded, because QLineEdit cuts longer text to this length.
    // Without a positive length the box takes up to 32767 characters.
    txtCode->setMaxLength(MaxLenCode > 0 ? MaxLenCode : 32767);
    // The level above has the TypeNo one lower, and its last two digits are the level number
    // shown. A value of TypeNo 503 therefore lists the values of 502 under a caption ending in 2.
    const int parentLevel = TypeNo - 1;
    lblListCaption->setText(mduPublicMethod::GetCodeParameterName(static_cast<qint16>(parentLevel)) +
                            (mAddEdit != 0 ? QStringLiteral("  Level:") : QStringLiteral(" Level:")) +
                            QString::number(parentLevel % 100));
    RunOnConnection([&] {
      if (mAddEdit == 0) {
        gSQL = QStringLiteral(
            "SELECT COALESCE(Name, '') AS Name, COALESCE(NameEng, '') AS NameEng, COALESCE(Code, '') AS Code, "
            "COALESCE(Note, '') AS Note FROM Types WHERE Counter = ?");
        const db::RecordsetPtr rs = gConnection->Execute(gSQL, {static_cast<qint64>(counter)});
        if (!rs->Eof()) {
          txtName->setText(rs->Text(QStringLiteral("Name")).trimmed());
          txtLName->setText(rs->Text(QStringLiteral("NameEng")).trimmed());
          txtCode->setText(rs->Text(QStringLiteral("Code")).trimmed());
          txtNote->setPlainText(rs->Text(QStringLiteral("Note")).trimmed());
        }
      }
      // TypeNo 501 and 201 are the first levels of their families and have nothing above them.
      // cmdSave_Click makes the same test, and the two must stay in step.
      const bool firstLevel = TypeNo == 501 || TypeNo == 201;
      SetParentListShown(!firstLevel);
      lstBeforeLevel->clear();
      // Leaves just the lambda, with the parent list emptied and hidden.
      if (firstLevel) return;
      // Counter as second sort key gives values with equal names a fixed order.
      gSQL = QStringLiteral(
          "SELECT Counter, COALESCE(Code, '') AS Code, COALESCE(Name, '') AS Name FROM Types WHERE TypeNo = ? "
          "ORDER BY Name, Counter");
      const db::RecordsetPtr rs = gConnection->Execute(gSQL, {parentLevel});
      // Fetched once ahead of the loop, so ticking needs no query for each row. A new value has no
      // links, and its list starts without ticks.
      const QList<qint64> links =
          mAddEdit == 0 ? codes::ParentsOf(*gConnection, static_cast<qint64>(counter)) : QList<qint64>();
      for (; !rs->Eof(); rs->MoveNext()) {
        const qint64 parent = rs->Long(QStringLiteral("Counter"));
        // The text has the form [code],[name], so the search in FindMatch can hit either part;
        // code 01 with name AB gives "[01],[AB]".
        auto* item = new QListWidgetItem(QStringLiteral("[") + rs->Text(QStringLiteral("Code")).trimmed() +
                                             QStringLiteral("],[") + rs->Text(QStringLiteral("Name")).trimmed() +
                                             QStringLiteral("]"),
                                         lstBeforeLevel);
        // Saving reads the parent's key from here, which keeps it independent of the displayed
        // text.
        item->setData(Qt::UserRole, parent);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // A list item shows a check box once it has a check state, so unlinked parents need
        // Unchecked set explicitly.
        item->setCheckState(links.contains(parent) ? Qt::Checked : Qt::Unchecked);
      }
    });
  } catch (const platform::RuntimeError& e) {
    MessageBox::ReportFormError(e.Err(), this, QStringLiteral("FirstSet"));
  }
}

// Validates, saves and closes. A failed check or a refused save returns with the dialog still open
// and the entries kept.
void frmNewPara::cmdSave_Click() {
  try {
    // The trimmed text is written back to the boxes, so the checks, the saved value and what the
    // user sees agree. A code of "12 " thus counts as two characters.
    for (QLineEdit* box : {txtCode, txtName, txtLName}) box->setText(box->text().trimmed());
    txtNote->setPlainText(txtNote->toPlainText().trimmed());
    if (txtCode->text().isEmpty()) {
      MessageBox::MsgBox(kNoCode, MessageBox::vbCritical | kRtl, QStringLiteral("توجه!"));
      txtCode->setFocus(Qt::OtherFocusReason);
      return;
    }
    // The code must fill its length exactly: with MaxLenCode 3, "12" is refused and "012" passes.
    if (txtCode->text().size() != MaxLenCode) {
      MessageBox::MsgBox(CodeLengthMessage(MaxLenCode), MessageBox::vbCritical | kRtl, QStringLiteral("اخطار!"));
      return;
    }
    if (txtName->text().isEmpty()) {
      MessageBox::MsgBox(kNoName, MessageBox::vbCritical | kRtl, QStringLiteral("توجه!"));
      txtName->setFocus(Qt::OtherFocusReason);
      return;
    }
    codes::LevelValue value;
    // A counter of 0 stands for a new value, while an edit carries the key of the row to change.
    value.counter = mAddEdit != 0 ? 0 : static_cast<qint64>(Counter);
    value.typeNo = TypeNo;
    value.code = txtCode->text();
    value.name = txtName->text();
    value.nameEnglish = txtLName->text();
    value.note = txtNote->toPlainText();
    // Just ticked rows become parents, and having none ticked is not refused here. First levels
    // skip this and keep an empty parent list.
    if (TypeNo != 501 && TypeNo != 201) {
      for (int i = 0; i < lstBeforeLevel->count(); ++i)
        if (lstBeforeLevel->item(i)->checkState() == Qt::Checked)
          value.parents.append(lstBeforeLevel->item(i)->data(Qt::UserRole).toLongLong());
    }
    codes::ValueSave result = codes::ValueSave::Saved;
    // A false result means the save did not run, so result still holds its initial Saved and must
    // not be looked at.
    if (!RunOnConnection([&] { result = codes::SaveValue(*gConnection, value); })) return;
    if (result != codes::ValueSave::Saved) {
      MessageBox::MsgBox(result == codes::ValueSave::CodeTaken ? kCodeTaken : kValueGone, MessageBox::vbCritical | kRtl,
                         QStringLiteral("اخطار!"));
      return;
    }
    // Stored before closing; Unload leaves Counter alone, so it can still be read afterwards.
    Counter = static_cast<double>(value.counter);
    accept();
    Unload();
    // Refreshes the value list if that window exists and is on screen. The cast gives null for a
    // missing window or one of another class, and the refresh is then skipped.
    if (auto* list = qobject_cast<frmParameters*>(WindowRegistry::Existing(QStringLiteral("frmParameters"))))
      if (list->isVisible()) list->txtSearch_Change();
  } catch (const platform::RuntimeError& e) {
    MessageBox::ReportFormError(e.Err(), this, QStringLiteral("cmdSave_Click"));
  }
}

void frmNewPara::cmdExit_Click() {
  // Ends the dialog with the rejected result before Unload clears it; Unload alone would hide it
  // without passing through done().
  reject();
  Unload();
}

void frmNewPara::cmdSelectAll_Click() {
  for (int i = 0; i < lstBeforeLevel->count(); ++i) lstBeforeLevel->item(i)->setCheckState(Qt::Checked);
}

void frmNewPara::btnDeSelect_Click() {
  for (int i = 0; i < lstBeforeLevel->count(); ++i) lstBeforeLevel->item(i)->setCheckState(Qt::Unchecked);
}

// Finds the nearest row above or below the current one whose text contains the search text,
// ignoring case, or gives -1. It does not wrap round at either end and changes nothing itself.
int frmNewPara::FindMatch(bool up) const {
  const int count = lstBeforeLevel->count();
  const QListWidgetItem* current = lstBeforeLevel->currentItem();
  const QString currentText = current ? current->text().trimmed() : QString();
  // p is the first row with the same text as the current item, which need not be the current row
  // when texts repeat. It stays at count when no row has that text, as when nothing is current.
  int p = count;
  for (int i = 0; i < count; ++i) {
    if (lstBeforeLevel->item(i)->text().trimmed().compare(currentText, Qt::CaseInsensitive) == 0) {
      p = i;
      break;
    }
  }
  // Not trimmed, so spaces in the search box count. An empty text is contained in every row, which
  // makes the buttons step through the list.
  const QString wanted = txtSearch->text();
  const auto matches = [&](int i) {
    const QString text = lstBeforeLevel->item(i)->text().trimmed();
    // Rows that read the same as the current one are passed over, so the search moves on to a
    // different text.
    return text.contains(wanted, Qt::CaseInsensitive) && text.compare(currentText, Qt::CaseInsensitive) != 0;
  };
  if (up) {
    // With nothing current p equals count, and the search begins at the last row.
    for (int i = std::min(p, count) - 1; i >= 0; --i)
      if (matches(i)) return i;
  } else {
    // Suppose the rows are [01],[AB], [02],[C] and [03],[AD], with the first current and "a"
    // sought: p is 0, row 1 fails and 2 is returned. Up from there tries row 1, then returns 0.
    for (int i = p + 1; i < count; ++i)
      if (matches(i)) return i;
  }
  return -1;
}

void frmNewPara::cmdUp_Click() {
  const int index = FindMatch(true);
  // Without a match the current row stays where it was. Moving it does not alter the ticks.
  if (index >= 0) lstBeforeLevel->setCurrentRow(index);
}

void frmNewPara::cmdDown_Click() {
  const int index = FindMatch(false);
  if (index >= 0) lstBeforeLevel->setCurrentRow(index);
}
