/*
 * Lists stored receipts and returns on two tabs, each with its own filter boxes, document grid and
 * line grid, served by one DocumentList per tab. BuildTab hands that object its columns, joins and
 * callbacks; loading, filtering and reading lines then go through it. Each showing starts on the
 * first tab and loads both lists. The arrays are indexed by tab, and visibleTab_ decides which
 * list the OK and print buttons act on. OK opens the chosen document in frmBuyInterUpdate after
 * checking that it may still be edited.
 */
#include "branchreceive/frmBuyInterList.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QVBoxLayout>

#include "branchreceive/InternalEdit.h"
#include "branchreceive/frmBuyInterUpdate.h"
#include "core/ConnectionScope.h"
#include "core/DocumentList.h"
#include "core/InternalDocuments.h"
#include "core/MainModule.h"
#include "core/MessageBox.h"
#include "core/SharedState.h"
#include "core/WindowRegistry.h"
#include "core/mduShellCommand.h"
#include "database/Dialect.h"
#include "platform/Controls.h"
#include "platform/Grid.h"
#include "platform/MaskedBox.h"
#include "platform/WindowFit.h"

using namespace MainModule;
using platform::NewBox;
using platform::NewButton;

namespace {

// The text of a date box with no digits typed, also used by the list query for a document without
// a date.
const QString kEmptyDate = QStringLiteral("____/__/__");
// The right-align and right-to-left flags suit the Persian message text.
constexpr int kInfo = MessageBox::vbInformation | MessageBox::vbMsgBoxRight | MessageBox::vbMsgBoxRtlReading;

// Turns a tab into the TransType stored with a document: tab 0 is 1, a receipt, and tab 1 is 4, a
// return. The update window is given the same value.
int KindOf(int tab) { return tab == 0 ? 1 : 4; }

}  // namespace

frmBuyInterList::frmBuyInterList(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frmBuyInterList"));
  setWindowTitle(QStringLiteral("ليست فاکتورهاي ارسال و دريافت"));
  setLayoutDirection(Qt::RightToLeft);

  // NewModes and NewCommands fill the button members passed to them, so they must run before the
  // connections below.
  QHBoxLayout* tabs = DocumentList::NewModes(this, cmdMode1, "cmdMode1", cmdMode2, "cmdMode2", lblCaption);
  QHBoxLayout* buttons = DocumentList::NewCommands(this, cmdOK, "cmdOK", cmdPrn, cmdExit, true);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(tabs);
  // Both frames sit in the same layout; ShowTab hides one of them, and the other takes the space.
  for (int tab = 0; tab < 2; ++tab) {
    BuildTab(tab);
    layout->addWidget(fraTab[tab], 1);
  }
  layout->addLayout(buttons);
  resize(860, 560);
  platform::ScrollContent(this);

  connect(cmdMode1, &QPushButton::clicked, this, [this] { ShowTab(0); });
  connect(cmdMode2, &QPushButton::clicked, this, [this] { ShowTab(1); });
  connect(cmdOK, &QPushButton::clicked, this, &frmBuyInterList::cmdOK_Click);
  connect(cmdPrn, &QPushButton::clicked, this, &frmBuyInterList::cmdPrn_Click);
  connect(cmdExit, &QPushButton::clicked, this, [this] {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
      sub->close();
    else
      close();
  });
}

// Builds one tab's controls inside its own frame and sets up its DocumentList. Called once per
// tab, it fills element tab of each array, and object names differ between the tabs so that they
// stay unique.
void frmBuyInterList::BuildTab(int tab) {
  const QString suffix = tab == 0 ? QString() : QStringLiteral("2");
  const auto name = [&](const char* base) { return QString::fromLatin1(base) + suffix; };
  auto* frame = new QFrame(this);
  frame->setObjectName(QStringLiteral("fraTab%1").arg(tab));
  fraTab[tab] = frame;
  txtNo[tab] = NewBox(frame, tab == 0 ? "txtNo" : "txtNo2");
  txtCompany[tab] = NewBox(frame, tab == 0 ? "txtCompany" : "txtCompany2");
  txtDate[tab] = new platform::MaskedBox(frame, tab == 0 ? "txtDate1" : "txtDate2", QStringLiteral("9999/99/99;_"));
  cmdSearch[tab] = NewButton(frame, tab == 0 ? "cmdSearch" : "cmdSearch2", QStringLiteral("شروع جستجو"));
  cmdCancelFilter[tab] =
      NewButton(frame, tab == 0 ? "cmdCancelFilter" : "cmdCancelFilter2", QStringLiteral("برداشتن فيلتر"));
  auto* note = DocumentList::NewHint(frame);
  note->setObjectName(name("lblNote"));
  List[tab] = new platform::Grid(frame);
  List[tab]->setObjectName(tab == 0 ? QStringLiteral("Grid1") : QStringLiteral("Grid101"));
  List[tab]->setSelectionBehavior(QAbstractItemView::SelectRows);
  Detail[tab] = new platform::Grid(frame);
  Detail[tab]->setObjectName(tab == 0 ? QStringLiteral("Grid2") : QStringLiteral("Grid102"));
  Detail[tab]->setMinimumHeight(100);
  // The lines stay hidden until the picture cell of a document is clicked, see ListClick.
  Detail[tab]->hide();

  auto* filters = new QHBoxLayout;
  const auto add = [&](const QString& caption, QWidget* field) {
    auto* label = new QLabel(caption, frame);
    label->setBuddy(field);
    filters->addWidget(label);
    filters->addWidget(field, 1);
  };
  add(QStringLiteral(": شماره فاكتور"), txtNo[tab]);
  add(QStringLiteral(": فروشنده "), txtCompany[tab]);
  add(QStringLiteral(": تاريخ"), txtDate[tab]);
  filters->addWidget(cmdSearch[tab]);
  filters->addWidget(cmdCancelFilter[tab]);
  auto* layout = new QVBoxLayout(frame);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addLayout(filters);
  layout->addWidget(note);
  layout->addWidget(List[tab], 2);
  layout->addWidget(Detail[tab], 1);

  // The filter boxes and the click handling address these columns through the col constants, so
  // the order here must stay in step with them. The left join keeps documents whose centre no
  // longer exists and shows them with an empty name.
  page_[tab] = new DocumentList(this, List[tab],
                                {.columns = {{"", "''", 450},  // the row's picture
                                             {"شماره فاكتور", "COALESCE(h.DocNo, '')"},
                                             {"تاريخ", "COALESCE(h.DocDate, '____/__/__')"},
                                             {"مرکز", "COALESCE(c.Name, '')"},
                                             {"کد", "COALESCE(h.Code, 0)"}},
                                 .from = "Whs_QTYDocHInternal h LEFT JOIN tblCenterBranches c ON h.CompanyID = c.ID",
                                 .where = "h.TransType = ?",
                                 .number = {txtNo[tab], colDocNo}, .date = {txtDate[tab], colDocDate},
                                 .party = {txtCompany[tab], colCentre}, .shortest = 1, .code = colCode});
  // The placeholder takes the document's code, and the sort by d.ID is carried in the condition
  // text. Lines whose barcode is missing from Goods still appear, without a name.
  page_[tab]->SetLines(Detail[tab],
                       {{"کد کالا", "d.EAN_Code"}, {"شرح کالا", "g.Name"}, {"تعداد", "d.Qty"}, {"قيمت واحد", "d.Fee"},
                        {"ID", "d.ID", 0, true}},
                       "Whs_QTYDocDInternal d LEFT JOIN Goods g ON d.EAN_Code = g.EAN_Code",
                       "d.Code = ? ORDER BY d.ID");
  // Supplies the TransType for the placeholder in the list's condition, so the two tabs share one
  // query text.
  page_[tab]->kind = [tab] { return QVariant(KindOf(tab)); };
  // Unfiltered by date; filtered in the server's order.
  page_[tab]->order = [](bool filtered) {
    // The plus signs belong to the second branch only, so a filtered list gets no ORDER BY at all.
    // NullsLowest gives documents without a date a fixed place, whichever database is used.
    return filtered ? QString() : QStringLiteral(" ORDER BY ") + db::Dialect::NullsLowest(QStringLiteral("h.DocDate"));
  };
  // Opening from the list takes the same path as the OK button, including the check for editing.
  page_[tab]->open = [this] { cmdOK_Click(); };
  page_[tab]->shown = [this, tab] {
    const QIcon folder = style()->standardIcon(QStyle::SP_DirIcon);
    // Row 0 is the heading. The picture column is selected as empty text, and its folder icon has
    // to be set again for newly loaded rows.
    for (int row = 1; row < List[tab]->Rows(); ++row) {
      List[tab]->SetTextMatrix(row, colPicture, QString());
      List[tab]->SetCellPicture(row, colPicture, folder);
    }
  };
  // Search loads with the filters applied; the cancel button loads the whole list again.
  connect(cmdSearch[tab], &QPushButton::clicked, this, [this, tab] { SearchList(tab); });
  connect(cmdCancelFilter[tab], &QPushButton::clicked, this, [this, tab] { LoadList(tab); });
  connect(List[tab], &platform::Grid::Click, this, [this, tab] { ListClick(tab); });
}

void frmBuyInterList::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Restoring a minimised window must not reload the lists and jump back to the first tab. With
  // delete-on-close off, closing keeps the form, and the next showing reads the documents afresh.
  if (event->spontaneous()) return;
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->setAttribute(Qt::WA_DeleteOnClose, false);
  gActiveForm = this;
  Form_Load();
}

void frmBuyInterList::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // Other windows also set gActiveForm, so it is claimed again when this one becomes active.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) gActiveForm = this;
}

void frmBuyInterList::Form_Load() {
  ShowTab(0);
  for (int tab = 0; tab < 2; ++tab) {
    // An empty date box gets the blank pattern before the list is loaded.
    if (txtDate[tab]->text().isEmpty()) txtDate[tab]->setText(kEmptyDate);
    LoadList(tab);
  }
}

void frmBuyInterList::ShowTab(int tab) {
  // cmdOK_Click and cmdPrn_Click read this to find the list on screen.
  visibleTab_ = tab;
  fraTab[0]->setVisible(tab == 0);
  fraTab[1]->setVisible(tab == 1);
  DocumentList::ShowMode(tab == 0 ? cmdMode1 : cmdMode2, tab == 0 ? cmdMode2 : cmdMode1, lblCaption,
                         DocumentList::Paint::StyleSheet);
  // Both line grids are closed, so a tab always comes back showing its list alone.
  Detail[0]->hide();
  Detail[1]->hide();
}

void frmBuyInterList::LoadList(int tab) {
  page_[tab]->Load(false, tab == 0 ? QStringLiteral("cmdSearch_Click") : QStringLiteral("cmdSearch2_Click"));
}

void frmBuyInterList::SearchList(int tab) {
  Detail[0]->hide();
  Detail[1]->hide();
  page_[tab]->Load(true, tab == 0 ? QStringLiteral("cmdSearch_Click") : QStringLiteral("cmdSearch2_Click"));
}

// Works like a folder that opens: all rows go back to the folder icon, then the clicked one gets
// the file icon and its lines appear. A click in another column closes the lines.
void frmBuyInterList::ListClick(int tab) {
  platform::Grid* grid = List[tab];
  const QIcon folder = style()->standardIcon(QStyle::SP_DirIcon);
  for (int row = 1; row < grid->Rows(); ++row) grid->SetCellPicture(row, colPicture, folder);
  const int row = grid->Row();
  // A blank row has no document number and cannot be opened.
  if (row >= 1 && !grid->TextMatrix(row, colDocNo).isEmpty() && grid->Col() == colPicture) {
    grid->SetCellPicture(row, colPicture, style()->standardIcon(QStyle::SP_FileIcon));
    // The line grid takes height from the list, so the clicked row is brought back into view.
    grid->ShowCell(row, 0);
    Detail[tab]->show();
    Detail[tab]->setFocus(Qt::OtherFocusReason);
  } else {
    Detail[tab]->hide();
  }
  // Runs for clicks in other columns as well, so the line grid follows the current row even while
  // hidden.
  page_[tab]->LoadLines(QStringLiteral("Grid1_Click"));
}

void frmBuyInterList::cmdOK_Click() {
  const int tab = visibleTab_;
  // Row 0 means that no document is selected.
  if (page_[tab]->CurrentRow() == 0) return;
  const qint64 code = static_cast<qint64>(page_[tab]->CurrentCode());
  bool editable = false;
  // A failed check and a negative answer are kept apart: the first ends here, the second shows the
  // message below. The state is read from the database at this moment, since it may have changed
  // after the list was loaded.
  if (!WithConnection(this, QStringLiteral("GetIsUpdatableFactor"),
                      [&] { editable = InternalDocuments::IsUpdatable(*gConnection, code); }))
    return;
  if (!editable) {
    MessageBox::MsgBox(branchreceive::NotEditableMessage(), kInfo, QStringLiteral("توجه!"));
    return;
  }
  auto* window = qobject_cast<frmBuyInterUpdate*>(WindowRegistry::Instance(QStringLiteral("frmBuyInterUpdate")));
  if (!window) return;
  // The window is shown only when OpenDocument succeeds, and exec holds this method until it is
  // closed.
  if (window->OpenDocument(static_cast<double>(code), KindOf(tab))) window->exec();
}

void frmBuyInterList::cmdPrn_Click() {
  const DocumentList* page = page_[visibleTab_];
  if (page->CurrentRow() == 0) return;
  // Printing passes only the document's code to the report command. It needs no check for editing,
  // as nothing is changed here.
  mduShellCommand::SendCommand(QStringLiteral("mnuRptBuyInterFactor"), {mduShellCommand::Number(page->CurrentCode())});
}
