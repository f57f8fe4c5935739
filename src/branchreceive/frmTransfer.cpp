/*
 * Sends the goods table to an exchange file and receives such a file back into it. Both directions
 * check the path, lock the window with SetRunning and keep the file work apart from the database
 * work: sending reads the goods first and then writes the file, and receiving reads the whole file
 * before it opens the connection. ShowProgress lets events through during the work, which is why
 * running_ also has to hold off closing and a second start. The lock is released before the
 * closing message, on success and on failure.
 */
#include "branchreceive/frmTransfer.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "branchreceive/ExchangeFile.h"
#include "core/ConnectionScope.h"
#include "core/MainModule.h"
#include "core/MessageBox.h"
#include "core/SharedState.h"
#include "platform/Controls.h"
#include "platform/ErrObject.h"

using namespace MainModule;
using namespace branchreceive;

namespace {

const QString kWarning = QStringLiteral("اخطار!");
const QString kAttention = QStringLiteral("توجه!");
const QString kNoPath = QStringLiteral("لطفا مسير را وارد نماييد");
const QString kWrongPath = QStringLiteral("مسير صحيح انتخاب نشده است");
const QString kSent = QStringLiteral("عمليات با موفقيت انجام شد");
const QString kReceived = QStringLiteral("اطلاعات جديد با موفقيت ذخيره گرديد.");
// Messages of this window for a file that cannot be used and for the overwrite.
const QString kCannotWrite = QStringLiteral("فايل انتقال قابل ايجاد نمي باشد ، هيچ تغييري در فايل داده نشد!");
const QString kCannotRead = QStringLiteral("فايل انتقال قابل خواندن نمي باشد ، فايل را بررسي نمائيد!");
// %1 is the row and %2 the caption of the column, as ColumnCaption gives it.
const QString kRefusedField = QStringLiteral("رديف %1 فايل انتقال در ستون %2 نامعتبر مي باشد ، فايل را بررسي نمائيد!");
const QString kOverwrite =
    QStringLiteral("نام و قيمت %1 کالاي موجود با اطلاعات فايل جايگزين مي شود ، آيا ادامه مي دهيد ؟");
const QString kNotReceived = QStringLiteral("دريافت کالاها انجام نشد ، هيچ تغييري ذخيره نشد!");
constexpr int kRtl = MessageBox::vbMsgBoxRight | MessageBox::vbMsgBoxRtlReading;

using platform::NewButton;

// A column of the file as the goods window names what it holds.
QString ColumnCaption(const QString& column) {
  const struct {
    const char* column;
    const char16_t* caption;
  } captions[] = {{"Ean_Code", u"بارکد"},
                  {"Name", u"نام"},
                  {"cost", u"قيمت فروش"},
                  {"Spec_Code", u"کد معادل"},
                  {"Cost2", u"قيمت فروش عمده"}};
  // Case is ignored, so EAN_CODE finds the caption of Ean_Code. A column outside the table is
  // shown under its own name, so the message still says where the trouble is.
  for (const auto& entry : captions)
    if (column.compare(QLatin1String(entry.column), Qt::CaseInsensitive) == 0) return QString::fromUtf16(entry.caption);
  return column;
}

}  // namespace

frmTransfer::frmTransfer(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmTransfer"));
  setWindowTitle(QStringLiteral("انتقال کالاها"));
  setLayoutDirection(Qt::RightToLeft);
  // Blocks the application's other windows while the dialog is open, so they take no clicks when
  // ShowProgress processes events.
  setModal(true);

  Label8 = new QLabel(QStringLiteral("انتخاب مسير"), this);
  Label8->setObjectName(QStringLiteral("Label8"));
  txtPath = platform::NewBox(this, "txtPath");
  txtPath->setLayoutDirection(Qt::LeftToRight);
  txtPath->setMinimumWidth(320);
  Label8->setBuddy(txtPath);
  cmdPath = NewButton(this, "cmdPath", QStringLiteral("..."), QStringLiteral("انتخاب فايل انتقال"));
  cmdSend = NewButton(this, "cmdSend", QStringLiteral("ارسال"));
  cmdReceive = NewButton(this, "cmdReceive", QStringLiteral("دريافت"));
  lblTotal = new QLabel(QStringLiteral("0"), this);
  lblTotal->setObjectName(QStringLiteral("lblTotal"));
  lblTotal->setToolTip(QStringLiteral("تعداد کل"));
  lblRecordNo = new QLabel(QStringLiteral("0"), this);
  lblRecordNo->setObjectName(QStringLiteral("lblRecordNo"));
  lblRecordNo->setToolTip(QStringLiteral("تعداد انجام شده"));
  prgLoad = new QProgressBar(this);
  prgLoad->setObjectName(QStringLiteral("prgLoad"));
  prgLoad->setValue(0);

  auto* path = new QHBoxLayout;
  path->addWidget(Label8);
  path->addWidget(txtPath, 1);
  path->addWidget(cmdPath);
  auto* counts = new QHBoxLayout;
  counts->addWidget(lblRecordNo);
  counts->addWidget(new QLabel(QStringLiteral("/"), this));
  counts->addWidget(lblTotal);
  counts->addWidget(prgLoad, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(cmdSend);
  buttons->addWidget(cmdReceive);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(path);
  layout->addLayout(counts);
  layout->addLayout(buttons);

  connect(cmdPath, &QPushButton::clicked, this, &frmTransfer::cmdPath_Click);
  connect(cmdSend, &QPushButton::clicked, this, &frmTransfer::cmdSend_Click);
  connect(cmdReceive, &QPushButton::clicked, this, &frmTransfer::cmdReceive_Click);
}

void frmTransfer::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  gActiveForm = this;
}

// Escape reaches a dialog through here and not through closeEvent. Both have to refuse while a
// transfer runs, since the loops below still use this object and its controls.
void frmTransfer::reject() {
  if (!running_) QDialog::reject();
}

void frmTransfer::closeEvent(QCloseEvent* event) {
  if (running_)
    event->ignore();
  else
    QDialog::closeEvent(event);
}

// The disabled controls keep out clicks that arrive while events are processed; the flag guards
// the ways in that are not controls, such as closing. Each true must be followed by a false on
// every way out, or the dialog could not be closed any more.
void frmTransfer::SetRunning(bool running) {
  running_ = running;
  for (QWidget* control : {static_cast<QWidget*>(txtPath), static_cast<QWidget*>(cmdPath),
                           static_cast<QWidget*>(cmdSend), static_cast<QWidget*>(cmdReceive)})
    control->setEnabled(!running);
}

void frmTransfer::ShowProgress(int done, int total) {
  if (prgLoad->maximum() != total) {
    lblTotal->setText(QString::number(total));
    // A total of 0 would turn the bar into a busy indicator, so the maximum does not go below 1.
    prgLoad->setMaximum(std::max(1, total));
    prgLoad->setVisible(true);
  }
  lblRecordNo->setText(QString::number(done));
  prgLoad->setValue(done);
  // The work runs on the window's own thread, so the counts are painted only because events are
  // processed here. Waiting input is delivered as well, which makes running_ necessary.
  QCoreApplication::processEvents();
}

void frmTransfer::cmdPath_Click() {
  const QString path = QFileDialog::getOpenFileName(this, QString(), txtPath->text(),
                                                    QStringLiteral("ALL (*.db *.mdb)"), nullptr, QFileDialog::ReadOnly);
  // An empty path means that the dialog was cancelled; the text in the box then stays.
  if (!path.isEmpty()) txtPath->setText(path);
}

// Shows the message itself, so callers just leave on false. A legacy file passes when receiving
// and is refused as a wrong path when sending.
bool frmTransfer::CheckPath(bool sending) {
  const ExchangePath kind = CheckExchangePath(txtPath->text());
  if (kind == ExchangePath::Empty) {
    MessageBox::MsgBox(kNoPath, MessageBox::vbInformation | kRtl, kWarning);
    return false;
  }
  // The legacy Access file is read only: no library writes it here.
  if (kind == ExchangePath::Wrong || (sending && kind == ExchangePath::Legacy)) {
    MessageBox::MsgBox(kWrongPath, MessageBox::vbInformation | kRtl, kWarning);
    return false;
  }
  return true;
}

void frmTransfer::cmdSend_Click() {
  if (running_ || !CheckPath(true)) return;
  SetRunning(true);
  prgLoad->setValue(0);
  QList<ExchangeRow> goods;
  // The goods are copied into a list within the callback, so the connection is not needed while
  // the file is being written.
  const bool read = RunOnConnection([&] { goods = ReadGoods(*gConnection); },
                                    [&](const platform::RuntimeError& e) {
                                      // Unlocked before the report, so that the window can be used
                                      // again once the message is gone. The same call after a
                                      // false result merely sets the same state again.
                                      SetRunning(false);
                                      MessageBox::ReportFormError(e.Err(), this, QStringLiteral("cmdSend_Click"));
                                    });
  if (!read) {
    SetRunning(false);
    return;
  }
  // An empty table skips the first progress step but still goes on to write the file.
  if (!goods.isEmpty()) ShowProgress(0, static_cast<int>(goods.size()));
  QString error;
  const bool written = WriteExchangeFile(
      txtPath->text(), goods, [this](int done, int total) { ShowProgress(done, total); }, error);
  SetRunning(false);
  if (!written) {
    // The writer returns its error as text. It is wrapped in a RuntimeError so that it passes
    // through the same report as a database error, and the window's own message follows.
    MessageBox::ReportFormError(
        platform::RuntimeError(platform::errnum::kFileNotFound, error, QStringLiteral("cmdSend_Click")).Err(), this,
        QStringLiteral("cmdSend_Click"));
    MessageBox::MsgBox(kCannotWrite, MessageBox::vbCritical | kRtl, kWarning);
    return;
  }
  MessageBox::MsgBox(kSent, MessageBox::vbInformation | kRtl, kWarning);
}

void frmTransfer::cmdReceive_Click() {
  if (running_ || !CheckPath(false)) return;
  SetRunning(true);
  prgLoad->setValue(0);
  QList<ExchangeRow> rows;
  QString error;
  RefusedField refused;
  // The file is read to its end first, so a bad field is found before any goods are touched.
  if (!ReadExchangeFile(txtPath->text(), rows, error, &refused)) {
    SetRunning(false);
    MessageBox::ReportFormError(
        platform::RuntimeError(platform::errnum::kFileNotFound, error, QStringLiteral("cmdReceive_Click")).Err(), this,
        QStringLiteral("cmdReceive_Click"));
    // Rows count from 1 here: a row above 0 names the refused field, while 0 means that the file
    // as a whole could not be read.
    MessageBox::MsgBox(refused.row > 0 ? kRefusedField.arg(refused.row).arg(ColumnCaption(refused.column)) : kCannotRead,
                       MessageBox::vbCritical | kRtl, kWarning);
    return;
  }
  // Kept as one lambda because it runs in two places: inside the counting callback when nothing
  // would change, or on a connection of its own after the user has agreed. Both use the rows
  // already read, so the file is not opened again.
  const auto receive = [&] {
    if (!rows.isEmpty()) ShowProgress(0, static_cast<int>(rows.size()));
    ReceiveGoods(*gConnection, rows, [this](int done, int total) { ShowProgress(done, total); });
  };
  // Serves the counting and the receiving alike, so a failure in either ends with the same message
  // that nothing was stored.
  const auto notReceived = [&](const platform::RuntimeError& e) {
    SetRunning(false);
    MessageBox::ReportFormError(e.Err(), this, QStringLiteral("cmdReceive_Click"));
    MessageBox::MsgBox(kNotReceived, MessageBox::vbCritical | kRtl, kWarning);
  };
  // Goods that would change are asked about with the connection closed; none, they are
  // received on the same connection.
  int changed = 0;
  if (!RunOnConnection(
          [&] {
            changed = CountChangedGoods(*gConnection, rows);
            // New goods overwrite nothing, so they need no question. With changed at 0 the block
            // further down is skipped and the rows are not received twice.
            if (changed == 0) receive();
          },
          notReceived)) {
    SetRunning(false);
    return;
  }
  if (changed > 0) {
    const int answer =
        MessageBox::MsgBox(kOverwrite.arg(changed), MessageBox::vbYesNo | MessageBox::vbExclamation | kRtl, kAttention);
    // Any answer but Yes leaves without a message and before ReceiveGoods has run. After Yes, a
    // failed run has already been reported by notReceived, so this branch just unlocks the window.
    if (answer != MessageBox::vbYes || !RunOnConnection(receive, notReceived)) {
      SetRunning(false);
      return;
    }
  }
  SetRunning(false);
  MessageBox::MsgBox(kReceived, MessageBox::vbInformation | kRtl, kAttention);
}
