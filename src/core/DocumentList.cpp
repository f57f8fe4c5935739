#include "core/DocumentList.h"

#include <QApplication>
#include <QComboBox>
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
#include "platform/ErrObject.h"
#include "platform/Grid.h"

using namespace MainModule;

namespace {

const QString kEmptyDate = QStringLiteral("____/__/__");
const QColor kActive(255, 192, 128);
const QColor kInactive(239, 235, 222);

// A box filters from `from` characters on; blanks or "*" alone filter nothing.
bool Counts(const QString& text, int from) {
  const QString typed = text.trimmed();
  return text.size() >= from && !typed.isEmpty() && typed != QLatin1String("*");
}

bool IsCtrlEnter(const QKeyEvent* key) {
  return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
         key->modifiers().testFlag(Qt::ControlModifier);
}

}  // namespace

DocumentList::DocumentList(QWidget* window, platform::Grid* list, Query query, Boxes boxes, Columns columns)
    : QObject(window),
      window_(window),
      list_(list),
      query_(std::move(query)),
      boxes_(boxes),
      columns_(std::move(columns)) {
  list_->SetUserSort(true);
  list_->BindRows(columns_.captions, {});
  list_->installEventFilter(this);
  if (boxes_.number) KeyFilter::Attach(boxes_.number, FieldKind::Text);
  if (boxes_.party)
    KeyFilter::Attach(boxes_.party, FieldKind::Text,
                      boxes_.persianParty ? FieldOption::PersianKeyboard : FieldOption::None);
  if (boxes_.base) KeyFilter::Attach(boxes_.base, FieldKind::Text, FieldOption::SelectAllOnFocus);
  if (boxes_.date) KeyFilter::Attach(boxes_.date, FieldKind::Numeric);
  // After the key filter, so that Down reaches this one first.
  if (boxes_.number && boxes_.downToList) boxes_.number->installEventFilter(this);
  connect(list_, &QTableWidget::cellDoubleClicked, this, [this] {
    if (open) open();
  });
  connect(list_, &platform::Grid::AfterSort, this, [this] { Renumber(list_); });
}

void DocumentList::SetLines(Lines lines) {
  lines_ = std::move(lines);
  connect(list_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { lines_.grid->hide(); });
}

bool DocumentList::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (watched == boxes_.number && key->key() == Qt::Key_Down && key->modifiers() == Qt::NoModifier) {
      list_->setFocus(Qt::OtherFocusReason);
      return true;
    }
    if (watched == list_ && IsCtrlEnter(key)) {
      if (open) open();
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

QString DocumentList::Filters(QVariantList& values) const {
  QString where;
  const auto equal = [&](const QString& field, const QString& typed) {
    where += QStringLiteral(" AND ") + field + QStringLiteral(" = ?");
    values << typed;
  };
  const auto contains = [&](const QString& field, const QString& typed) {
    where += QStringLiteral(" AND ") + field + QStringLiteral(" LIKE ? ESCAPE '\\'");
    values << db::Dialect::LikeContains(typed);
  };
  if (boxes_.number && !query_.number.isEmpty() && Counts(boxes_.number->text(), query_.from))
    equal(query_.number, boxes_.number->text().trimmed());
  // The masked box's own text drops the blanks: what it shows tells an empty date.
  if (boxes_.date && !query_.date.isEmpty()) {
    const QString date = boxes_.date->displayText().trimmed();
    if (!date.isEmpty() && date != kEmptyDate) equal(query_.date, date);
  }
  if (boxes_.party && !query_.party.isEmpty() && Counts(boxes_.party->text(), query_.from))
    contains(query_.party, boxes_.party->text().trimmed());
  if (boxes_.base && !query_.base.isEmpty() && Counts(boxes_.base->text(), query_.from))
    contains(query_.base, boxes_.base->text().trimmed());
  return where;
}

std::optional<DocumentList::Rows> DocumentList::Read(QWidget* window, const std::function<QString(QVariantList&)>& build,
                                                     int fields, const QString& routine) {
  ConnectionScope connection;
  if (!connection.OpenOrShowError()) return std::nullopt;
  Rows rows;
  try {
    QVariantList values;
    const QString sql = build(values);
    for (auto rs = gConnection->Execute(sql, values); !rs->Eof(); rs->MoveNext()) {
      QVector<QVariant> row;
      for (int field = 0; field < fields; ++field) row.append(rs->Fields(field).Value());
      rows.append(row);
    }
  } catch (const platform::RuntimeError& e) {
    connection.Close();
    MessageBox::ReportFormError(e.Err(), window, routine);
    return std::nullopt;
  }
  return rows;
}

bool DocumentList::Load(bool filtered, const QString& routine) {
  const auto rows = Read(
      window_,
      [&](QVariantList& values) {
        values << (kind ? kind() : QVariant());
        QString sql = query_.select;
        if (filtered) sql += Filters(values);
        if (order) sql += order(filtered);
        return sql;
      },
      static_cast<int>(columns_.captions.size()), routine);
  if (!rows) return false;
  list_->BindRows(columns_.captions, *rows);
  if (columns_.sum > 0) list_->SetColFormat(columns_.sum, QStringLiteral("#,###"));
  for (int col = 1; col < list_->Cols() && col < columns_.widths.size(); ++col)
    list_->SetColWidth(col, platform::TwipsToPixels(columns_.widths[col]));
  for (int col : columns_.hidden) list_->SetColHidden(col, true);
  QCoreApplication::processEvents();
  Renumber(list_);
  if (shown) shown();
  return true;
}

bool DocumentList::LoadLines(const QString& routine) {
  const int row = list_->Row();
  const double code = row >= 1 ? Numeric::NumericPrefix(RemoveCommas(list_->TextMatrix(row, columns_.code))) : 0;
  const auto rows = Read(
      window_,
      [&](QVariantList& values) {
        values << static_cast<qint64>(code);
        return lines_.select;
      },
      static_cast<int>(lines_.captions.size()), routine);
  if (!rows) return false;
  lines_.grid->BindRows(lines_.captions, *rows);
  if (lines_.hidden > 0) lines_.grid->SetColHidden(lines_.hidden, true);
  Renumber(lines_.grid);
  return true;
}

int DocumentList::CurrentRow() const { return list_->Rows() < 2 ? 0 : qMax(1, list_->Row()); }

double DocumentList::CurrentCode() const {
  const int row = CurrentRow();
  return row == 0 ? 0 : Numeric::NumericPrefix(RemoveCommas(list_->TextMatrix(row, columns_.code)));
}

void DocumentList::Renumber(platform::Grid* grid) {
  for (int row = 1; row < grid->Rows(); ++row) grid->SetTextMatrix(row, 0, QString::number(row));
}

void DocumentList::FillChoice(QComboBox* box) {
  box->clear();
  box->addItem(QStringLiteral("500 فاکتور آخر"), 1);
  box->addItem(QStringLiteral("500 فاکتور اول"), 2);
  box->addItem(QStringLiteral("تمام فاکتورها"), 3);
  box->setCurrentIndex(0);
}

QString DocumentList::ChoiceOrder(int choice, const QString& key, const QString& tiebreak) {
  return choice == 1   ? QStringLiteral(" ORDER BY %1 DESC, %2 DESC LIMIT 500").arg(key, tiebreak)
         : choice == 2 ? QStringLiteral(" ORDER BY %1, %2 LIMIT 500").arg(key, tiebreak)
                       : QStringLiteral(" ORDER BY %1, %2").arg(key, tiebreak);
}

void DocumentList::MarkMode(QPushButton* active, QPushButton* inactive, Paint paint) {
  for (QPushButton* button : {active, inactive}) {
    const QColor& colour = button == active ? kActive : kInactive;
    if (paint == Paint::StyleSheet) {
      button->setStyleSheet(QStringLiteral("background-color: %1;").arg(colour.name()));
      continue;
    }
    QPalette palette = button->palette();
    palette.setColor(QPalette::Button, colour);
    button->setPalette(palette);
    button->setAutoFillBackground(true);
  }
}

QLabel* DocumentList::NewHint(QWidget* parent) {
  return new QLabel(QStringLiteral("در هر بخش براي نمايش تمامي موارد از  علامت * استفاده كنيد"), parent);
}
