/*
 * Runs a document list in a grid, with an optional detail grid, from SQL assembled out of a page
 * description. Load builds the SELECT, adds the filter conditions with their bound values and
 * hands both to Fill, which reads the rows on the shared connection and binds them; LoadLines
 * sends the current document's Code down the same path. The window's callbacks are looked up when
 * they are needed, so they can be set after construction. SetLines must come before LoadLines,
 * because it supplies the detail grid. The static helpers build, fill or colour the surrounding
 * controls and keep no state.
 */
#include "core/DocumentList.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

#include "core/ConnectionScope.h"
#include "core/KeyFilter.h"
#include "core/MainModule.h"
#include "core/MessageBox.h"
#include "core/Numeric.h"
#include "core/TextRoutines.h"
#include "database/Dialect.h"
#include "platform/Controls.h"
#include "platform/ErrObject.h"
#include "platform/Grid.h"

using namespace MainModule;

namespace {

const QString kEmptyDate = QStringLiteral("____/__/__");
const QColor kActive(255, 192, 128);
const QColor kInactive(239, 235, 222);

// A box filters from `from` characters on; blanks or "*" alone filter nothing.
bool Counts(const QString& text, int from) {
  // The length test counts the blanks too: with from = 2, " 5" passes and "5" does not, although
  // Filters then binds the trimmed "5" for it.
  const QString typed = text.trimmed();
  return text.size() >= from && !typed.isEmpty() && typed != QLatin1String("*");
}

// The fields keep the order of the columns, which Fill relies on to read them by position. The
// WHERE text stays open at its end so that Filters can append " AND ..." to it; a top-level OR in
// it would need its own brackets, since AND binds tighter.
QString Select(const QVector<DocumentList::Column>& columns, const char* from, const char* where) {
  QStringList fields;
  for (const DocumentList::Column& column : columns) fields << QString::fromUtf8(column.field);
  return QStringLiteral("SELECT ") + fields.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
         QString::fromUtf8(from) + QStringLiteral(" WHERE ") + QString::fromUtf8(where);
}

}  // namespace

DocumentList::DocumentList(QWidget* window, platform::Grid* list, Page page)
    : QObject(window), window_(window), list_(list), page_(std::move(page)) {
  list_->SetUserSort(true);
  QStringList captions;
  for (const Column& column : page_.columns) captions << QString::fromUtf8(column.caption);
  // Binding no rows puts the captions up before the first Load.
  list_->BindRows(captions, {});
  if (page_.party.column > 0) list_->SetStretchCol(page_.party.column);  // the party's name
  list_->installEventFilter(this);
  if (page_.number.box) KeyFilter::Attach(page_.number.box, FieldKind::Text);
  if (page_.party.box)
    KeyFilter::Attach(page_.party.box, FieldKind::Text,
                      page_.persianParty ? FieldOption::PersianKeyboard : FieldOption::None);
  if (page_.base.box) KeyFilter::Attach(page_.base.box, FieldKind::Text, FieldOption::SelectAllOnFocus);
  if (page_.date.box) KeyFilter::Attach(page_.date.box, FieldKind::Numeric);
  // After the key filter, so that Down reaches this one first.
  if (page_.number.box && page_.downToList) page_.number.box->installEventFilter(this);
  connect(list_, &QTableWidget::cellDoubleClicked, this, [this] {
    if (open) open();
  });
  // A sort carries the old numbers along with their rows, so column 0 is rewritten to match the
  // new positions.
  connect(list_, &platform::Grid::AfterSort, this, [this] { Renumber(list_); });
}

void DocumentList::SetLines(platform::Grid* grid, QVector<Column> columns, const char* from, const char* where) {
  lines_ = grid;
  // The column texts, from and where are kept as bare pointers, so they must outlive this object,
  // as string literals do.
  linesPage_ = {.columns = std::move(columns), .from = from, .where = where};
  connect(list_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { lines_->hide(); });
}

bool DocumentList::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Down with a modifier, Qt's keypad flag included, goes on to the box. Returning true keeps
    // the plain key from being handled further.
    if (watched == page_.number.box && key->key() == Qt::Key_Down && key->modifiers() == Qt::NoModifier) {
      list_->setFocus(Qt::OtherFocusReason);
      return true;
    }
    // Only Ctrl is tested, so Ctrl+Shift+Enter opens the row too. The key is consumed even when
    // open is not set.
    if (watched == list_ && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
        key->modifiers().testFlag(Qt::ControlModifier)) {
      if (open) open();
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

// Appends one condition and one value per active filter, in step, because the placeholders are
// matched by position. The caller's values already in the list belong to the placeholders that
// come earlier in the statement.
QString DocumentList::Filters(QVariantList& values) const {
  QString where;
  const auto field = [this](const Filter& filter) {
    // Filter columns count from 1, as in the grid, while the vector counts from 0: column 3 reads
    // columns[2]. A filter with a box therefore needs a column of at least 1.
    return QStringLiteral(" AND ") + QString::fromUtf8(page_.columns[filter.column - 1].field);
  };
  // The masked box's own text drops the blanks: what it shows tells an empty date.
  const QString date = page_.date.box ? page_.date.box->displayText().trimmed() : QString();
  if (!date.isEmpty() && date != kEmptyDate) {
    where += field(page_.date) + QStringLiteral(" = ?");
    values << date;
  }
  for (const Filter* filter : {&page_.number, &page_.party, &page_.base}) {
    if (!filter->box || !Counts(filter->box->text(), page_.shortest)) continue;
    const QString text = filter->box->text().trimmed();
    const bool contains = filter != &page_.number;
    where += field(*filter) + (contains ? QStringLiteral(" LIKE ? ESCAPE '\\'") : QStringLiteral(" = ?"));
    values << (contains ? db::Dialect::LikeContains(text) : text);
  }
  return where;
}

bool DocumentList::Fill(platform::Grid* grid, const QVector<Column>& columns, const QString& sql, QVariantList values,
                        const std::function<QString()>& order, const QString& routine) {
  QStringList captions;
  for (const Column& column : columns) captions << QString::fromUtf8(column.caption);
  QVector<QVector<QVariant>> rows;
  if (!WithConnection(window_, routine, [&] {
        // order() is called inside the connection scope, so it may run queries of its own. The
        // rows are collected first and bound only after a complete read, so a failed read leaves
        // the grid's old contents in place.
        for (auto rs = gConnection->Execute(order ? sql + order() : sql, values); !rs->Eof(); rs->MoveNext()) {
          rows.emplaceBack();
          for (int field = 0; field < columns.size(); ++field) rows.last().append(rs->Fields(field).Value());
        }
      }))
    return false;
  grid->BindRows(captions, rows);
  // Grid column 0 holds the row number, so column 1 belongs to columns[0].
  for (int col = 1; col < grid->Cols() && col <= columns.size(); ++col) {
    if (columns[col - 1].width > 0) grid->SetColWidth(col, platform::TwipsToPixels(columns[col - 1].width));
    if (columns[col - 1].hidden) grid->SetColHidden(col, true);
  }
  return true;
}

bool DocumentList::Load(bool filtered, const QString& routine) {
  // The kind goes in first because its "?" stands in the page's own where, ahead of those that
  // Filters adds. Without a kind callback a null is bound.
  QVariantList values{kind ? kind() : QVariant()};
  QString sql = Select(page_.columns, page_.from, page_.where);
  if (filtered) sql += Filters(values);
  if (!Fill(list_, page_.columns, sql, values, order ? [&] { return order(filtered); } : std::function<QString()>(),
            routine))
    return false;
  if (page_.sum > 0) list_->SetColFormat(page_.sum, QStringLiteral("#,###"));
  // Queued events run here, when the new rows are bound but not yet numbered and shown has not
  // been called.
  QCoreApplication::processEvents();
  Renumber(list_);
  if (shown) shown();
  return true;
}

bool DocumentList::LoadLines(const QString& routine) {
  const int row = list_->Row();
  // The Code is read back from the cell's text, so "1,234" becomes 1234. With no current data row
  // it is 0, and the query still runs with that value; CurrentCode would fall back to the first
  // row instead.
  const double code = row >= 1 ? Numeric::NumericPrefix(RemoveCommas(list_->TextMatrix(row, page_.code))) : 0;
  if (!Fill(lines_, linesPage_.columns, Select(linesPage_.columns, linesPage_.from, linesPage_.where),
            {static_cast<qint64>(code)}, {}, routine))
    return false;
  Renumber(lines_);
  return true;
}

void DocumentList::FocusFirstRow() {
  // Rows counts the caption row, so more than 1 means there is data. The search then skips hidden
  // columns, stopping at the last column at the latest.
  if (list_->Rows() > 1) {
    int col = list_->FixedCols();
    while (col < list_->Cols() - 1 && list_->ColHidden(col)) ++col;
    list_->setCurrentCell(1, col);
  }
  list_->setFocus(Qt::OtherFocusReason);
}

int DocumentList::CurrentRow() const { return list_->Rows() < 2 ? 0 : qMax(1, list_->Row()); }

double DocumentList::CurrentCode() const {
  const int row = CurrentRow();
  return row == 0 ? 0 : Numeric::NumericPrefix(RemoveCommas(list_->TextMatrix(row, page_.code)));
}

void DocumentList::Renumber(platform::Grid* grid) {
  for (int row = 1; row < grid->Rows(); ++row) grid->SetTextMatrix(row, 0, QString::number(row));
}

// The item data 1, 2 and 3 are the choices ChoiceOrder expects, so the two must change together.
void DocumentList::FillChoice(QComboBox* box) {
  box->clear();
  box->addItem(QStringLiteral("500 فاکتور آخر"), 1);
  box->addItem(QStringLiteral("500 فاکتور اول"), 2);
  box->addItem(QStringLiteral("تمام فاکتورها"), 3);
  box->setCurrentIndex(0);
}

// Choice 1 passes true to NullsLowest, the others false, and every choice but 3 is cut to 500
// rows. The tiebreak settles which rows with equal keys fall inside that cut. Both expressions
// become part of the SQL text and are not bound, so they must not come from typed input.
QString DocumentList::ChoiceOrder(int choice, const QString& key, const QString& tiebreak) {
  const bool last = choice == 1;
  return QStringLiteral(" ORDER BY %1, %2%3")
      .arg(db::Dialect::NullsLowest(key, last), db::Dialect::NullsLowest(tiebreak, last),
           choice == 3 ? QString() : QStringLiteral(" LIMIT 500"));
}

void DocumentList::ShowMode(QPushButton* shown, QPushButton* other, QLabel* caption, Paint paint) {
  // The label copies the button's text, so the buttons need their captions before this is called.
  caption->setText(shown->text());
  for (QPushButton* button : {shown, other}) {
    const QColor& colour = button == shown ? kActive : kInactive;
    if (paint == Paint::StyleSheet) {
      button->setStyleSheet(QStringLiteral("background-color: %1;").arg(colour.name()));
      continue;
    }
    QPalette palette = button->palette();
    palette.setColor(QPalette::Button, colour);
    button->setPalette(palette);
    // Some styles ignore the palette's Button colour when drawing the button itself; filling the
    // background still lets it show.
    button->setAutoFillBackground(true);
  }
}

// Hands the new widgets back through the references. The returned layout has no parent yet, so the
// caller must add it to another layout or set it on a widget.
QHBoxLayout* DocumentList::NewModes(QWidget* parent, QPushButton*& invoices, const char* invoicesName,
                                    QPushButton*& returns, const char* returnsName, QLabel*& caption) {
  invoices = platform::NewButton(parent, invoicesName, QStringLiteral("ليست فاكتورها"));
  returns = platform::NewButton(parent, returnsName, QStringLiteral("ليست مرجوعي ها"));
  caption = new QLabel(QStringLiteral("ليست فاكتور ها"), parent);
  caption->setObjectName(QStringLiteral("lblCaption"));
  auto* row = new QHBoxLayout;
  row->addWidget(invoices);
  row->addWidget(returns);
  row->addStretch(1);
  row->addWidget(caption);
  return row;
}

QHBoxLayout* DocumentList::NewCommands(QWidget* parent, QPushButton*& ok, const char* okName, QPushButton*& print,
                                       QPushButton*& exit, bool stretchFirst) {
  ok = platform::NewButton(parent, okName, QStringLiteral("تاييد"));
  print = platform::NewButton(parent, "cmdPrn", QStringLiteral("چاپ"));
  exit = platform::NewButton(parent, "cmdExit", QStringLiteral("خروج"));
  auto* row = new QHBoxLayout;
  // The stretch takes the spare width, pushing the buttons to the end of the row when it comes
  // first and to the start when it comes last.
  if (stretchFirst) row->addStretch(1);
  for (QPushButton* button : {ok, print, exit}) row->addWidget(button);
  if (!stretchFirst) row->addStretch(1);
  return row;
}

QLabel* DocumentList::NewHint(QWidget* parent) {
  return new QLabel(QStringLiteral("در هر بخش براي نمايش تمامي موارد از  علامت * استفاده كنيد"), parent);
}
