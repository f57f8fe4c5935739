/*
 * Leads the user through creating a new financial year's catalogue in five steps, with one step
 * button enabled at a time. The first step checks the name, creates the catalogue and stores its
 * connection string in gConnectionString2; the later steps run through OnNewCatalogue, which opens
 * that connection, confirms it leads to the named catalogue, runs the step and closes it again. A
 * step that succeeds calls Done, which enables the next button. After a failure the same button
 * stays enabled, so the step can be tried again.
 */
#include "management/frmNewYear.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>

#include "core/ConnectionScope.h"
#include "core/MessageBox.h"
#include "core/SharedState.h"
#include "core/mduDate.h"
#include "database/ConnectionInfo.h"
#include "database/Schema.h"
#include "management/NewYear.h"
#include "platform/Controls.h"
#include "platform/ErrObject.h"

using namespace MainModule;

namespace {

constexpr int kInfo = MessageBox::vbInformation | MessageBox::vbMsgBoxRight | MessageBox::vbMsgBoxRtlReading;
const QString kWarning = QStringLiteral("اخطار!");

using platform::NewButton;

void ShowError(const platform::RuntimeError& e) { MessageBox::MsgBox(e.Err().Description); }

// Worked out from the main connection string at each call. The copy and opening stock steps run on
// the new catalogue's connection and pass this name along as the current year's catalogue.
QString CurrentCatalogue() { return db::ConnectionInfo::Parse(gConnectionString).catalogue; }

}  // namespace

// Builds the form in code. The object names matter beyond styling: EnableOnly finds the button to
// enable by comparing them with the name it is given, so renaming a button means changing the
// matching calls too.
frmNewYear::frmNewYear(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frmNewYear"));
  setWindowTitle(QStringLiteral("ايجاد سال مالي جديد"));
  setLayoutDirection(Qt::RightToLeft);
  txtDBName = new QLineEdit(this);
  txtDBName->setObjectName(QStringLiteral("txtDBName"));
  txtDBName->setToolTip(QStringLiteral("نام بانک اطلاعاتي سال مالي جديد"));
  cmdCrtDb = NewButton(this, "cmdCrtDb", QStringLiteral("تاييد"));
  cmdCrtTable = NewButton(this, "cmdCrtTable", QStringLiteral("تاييد"));
  cmdCrtSp = NewButton(this, "cmdCrtSp", QStringLiteral("تاييد"));
  cmdTransferData = NewButton(this, "cmdTransferData", QStringLiteral("تاييد"));
  cdmNewFactor = NewButton(this, "cdmNewFactor", QStringLiteral("تاييد"));
  btnExit = NewButton(this, "btnExit", QStringLiteral("خروج"));
  prgLoad = new QProgressBar(this);
  prgLoad->setObjectName(QStringLiteral("prgLoad"));
  prgLoad->hide();
  lblFunction = new QLabel(this);
  lblFunction->setObjectName(QStringLiteral("lblFunction"));
  lblFunction->hide();

  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(QStringLiteral("1- ايجاد سال مالي جديد با نام :")), 0, 0);
  grid->addWidget(txtDBName, 0, 1);
  grid->addWidget(cmdCrtDb, 0, 2);
  // Listed in the order the steps must run; step 1 has its own row above because of the name box.
  const std::pair<const char*, QPushButton*> steps[] = {
      {"2- ايجاد جداول", cmdCrtTable},
      {"3- ايجاد رويه هاي ذخيره شده", cmdCrtSp},
      {"4- انتقال اطلاعات ثابت از قبيل اطلاعات کالاها", cmdTransferData},
      {"5- عمليات پايان دوره", cdmNewFactor},
  };
  // Row 0 holds the name, so the four steps fill rows 1 to 4, the progress display row 5 and the
  // exit button row 6.
  int row = 1;
  for (const auto& [caption, button] : steps) {
    grid->addWidget(new QLabel(QString::fromUtf8(caption)), row, 0, 1, 2);
    // The increment sits on the button, so that the caption before it lands in the same row.
    grid->addWidget(button, row++, 2);
  }
  grid->addWidget(lblFunction, row, 0);
  grid->addWidget(prgLoad, row++, 1, 1, 2);
  grid->addWidget(btnExit, row, 2);
  grid->setColumnStretch(1, 1);

  connect(cmdCrtDb, &QPushButton::clicked, this, &frmNewYear::cmdCrtDb_Click);
  connect(cmdCrtTable, &QPushButton::clicked, this, &frmNewYear::cmdCrtTable_Click);
  connect(cmdCrtSp, &QPushButton::clicked, this, &frmNewYear::cmdCrtSp_Click);
  connect(cmdTransferData, &QPushButton::clicked, this, &frmNewYear::cmdTransferData_Click);
  connect(cdmNewFactor, &QPushButton::clicked, this, &frmNewYear::cdmNewFactor_Click);
  connect(btnExit, &QPushButton::clicked, this, [this] {
    // Inside an MDI area the frame around the form is closed, which takes the form with it;
    // closing the form alone would leave the frame behind.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->close();
    else close();
  });
}

void frmNewYear::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Spontaneous show events come from the window system, for example when a minimised window is
  // restored. They must not throw a half-finished sequence back to the first step.
  if (event->spontaneous()) return;
  // Every opening starts at step 1.
  txtDBName->setEnabled(true);
  txtDBName->clear();
  EnableOnly(QStringLiteral("cmdCrtDb"));
}

// A name that matches no button, such as the empty text passed after the last step, disables all
// five. Exit stays available in every state.
void frmNewYear::EnableOnly(const QString& buttonName) {
  for (QPushButton* button : {cmdCrtDb, cmdCrtTable, cmdCrtSp, cmdTransferData, cdmNewFactor})
    button->setEnabled(button->objectName().compare(buttonName, Qt::CaseInsensitive) == 0);
  btnExit->setEnabled(true);
}

void frmNewYear::Done(const QString& message, const QString& next) {
  // The message box is modal, so the next step becomes available only after the user has closed
  // it.
  MessageBox::MsgBox(message, kInfo, kWarning);
  EnableOnly(next);
}

// Checks run from cheap to costly: empty name, permitted characters, then a look at the existing
// catalogues. Each refusal returns before anything is created and leaves the name box editable.
void frmNewYear::cmdCrtDb_Click() {
  const QString name = txtDBName->text().trimmed();
  if (name.isEmpty()) {
    MessageBox::MsgBox(QStringLiteral("نام بانک اطلاعاتي را مشخص نمائيد"), kInfo, kWarning);
    txtDBName->setFocus(Qt::OtherFocusReason);
    return;
  }
  // The name becomes a file or schema name: letters, digits and "_", a letter first.
  if (!db::IsPlainCatalogueName(name)) {
    MessageBox::MsgBox(QStringLiteral("نام بانک اطلاعاتي بايد با حرف شروع شود و فقط حرف، عدد و _ داشته باشد"), kInfo,
                       kWarning);
    txtDBName->setFocus(Qt::OtherFocusReason);
    return;
  }
  bool exists = false;
  // The result tells whether the list could be read, and exists what it held. If reading fails the
  // step stops, since the name cannot be shown to be free.
  if (!RunOnConnection(
          [&] {
            for (const QString& catalogue : gConnection->ListCatalogues())
              if (catalogue.compare(name, Qt::CaseInsensitive) == 0) exists = true;
          },
          [](const platform::RuntimeError& e) { ShowError(e); }))
    return;
  if (exists) {
    MessageBox::MsgBox(QStringLiteral("نام بانک اطلاعاتي وجود دارد"), kInfo, kWarning);
    txtDBName->setFocus(Qt::OtherFocusReason);
    return;
  }
  try {
    const QString connectionString = NewYear::WithCatalogue(gConnectionString, name);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    NewYear::CreateCatalogue(connectionString);
    QApplication::restoreOverrideCursor();
    // Stored only once the catalogue has been created, so a failed attempt does not point the
    // later steps at a catalogue that was never completed.
    gConnectionString2 = connectionString;
  } catch (const platform::RuntimeError& e) {
    QApplication::restoreOverrideCursor();
    ShowError(e);
    return;
  }
  // The name is fixed from here on because OnNewCatalogue compares this box with the catalogue it
  // has opened.
  txtDBName->setEnabled(false);
  Done(QStringLiteral("سال مالي جديد ايجاد شد"), QStringLiteral("cmdCrtTable"));
}

// Runs one step on the new catalogue and returns true only if it finished. A RuntimeError from the
// step is shown here and becomes false, so callers need no handler for it and can put their cursor
// and progress display back on either result.
bool frmNewYear::OnNewCatalogue(const std::function<void(db::Connection&)>& step) {
  // Never the current catalogue: the second connection names the new one.
  if (gConnectionString2.isEmpty() || gConnectionString2 == gConnectionString) return false;
  if (!OpenSecondConnection()) {
    ShowConnectionError();
    return false;
  }
  bool ok = true;
  try {
    // Confirms the target before the step may write: a connection leading to another catalogue is
    // treated like any other failed step.
    if (gConnection2->Catalogue().compare(txtDBName->text().trimmed(), Qt::CaseInsensitive) != 0)
      throw platform::RuntimeError(platform::errnum::kInvalidArgument,
                                   QStringLiteral("The second connection is not the new catalogue"),
                                   QStringLiteral("frmNewYear"));
    step(*gConnection2);
  } catch (const platform::RuntimeError& e) {
    ok = false;
    // Closed before the message appears, so the connection is not held open while the user reads
    // it.
    CloseSecondConnection();
    ShowError(e);
  }
  if (ok) CloseSecondConnection();
  return ok;
}

void frmNewYear::cmdCrtTable_Click() {
  const bool ok = OnNewCatalogue([](db::Connection& connection) {
    // Creates no tables itself; it checks that the catalogue's highest schema version equals the
    // latest one the program knows. An empty version table gives NULL, which reads as 0.
    const int version = connection.Scalar(QStringLiteral("SELECT MAX(Version) FROM SchemaVersion")).toInt();
    if (version != db::Schema::LatestVersion())
      throw platform::RuntimeError(platform::errnum::kInvalidArgument,
                                   QStringLiteral("The new catalogue holds schema step %1 of %2")
                                       .arg(version)
                                       .arg(db::Schema::LatestVersion()),
                                   QStringLiteral("cmdCrtTable_Click"));
  });
  if (ok) Done(QStringLiteral("   جداول جديد با موفقيت ايجاد شد  "), QStringLiteral("cmdCrtSp"));
}

void frmNewYear::cmdCrtSp_Click() {
  // The stored routines are the program's own and serve every catalogue: the step
  // checks that the new catalogue answers them.
  const bool ok = OnNewCatalogue(NewYear::CheckStoredRoutines);
  if (ok) Done(QStringLiteral("رويه هاي ذخيره شده با موفقيت ايجاد شد"), QStringLiteral("cmdTransferData"));
}

void frmNewYear::cmdTransferData_Click() {
  // One unit per fixed table; the callback below moves the bar on by one for each table reported.
  prgLoad->setMaximum(static_cast<int>(NewYear::FixedTables().size()));
  prgLoad->setValue(0);
  prgLoad->show();
  lblFunction->show();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const bool ok = OnNewCatalogue([this](db::Connection& connection) {
    NewYear::CopyFixedData(connection, CurrentCatalogue(), [this](const QString& table) {
      lblFunction->setText(table);
      prgLoad->setValue(prgLoad->value() + 1);
      // The copy runs inside this click handler, so the event loop cannot redraw the form
      // meanwhile. Painting at once makes the table name and bar move during the copy instead of
      // after it.
      repaint();
    });
  });
  // Reached after success and after a reported failure alike, so the wait cursor and progress
  // display do not outlast the step.
  QApplication::restoreOverrideCursor();
  prgLoad->hide();
  lblFunction->hide();
  if (ok) Done(QStringLiteral("انتقال اطلاعات ثابت با موفقيت انجام شد"), QStringLiteral("cdmNewFactor"));
}

void frmNewYear::cdmNewFactor_Click() {
  // The opening stock is written with this date, so it is filled in first if nothing has set it
  // yet.
  if (gToday.isEmpty()) mduDate::SetTodayDate();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const bool ok = OnNewCatalogue(
      [](db::Connection& connection) { NewYear::WriteOpeningStock(connection, CurrentCatalogue(), gToday); });
  QApplication::restoreOverrideCursor();
  // The empty name ends the sequence: no step button stays enabled, which keeps the opening stock
  // from being written a second time by another click. Opening the form again starts over with a
  // new name.
  if (ok) Done(QStringLiteral("فاکتور ابتداي دوره در سال مالي جديد زده شد"), QString());
}
