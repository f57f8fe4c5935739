/*
 * Reads and writes the orders and catalogue items that the windows show, one record at a time. The
 * reads turn a row into a struct, or into nullopt when no row matches, and pass each stored number
 * through ToCode so that it fits 32 bits. The saves do their work inside db::RunWrite and report
 * through SaveResult whether the row was stored. A new record gets its final number during the
 * save, so the number from NextOrderCode or NextItemCode is only a preview, and callers must read
 * the code back from the struct afterwards.
 */
#include "orders/OrderRecords.h"

#include <algorithm>
#include <limits>

#include "database/Numbering.h"
#include "database/WriteLocks.h"
#include "platform/ErrObject.h"

namespace orders {

namespace {

const QString kOrders = QStringLiteral("tblOrders");
const QString kItems = QStringLiteral("tblOrdersItem");

// Narrows a 64-bit database number and raises error 6 rather than letting it wrap: 2147483647
// passes, 2147483648 raises.
qint32 ToCode(qint64 value) {
  if (value > std::numeric_limits<qint32>::max() || value < std::numeric_limits<qint32>::min())
    throw platform::RuntimeError(6, QStringLiteral("Overflow"), QStringLiteral("orders"));
  return static_cast<qint32>(value);
}

// Takes no lock, so two stations may see the same number. Codes 1, 2 and 7 give 8, because gaps
// are not filled. The table name is joined into the text because SQL cannot bind one; callers pass
// kOrders or kItems.
qint32 PeekNext(db::Connection& connection, const QString& table) {
  const QVariant next = connection.Scalar(QStringLiteral("SELECT COALESCE(MAX(Code), 0) + 1 FROM ") + table);
  return next.isValid() ? ToCode(next.toLongLong()) : 1;
}

// The typed number, raised to the next free one when it is below it.
qint32 SettledCode(db::Connection& connection, const QString& table, qint32 typed) {
  // With 15 as the next free number, a typed 3 becomes 15 and a typed 20 stays 20. Both operands
  // already fit 32 bits, so the 64-bit maximum converts back without loss.
  return std::max<qint64>(typed, ToCode(db::TakeNextNumber(connection, table, QStringLiteral("Code"))));
}

bool ItemExists(db::Connection& connection, qint32 code) {
  return connection.Scalar(QStringLiteral("SELECT COUNT(*) FROM tblOrdersItem WHERE Code = ?"), {code}).toLongLong() > 0;
}

// The where text is everything that follows the table name, including ORDER BY and LIMIT, and only
// the first row is read. Values belong in params, in the order of their question marks.
std::optional<OrderItem> ReadItemWhere(db::Connection& connection, const QString& where, const QVariantList& params) {
  // Order is an SQL keyword, so the column must stay quoted; the alias lets the code below read it
  // under a plain name.
  const db::RecordsetPtr rs = connection.Execute(
      QStringLiteral("SELECT Code, Path, Name, Note, \"Order\" AS Position FROM tblOrdersItem ") + where, params);
  if (rs->Eof()) return std::nullopt;
  OrderItem item;
  item.code = ToCode(rs->Long(QStringLiteral("Code")));
  item.path = rs->Text(QStringLiteral("Path"));
  item.name = rs->Text(QStringLiteral("Name"));
  item.note = rs->Text(QStringLiteral("Note"));
  item.position = ToCode(rs->Long(QStringLiteral("Position")));
  return item;
}

// Passed to db::RunWrite beside each save body, to tell Saved apart from NoPicture and Missing.
bool Stored(SaveResult result) { return result == SaveResult::Saved; }

}  // namespace

qint32 NextOrderCode(db::Connection& connection) { return PeekNext(connection, kOrders); }

qint32 NextItemCode(db::Connection& connection) { return PeekNext(connection, kItems); }

std::optional<Order> ReadOrder(db::Connection& connection, qint32 code) {
  // The LEFT JOIN keeps an order whose picture code matches no item; an inner join would make such
  // an order look as if it did not exist.
  const db::RecordsetPtr rs = connection.Execute(
      QStringLiteral("SELECT o.Code, o.CustomerName, o.CustomerTel, o.CustomerAdd, o.OrderDate, o.OrderTime, "
                     "o.DeliverDate, o.DeliverTime, o.Weight, o.Deposit, o.GetOrderName, o.Note, o.PicCode, "
                     "i.Path FROM tblOrders o LEFT JOIN tblOrdersItem i ON o.PicCode = i.Code WHERE o.Code = ?"),
      {code});
  if (rs->Eof()) return std::nullopt;
  Order order;
  order.code = ToCode(rs->Long(QStringLiteral("Code")));
  order.customerName = rs->Text(QStringLiteral("CustomerName"));
  order.customerTel = rs->Text(QStringLiteral("CustomerTel"));
  order.customerAdd = rs->Text(QStringLiteral("CustomerAdd"));
  order.orderDate = rs->Text(QStringLiteral("OrderDate"));
  order.orderTime = rs->Text(QStringLiteral("OrderTime"));
  order.deliverDate = rs->Text(QStringLiteral("DeliverDate"));
  order.deliverTime = rs->Text(QStringLiteral("DeliverTime"));
  order.weight = rs->Text(QStringLiteral("Weight"));
  order.deposit = rs->Double(QStringLiteral("Deposit"));
  order.getOrderName = rs->Text(QStringLiteral("GetOrderName"));
  order.note = rs->Text(QStringLiteral("Note"));
  order.picCode = ToCode(rs->Long(QStringLiteral("PicCode")));
  order.picPath = rs->Text(QStringLiteral("Path"));
  return order;
}

QString PicturePathOfOrders(db::Connection& connection, qint32 picCode) {
  // Many orders may share one picture code; DISTINCT folds their identical rows into one. The
  // inner join means that an item used by no order gives an empty path.
  const db::RecordsetPtr rs = connection.Execute(
      QStringLiteral("SELECT DISTINCT i.Path, o.PicCode FROM tblOrdersItem i INNER JOIN tblOrders o "
                     "ON i.Code = o.PicCode WHERE o.PicCode = ?"),
      {picCode});
  return rs->Eof() ? QString() : rs->Text(QStringLiteral("Path"));
}

SaveResult SaveOrder(db::Connection& connection, Order& order, bool update) {
  const qint32 typed = order.code;
  return db::RunWrite(connection, [&] {
    // Each run of the body starts from the typed number, so a repeated run would not build on a
    // number settled by an earlier one.
    order.code = typed;
    // Tested before either branch, so an order without a catalogue item writes nothing and draws
    // no number.
    if (!ItemExists(connection, order.picCode)) return SaveResult::NoPicture;
    // The order of these values must match the column order in both statements below. The code is
    // not among them because UPDATE needs it last, for its WHERE, and INSERT needs it first.
    const QVariantList values{order.customerName, order.customerTel, order.customerAdd,  order.orderDate,
                              order.orderTime,    order.deliverDate, order.deliverTime,  order.weight,
                              order.deposit,      order.getOrderName, order.note,        order.picCode};
    if (update) {
      // The row count is the only sign that the order still exists: an UPDATE that matches no row
      // raises no error.
      long affected = 0;
      connection.Execute(QStringLiteral("UPDATE tblOrders SET CustomerName = ?, CustomerTel = ?, CustomerAdd = ?, "
                                        "OrderDate = ?, OrderTime = ?, DeliverDate = ?, DeliverTime = ?, Weight = ?, "
                                        "Deposit = ?, GetOrderName = ?, Note = ?, PicCode = ? WHERE Code = ?"),
                         QVariantList(values) << order.code, &affected);
      return affected > 0 ? SaveResult::Saved : SaveResult::Missing;
    }
    order.code = SettledCode(connection, kOrders, order.code);
    connection.Execute(QStringLiteral("INSERT INTO tblOrders (Code, CustomerName, CustomerTel, CustomerAdd, OrderDate, "
                                      "OrderTime, DeliverDate, DeliverTime, Weight, Deposit, GetOrderName, Note, PicCode) "
                                      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                       QVariantList{order.code} + values);
    return SaveResult::Saved;
  }, Stored);
}

std::optional<OrderItem> ReadItem(db::Connection& connection, qint32 code) {
  return ReadItemWhere(connection, QStringLiteral("WHERE Code = ?"), {code});
}

// Items that share a browse position are ranked by code, so the same item comes first each time.
std::optional<OrderItem> ReadFirstItem(db::Connection& connection) {
  return ReadItemWhere(connection, QStringLiteral("ORDER BY \"Order\", Code LIMIT 1"), {});
}

std::optional<OrderItem> ReadItemAt(db::Connection& connection, qint32 position) {
  return ReadItemWhere(connection, QStringLiteral("WHERE \"Order\" = ? ORDER BY Code LIMIT 1"), {position});
}

// Works as SaveOrder does, with the code reset at the start of the body and settled only for a new
// item.
SaveResult SaveItem(db::Connection& connection, OrderItem& item, bool update) {
  const qint32 typed = item.code;
  return db::RunWrite(connection, [&] {
    item.code = typed;
    if (update) {
      long affected = 0;
      // The browse position is neither written nor read here, so after an update item.position
      // still holds what the caller put there.
      connection.Execute(QStringLiteral("UPDATE tblOrdersItem SET Path = ?, Name = ?, Note = ? WHERE Code = ?"),
                         {item.path, item.name, item.note, item.code}, &affected);
      return affected > 0 ? SaveResult::Saved : SaveResult::Missing;
    }
    item.code = SettledCode(connection, kItems, item.code);
    // The column name carries its own quotes because it goes into SQL as a keyword. The position
    // is drawn separately from the code, so the two numbers of an item may differ.
    item.position = ToCode(db::TakeNextNumber(connection, kItems, QStringLiteral("\"Order\"")));
    connection.Execute(QStringLiteral("INSERT INTO tblOrdersItem (Code, Path, Name, Note, \"Order\") VALUES (?, ?, ?, ?, ?)"),
                       {item.code, item.path, item.name, item.note, item.position});
    return SaveResult::Saved;
  }, Stored);
}

}  // namespace orders
