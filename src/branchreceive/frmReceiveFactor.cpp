/*
 * Takes a transfer file from choice to import, with CheckFile as the gate in front of both listing
 * and saving. cmdOk_Click keeps the path and the parsed invoices in path_ and file_ once the file
 * has passed; HGrid_Click shows lines from file_, while cmdSave_Click reads path_ again and works
 * on that fresh copy. Saving first finds which invoices were imported earlier, then asks about
 * those, and then hands the file with one choice per invoice to ImportFile. Database work runs
 * inside connection callbacks, and the questions are asked between them.
 */
#include "branchreceive/frmReceiveFactor.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "platform/CodePage.h"
#include "core/ConnectionScope.h"
#include "core/MainModule.h"
#include "core/MessageBox.h"
#include "core/mduPublicMethod_settings.h"
#include "platform/Controls.h"
#include "platform/ErrObject.h"
#include "platform/Grid.h"
#include "platform/Settings.h"
#include "platform/WindowFit.h"

using namespace MainModule;
using namespace branchreceive;

namespace {

const QString kWarning = QStringLiteral("اخطار!");
const QString kAttention = QStringLiteral("توجه!");
const QString kNoFile = QStringLiteral("هيچ فايلي براي باز کردن انتخاب نشده است");
const QString kBadFileName = QStringLiteral("فايل مورد نظر نامعتبر مي باشد");
const QString kUnknownGoods = QStringLiteral(
    "تعدادي از کالاهاي موجود در فاکتور مورد نظر در سيستم موجود نيستند,لطفا ابتدا برنامه انتقال کالا را اجرا نماييد.");
const QString kForeignBranch = QStringLiteral("فايل ورودي متعلق به اين شعبه نمي باشد ، فايل ورودي را بررسي نمائيد!");
const QString kDone = QStringLiteral("عمليات با موفقيت انجام شد");
// Messages of this window for a file that cannot be used.
const QString kMalformedLine = QStringLiteral("سطر %1 فايل ورودي نامعتبر مي باشد ، فايل ورودي را بررسي نمائيد!");
// The arguments are given in the order of the marker numbers, not of their place in the sentence:
// line number for %1, field number for %2, caption for %3.
const QString kMalformedField =
    QStringLiteral("فيلد %2 (%3) در سطر %1 فايل ورودي نامعتبر مي باشد ، فايل ورودي را بررسي نمائيد!");
// What each field of a line holds, in file order.
const char16_t* const kFieldCaptions[] = {
    u"کد سند مرکز", u"شماره فاکتور", u"نوع سند",     u"کد شعبه",      u"تاريخ فاکتور", u"کاربر",   u"عطف",
    u"توضيحات",    u"جمع فاکتور",   u"تخفيف",       u"ساعت",         u"صندوق",        u"نوع فروش", u"سربار",
    u"مبلغ دريافتي", u"كد كالا",     u"تعداد/مقدار", u"تعداد دوم",    u"قيمت واحد",    u"قيمت کل", u"رديف مرکز"};
const QString kCutShort = QStringLiteral("فايل ورودي پس از سطر %1 ناقص مي باشد ، فايل ورودي را بررسي نمائيد!");
const QString kCannotRead = QStringLiteral("فايل ورودي قابل خواندن نمي باشد ، فايل ورودي را بررسي نمائيد!");
const QString kImportFailed =
    QStringLiteral("دريافت فاکتور شماره %1 انجام نشد ، هيچ فاکتوري از اين فايل دريافت نشد!");

constexpr int kRtl = MessageBox::vbMsgBoxRight | MessageBox::vbMsgBoxRtlReading;

constexpr int kHColKey = 4;  // hidden: the centre's document key

using platform::NewButton;

QString Plain(double value) { return QString::number(value, 'g', 15); }

}  // namespace

// Builds and connects the controls without touching the database; that waits for showEvent. The
// widgets are children of this window, so Qt deletes them with it.
frmReceiveFactor::frmReceiveFactor(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frmReceiveFactor"));
  setWindowTitle(QStringLiteral("دريافت فاکتور"));
  setLayoutDirection(Qt::RightToLeft);

  txtBrowse = new QLineEdit(this);
  txtBrowse->setObjectName(QStringLiteral("txtBrowse"));
  txtBrowse->setLayoutDirection(Qt::LeftToRight);
  cmdBrowse = NewButton(this, "cmdBrowse", QStringLiteral("..."));
  cmdOk = NewButton(this, "cmdOk", QStringLiteral("تاييد"));
  cmdSave = NewButton(this, "cmdSave", QStringLiteral("دريافت"));
  cmdExit = NewButton(this, "cmdExit", QStringLiteral("خروج"));
  HGrid = new platform::Grid(this);
  HGrid->setObjectName(QStringLiteral("HGrid"));
  HGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
  DGrid = new platform::Grid(this);
  DGrid->setObjectName(QStringLiteral("DGrid"));
  DGrid->SetStretchCol(2);  // the good's name
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));

  HGrid->SetCols(5);
  HGrid->SetTextMatrix(0, 1, QStringLiteral("شماره فاکتور"));
  HGrid->SetTextMatrix(0, 2, QStringLiteral("تاريخ فاکتور"));
  HGrid->SetTextMatrix(0, 3, QStringLiteral("منبع خريد"));
  // The key travels with its row out of sight, and HGrid_Click uses it to find the invoice again.
  HGrid->SetColHidden(kHColKey, true);
  DGrid->SetCols(6);
  DGrid->SetTextMatrix(0, 1, QStringLiteral("كد كالا"));
  DGrid->SetColSample(1, platform::Grid::kBarcodeSample);
  DGrid->SetTextMatrix(0, 2, QStringLiteral("نام"));
  DGrid->SetTextMatrix(0, 3, QStringLiteral("تعداد/مقدار"));
  DGrid->SetTextMatrix(0, 4, QStringLiteral("قيمت واحد"));
  DGrid->SetTextMatrix(0, 5, QStringLiteral("قيمت کل"));
  // The amounts are put into the cells as plain numbers; this pattern groups the thousands and
  // allows up to three decimals, so 1234.5 reads 1,234.5.
  DGrid->SetColFormat(4, QStringLiteral("#,##0.###"));
  DGrid->SetColFormat(5, QStringLiteral("#,##0.###"));

  auto* pick = new QHBoxLayout;
  pick->addWidget(txtBrowse, 1);
  pick->addWidget(cmdBrowse);
  pick->addWidget(cmdOk);
  auto* grids = new QHBoxLayout;
  grids->addWidget(HGrid, 1);
  grids->addWidget(DGrid, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(ProgressBar1, 1);
  buttons->addWidget(cmdSave);
  buttons->addWidget(cmdExit);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(pick);
  layout->addLayout(grids, 1);
  layout->addLayout(buttons);
  resize(820, 480);
  // The window takes the whole inner area, so its grids show their columns where they can.
  platform::FillMdiAreaAtEachShowing(this);

  connect(cmdBrowse, &QPushButton::clicked, this, &frmReceiveFactor::cmdBrowse_Click);
  connect(cmdOk, &QPushButton::clicked, this, &frmReceiveFactor::cmdOk_Click);
  connect(HGrid, &platform::Grid::Click, this, &frmReceiveFactor::HGrid_Click);
  connect(cmdSave, &QPushButton::clicked, this, &frmReceiveFactor::cmdSave_Click);
  connect(cmdExit, &QPushButton::clicked, this, &frmReceiveFactor::cmdExit_Click);
}

void frmReceiveFactor::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Spontaneous events come from the window system, for example when a minimised window is
  // restored; they must not count as a new opening.
  if (event->spontaneous()) return;
  // Without delete-on-close, closing just hides the sub-window, and the same object is shown again
  // at the next opening.
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->setAttribute(Qt::WA_DeleteOnClose, false);
  Form_Load();
}

// Resets the progress bar but not the grids, path_ or file_, so an earlier listing is still there
// when the window is reopened.
void frmReceiveFactor::Form_Load() {
  ProgressBar1->setMinimum(0);
  ProgressBar1->setMaximum(100);
  ProgressBar1->setValue(0);
  WithConnection(this, QStringLiteral("Form_Load"), [] { EnsureCentreRow(*gConnection); });
}

// Read from the settings at each call, so a change made in the settings window counts from the
// next click. Any value other than the text 1 means without prices.
bool frmReceiveFactor::WithPrices() {
  return platform::GetSetting(platform::kBranchAppName, QStringLiteral("FC"), QStringLiteral("ShowPrice")) ==
         QLatin1String("1");
}

// Leaves the heading and one blank row. That row is emptied cell by cell because it survives
// SetRows, and because the click and save handlers take an empty cell (1, 1) to mean that nothing
// is listed.
void frmReceiveFactor::ClearGrids() {
  for (platform::Grid* grid : {HGrid, DGrid}) {
    grid->SetRows(2);
    for (int col = 0; col < grid->Cols(); ++col) grid->SetTextMatrix(1, col, QString());
  }
}

void frmReceiveFactor::cmdBrowse_Click() {
  const QString path = QFileDialog::getOpenFileName(this, QString(), txtBrowse->text(), QStringLiteral("All (*.txt)"),
                                                    nullptr, QFileDialog::ReadOnly);
  // Cancelling the dialog gives an empty path, and the box then keeps its text. Nothing is read
  // from the chosen file until cmdOk_Click.
  if (!path.isEmpty()) txtBrowse->setText(path);
}

// The checks run from cheap to costly: the name, then the contents, then the goods in the
// database, and the branch code last. The first failure ends the check. The caller should use file
// only after true, since a refused file may already have been read into it.
bool frmReceiveFactor::CheckFile(const QString& path, TransferFile& file) {
  // Gives false back after the message, so that a failed check can show its text and leave in one
  // statement.
  const auto refuse = [](const QString& text, int icon = MessageBox::vbCritical, const QString& title = kWarning) {
    MessageBox::MsgBox(text, icon | kRtl, title);
    return false;
  };
  if (path.isEmpty()) return refuse(kNoFile);
  if (!TransferFileReader::IsValidFileName(path)) return refuse(kBadFileName);
  const ReadResult read = TransferFileReader::Read(path, platform::TransferCodePage(), file);
  // The field index counts from 0 and picks the caption, but is shown plus one: index 15 is
  // reported as field 16 with the caption of the goods code. An index outside the caption table
  // falls through to the message that names just the line.
  if (read.problem == ReadResult::Malformed && read.field >= 0 && read.field < int(std::size(kFieldCaptions)))
    return refuse(kMalformedField.arg(read.lineNo).arg(read.field + 1).arg(QString::fromUtf16(kFieldCaptions[read.field])));
  if (read.problem == ReadResult::Malformed) return refuse(kMalformedLine.arg(read.lineNo));
  if (read.problem == ReadResult::CutShort) return refuse(kCutShort.arg(read.lineNo));
  // Catches whatever other problem the reader reports, after those that have a line number to
  // show.
  if (!read.Ok()) return refuse(kCannotRead);

  QStringList unknown;
  // A failed lookup must not pass for an empty list of unknown goods, so it ends the check here.
  if (!WithConnection(this, QStringLiteral("AllGoodsExist"), [&] { unknown = UnknownBarcodes(*gConnection, file); }))
    return false;
  if (!unknown.isEmpty()) return refuse(kUnknownGoods);
  // The result is a line number, with 0 meaning that no line belongs to another branch. The code
  // is fetched at each check, so a newly saved one is used.
  if (ForeignBranchLine(file, mduPublicMethod::GetBranchCode()) != 0) {
    activateWindow();
    return refuse(kForeignBranch, MessageBox::vbExclamation, QString());
  }
  return true;
}

// The old listing is dropped before the new file is checked. If the check fails, the grids are
// blank and path_ is empty, so cmdSave_Click does nothing instead of importing the file listed
// before.
void frmReceiveFactor::cmdOk_Click() {
  ClearGrids();
  path_.clear();
  file_ = {};
  const QString path = txtBrowse->text();
  // Read into a local first, so that file_ receives nothing but a file that passed.
  TransferFile file;
  if (!CheckFile(path, file)) return;
  path_ = path;
  file_ = file;
  ListInvoices();
}

// Expects the grids to have been cleared: it starts at row 1 and adds rows as needed, but removes
// none. Three invoices use the one blank row and add two, which makes four rows with the heading.
void frmReceiveFactor::ListInvoices() {
  int row = 0;
  for (const TransferInvoice& invoice : file_.invoices) {
    ++row;
    if (row >= HGrid->Rows()) HGrid->SetRows(row + 1);
    HGrid->SetTextMatrix(row, 0, QString::number(row));
    HGrid->SetTextMatrix(row, 1, invoice.DocNo());
    HGrid->SetTextMatrix(row, 2, invoice.DocDate());
    HGrid->SetTextMatrix(row, 3, QStringLiteral("مرکز"));
    HGrid->SetTextMatrix(row, kHColKey, invoice.SourceKeyText());
  }
}

void frmReceiveFactor::HGrid_Click() {
  // After ClearGrids there is still a blank row to click on, and it stands for no invoice.
  if (HGrid->TextMatrix(1, 1).isEmpty() || file_.invoices.isEmpty()) return;
  const int current = HGrid->Row();
  if (current < 1) return;
  const QString key = HGrid->TextMatrix(current, kHColKey);
  DGrid->SetRows(2);
  for (int col = 0; col < DGrid->Cols(); ++col) DGrid->SetTextMatrix(1, col, QString());
  // Read once before the loop, so that the lines of one invoice are shown alike.
  const bool prices = WithPrices();
  // The invoice is found by its hidden key and not by its row number. The first match fills DGrid
  // and ends the search.
  for (const TransferInvoice& invoice : file_.invoices) {
    if (invoice.SourceKeyText() != key) continue;
    WithConnection(this, QStringLiteral("HGrid_Click"), [&] {
      int row = 0;
      for (const TransferLine& line : invoice.lines) {
        ++row;
        if (row >= DGrid->Rows()) DGrid->SetRows(row + 1);
        const QString barcode = line.Field(field::kEanCode);
        const QVariant name =
            gConnection->Scalar(QStringLiteral("SELECT Name FROM Goods WHERE EAN_Code = ? LIMIT 1"), {barcode});
        DGrid->SetTextMatrix(row, 0, QString::number(row));
        DGrid->SetTextMatrix(row, 1, barcode);
        // Goods may have gone from the table since the file was listed; the line is then shown
        // with a blank name.
        DGrid->SetTextMatrix(row, 2, name.isValid() ? name.toString() : QString());
        DGrid->SetTextMatrix(row, 3, Plain(line.Number(field::kQty)));
        // With prices switched off the cells show 0, so the file's amounts stay out of sight.
        DGrid->SetTextMatrix(row, 4, prices ? Plain(line.Number(field::kFee)) : QStringLiteral("0"));
        DGrid->SetTextMatrix(row, 5, prices ? Plain(line.Number(field::kPrice)) : QStringLiteral("0"));
      }
    });
    return;
  }
}

// The file is read and checked again: it may have changed since it was listed,
// and nothing is written unless all of it passes.
void frmReceiveFactor::cmdSave_Click() {
  // path_ is used here and not txtBrowse, so text typed after the listing does not change which
  // file is imported.
  if (HGrid->TextMatrix(1, 1).isEmpty() || path_.isEmpty()) return;
  TransferFile file;
  if (!CheckFile(path_, file)) return;
  if (file.invoices.isEmpty()) return;

  ImportContext context;
  context.withPrices = WithPrices();
  context.userId = gUserID;
  context.stationId = gStationID;
  // Which invoices were imported before: asked about all of them first, so that the
  // file is then written in one transaction.
  QList<bool> importedBefore;
  // The answers are appended in file order, one for each invoice, because the loop below pairs
  // them with the invoices by index. If the connection fails the list may be short, so the import
  // stops here.
  if (!WithConnection(this, QStringLiteral("FindImportedInvoice"), [&] {
        context.centreId = CentreId(*gConnection);
        for (const TransferInvoice& invoice : file.invoices)
          importedBefore.append(FindImportedReceipt(*gConnection, invoice.sourceKey).code != 0);
      }))
    return;
  // Also parallel to the invoices. With three invoices, of which the second was imported before
  // and is answered No, the list is Import, Skip, Import.
  QList<InvoiceChoice> choices;
  for (qsizetype i = 0; i < file.invoices.size(); ++i) {
    if (!importedBefore.at(i)) {
      choices.append(InvoiceChoice::Import);
      continue;
    }
    const int answer = MessageBox::MsgBox(QStringLiteral("فاکتور شماره ") + file.invoices.at(i).DocNo() +
                                              QStringLiteral("قبلا ثبت شده است,آيا دوباره Overwrite شود؟"),
                                          MessageBox::vbCritical | MessageBox::vbYesNo | kRtl, kAttention);
    choices.append(answer == MessageBox::vbYes ? InvoiceChoice::Replace : InvoiceChoice::Skip);
  }

  ProgressBar1->setValue(0);
  // The bar counts file lines, and ImportFile reports how many it has just handled. The maximum is
  // kept at 1 or more, because a QProgressBar whose range is 0 to 0 shows a busy indicator instead
  // of progress.
  ProgressBar1->setMaximum(std::max(1, file.LineCount()));
  // Passed to ImportFile to name the invoice it stopped at. While it is still -1 the error belongs
  // to no single invoice, and the handler leaves out the message with the number.
  int failed = -1;
  const bool imported = RunOnConnection(
      [&] {
        ImportFile(
            *gConnection, file, choices, context,
            [this](int lines) { ProgressBar1->setValue(ProgressBar1->value() + lines); }, failed);
      },
      [&](const platform::RuntimeError& e) {
        // The bar goes back to the start because lines already counted were not kept: the message
        // below tells the user that no invoice of the file was received.
        ProgressBar1->setValue(0);
        MessageBox::ReportFormError(e.Err(), this, QStringLiteral("ImportInvoices"));
        if (failed >= 0)
          MessageBox::MsgBox(kImportFailed.arg(file.invoices.at(failed).DocNo()), MessageBox::vbCritical | kRtl,
                             kWarning);
      });
  if (!imported) return;
  MessageBox::MsgBox(kDone, MessageBox::vbInformation | kRtl, kWarning);
}

void frmReceiveFactor::cmdExit_Click() {
  // Inside the main window it is the surrounding sub-window that must close; closing just this
  // widget would leave its empty frame behind.
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
    sub->close();
  else
    close();
}
