// The favourite goods: five tabs of goods marked as favourites in the catalogue, with
// their pictures, under the lines grid while the shop has any. Choosing one enters its barcode as if it had been scanned. The sort
// column the cashier last chose is kept in the settings and used as one of the grid's
// own columns (any other saved value sorts by the barcode).

#include <QCoreApplication>
#include <QFile>
#include <QFrame>
#include <QHeaderView>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>
#include <algorithm>

#include "core/ConnectionScope.h"
#include "core/MainModule.h"
#include "core/Numeric.h"
#include "core/SharedState.h"
#include "core/mduPublicMethod_settings.h"
#include "database/Dialect.h"
#include "platform/Grid.h"
#include "platform/Settings.h"
#include "sale/frmSale.h"

using namespace MainModule;

namespace {

// Columns of the favourites grid after its fixed first column.
constexpr int kFavBarcode = 1, kFavPicture = 4;
// Entry n of this table is grid column n + 1, because column 0 of the grid is fixed: a saved 3
// gives index 2, Cost. A moved or added column has to change here, in the SELECT and in the
// captions together.
const char* const kFavColumns[] = {"Ean_Code", "Name", "Cost", "Pic"};

// FavoriteOrder reads this section and key and dgGoods_AfterSort writes them; if the two differed,
// the cashier's choice would be lost at the next fill.
const QString kToolsSection = QStringLiteral("Tools");
const QString kOrderKey = QStringLiteral("frmSaledgGoodsColOrder");

// The saved sort column, 1 to 4; anything else is the barcode column.
int FavoriteOrder() {
  const QString saved = platform::GetSetting(platform::kAppName, kToolsSection, kOrderKey, QStringLiteral("1")).trimmed();
  bool ok = false;
  const int order = saved.toInt(&ok);
  // The bounds keep the index into kFavColumns within 0 to 3. Text such as "abc" fails the
  // conversion and "7" fails the bounds; both give 1.
  return ok && order >= 1 && order <= 4 ? order : 1;
}

// A height of zero or less in the settings falls back to 300 twips, which is 15 points.
int RowHeight() {
  const int twips = mduPublicMethod::GetGridHeight();
  return platform::TwipsToPixels(twips > 0 ? twips : 300);
}

}  // namespace

QFrame* frmSale::BuildFavorites() {
  frmFavorite = new QFrame;
  frmFavorite->setObjectName(QStringLiteral("frmFavorite"));
  frmFavorite->setFrameShape(QFrame::StyledPanel);
  auto* layout = new QVBoxLayout(frmFavorite);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(0);
  TabGoods = new QTabBar;
  TabGoods->setObjectName(QStringLiteral("TabGoods"));
  TabGoods->setExpanding(false);
  TabGoods->setUsesScrollButtons(true);
  // The place of a tab is its number in the database: TabGoods_Click adds 1 to the index and
  // FilldgGoods compares the result with FavoriteTab.
  for (const char* caption : {"ليست 1 ", "ليست  2", "ليست 3 ", "ليست 4", "ليست 5"})
    TabGoods->addTab(QString::fromUtf8(caption));
  TabGoods->setToolTip(QStringLiteral("کالاهاي منتخب"));
  dgGoods = new platform::Grid;
  dgGoods->setObjectName(QStringLiteral("dgGoods"));
  dgGoods->setToolTip(QStringLiteral("کالاهاي منتخب"));
  dgGoods->SetUserSort(true);
  dgGoods->BindRows({QStringLiteral("بارکد"), QStringLiteral("نام کالا"), QStringLiteral("قيمت"), QStringLiteral("تصوير")},
                    {});
  dgGoods->SetColFormat(3, QStringLiteral("#,###"));
  dgGoods->SetColWidth(0, 0);
  dgGoods->SetColWidth(1, platform::TwipsToPixels(1100));
  dgGoods->SetColWidth(2, platform::TwipsToPixels(1600));
  dgGoods->SetColWidth(3, platform::TwipsToPixels(900));
  dgGoods->SetColWidth(4, platform::TwipsToPixels(900));
  // Under the lines, a few rows high: the lines grid keeps the height that is left.
  dgGoods->setMinimumSize(1, 1);
  frmFavorite->setMaximumHeight(platform::TwipsToPixels(2400));
  frmFavorite->hide();
  dgGoods->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
  layout->addWidget(TabGoods);
  layout->addWidget(dgGoods, 1);

  // Connected after the tabs are added: the first addTab makes that tab current and emits
  // currentChanged, which would otherwise run a query while the window is still being built.
  connect(TabGoods, &QTabBar::currentChanged, this, [this] { TabGoods_Click(); });
  connect(dgGoods, &platform::Grid::Click, this, [this] { dgGoods_Click(); });
  connect(dgGoods, &platform::Grid::DblClick, this, [this] { dgGoods_DblClick(); });
  connect(dgGoods, &platform::Grid::AfterSort, this, [this](int col, Qt::SortOrder) { dgGoods_AfterSort(col); });
  connect(dgGoods, &platform::Grid::KeyDownEvent, this, [this](int key, Qt::KeyboardModifiers modifiers) {
    // Packs Shift, Ctrl and Alt as 1, 2 and 4, so Ctrl+Shift is 3. The keypad modifier is left
    // out, so Enter on the keypad counts as unmodified.
    const int shift = (modifiers & Qt::ShiftModifier ? 1 : 0) | (modifiers & Qt::ControlModifier ? 2 : 0) |
                      (modifiers & Qt::AltModifier ? 4 : 0);
    if (key == Qt::Key_Return || key == Qt::Key_Enter) dgGoods_KeyDown(13, shift);
    else if (key == Qt::Key_F10) dgGoods_KeyDown(121, shift);
  });
  return frmFavorite;
}

void frmSale::FilldgGoods(int tab) {
  try {
    const bool filled = RunOnConnection([&] {
      // A column name cannot be a bound parameter, so it goes into the statement as text and must
      // come from kFavColumns. The barcode as second key settles the order of goods with equal
      // names or costs.
      const QString order = QString::fromLatin1(kFavColumns[FavoriteOrder() - 1]);
      db::RecordsetPtr rs = gConnection->Execute(
          QStringLiteral("SELECT Ean_Code, Name, Cost, COALESCE(Pic, '') AS Pic FROM Goods "
                         "WHERE ISActive = 1 AND ISFavorite = 1 AND FavoriteTab = ? ORDER BY %1, %2")
              .arg(db::Dialect::NullsLowest(order), db::Dialect::NullsLowest(QStringLiteral("Ean_Code"))),
          {tab});
      // The panel takes its room from the lines grid: shown only when the shop keeps favourites.
      frmFavorite->setVisible(
          gConnection->Scalar(QStringLiteral("SELECT COUNT(*) FROM Goods WHERE ISActive = 1 AND ISFavorite = 1"))
              .toLongLong() > 0);
      // The captions are read from row 0 before BindRows, which takes captions and rows together;
      // BuildFavorites set them first.
      QStringList captions;
      for (int col = 1; col < dgGoods->Cols(); ++col) captions << dgGoods->TextMatrix(0, col);
      dgGoods->BindRows(captions, rs->Rows());
    });
    if (!filled) return;
    SetdgColor();
    FilldgGoodsWithPicture(tab);
  } catch (const platform::RuntimeError& e) {
    ReportError(e, QStringLiteral("FilldgGoods"));
  }
}

void frmSale::FilldgGoodsWithPicture(int) {
  // The grid holds the rows of the query in its order: the path column becomes the picture.
  const int height = RowHeight();
  for (int row = 1; row < dgGoods->Rows(); ++row) {
    const QString path = dgGoods->TextMatrix(row, kFavPicture);
    if (path.isEmpty()) continue;
    // The path is taken out of the cell's text so that it does not show beside the picture; it is
    // kept below as the cell's user data, even when the file is missing or cannot be loaded.
    dgGoods->SetTextMatrix(row, kFavPicture, QString());
    QTableWidgetItem* cell = dgGoods->item(row, kFavPicture);
    if (!cell) {
      cell = new QTableWidgetItem;
      dgGoods->setItem(row, kFavPicture, cell);
    }
    QPixmap picture;
    if (QFile::exists(path) && picture.load(path)) {
      const int side = std::max(height - 2, 1);
      // The picture is fitted into the cell without distortion: 200 by 100 pixels in a box of 56
      // by 18 comes out as 36 by 18.
      cell->setData(Qt::DecorationRole, picture.scaled(dgGoods->columnWidth(kFavPicture) - 4, side, Qt::KeepAspectRatio,
                                                       Qt::SmoothTransformation));
    }
    cell->setData(Qt::UserRole, path);
    cell->setTextAlignment(Qt::AlignCenter);
    dgGoods->SetRowHeight(row, height);
  }
}

void frmSale::SetdgColor() {
  try {
    const int height = RowHeight();
    const QColor white(255, 255, 255), stripe(240, 245, 255);
    for (int row = 1; row < dgGoods->Rows(); ++row) {
      dgGoods->SetRowHeight(row, height);
      // Odd rows are striped, by position and not by good. Column 4, the picture, keeps its own
      // background.
      for (int col = 1; col <= 3; ++col) dgGoods->SetCellBackColor(row, col, row % 2 == 1 ? stripe : white);
    }
  } catch (const platform::RuntimeError& e) {
    ReportError(e, QStringLiteral("SetdgColor"));
  }
}

void frmSale::TabGoods_Click() { FilldgGoods(TabGoods->currentIndex() + 1); }

void frmSale::dgGoods_AfterSort(int col) {
  try {
    platform::SaveSetting(platform::kAppName, kToolsSection, kOrderKey, QString::number(col).trimmed());
    // Sorting has moved the rows and their colours with them, so the stripes are laid again.
    SetdgColor();
  } catch (const platform::RuntimeError& e) {
    ReportError(e, QStringLiteral("dgGoods_AfterSort"));
  }
}

// When the settings ask for a double click, a single click does nothing; otherwise it enters the
// good by the same path as the double click.
void frmSale::dgGoods_Click() {
  QCoreApplication::processEvents();
  if (!mduPublicMethod::IsFavoriteListDblClick()) dgGoods_DblClick();
}

void frmSale::dgGoods_DblClick() {
  try {
    const int row = dgGoods->Row();
    if (row >= 1 && !dgGoods->TextMatrix(row, kFavBarcode).isEmpty()) dgGoods_KeyDown(13, 0);
  } catch (const platform::RuntimeError& e) {
    ReportError(e, QStringLiteral("dgGoods_DblClick"));
  }
}

// Acts on unmodified keys: 13 enters the current good and 121, which is F10, saves the invoice.
// Pending events run before the current row is read. The good goes through txtBarcode and its
// Enter handler, so it meets the same checks as a typed barcode.
void frmSale::dgGoods_KeyDown(int keyCode, int shift) {
  try {
    QCoreApplication::processEvents();
    if (shift != 0) return;
    if (keyCode == 13) {
      const int row = dgGoods->Row();
      if (row < 1) return;
      txtBarcode->setText(dgGoods->TextMatrix(row, kFavBarcode));
      txtBarcode_KeyDown(keyCode, shift);
    } else if (keyCode == 121) {
      cmdSave_Click();
    }
  } catch (const platform::RuntimeError& e) {
    ReportError(e, QStringLiteral("dgGoods_KeyDown"));
  }
}
