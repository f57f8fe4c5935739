#pragma once

// The rows of tblOrders and tblOrdersItem as the order window and the catalogue read
// and write them. Every routine runs on the connection the caller opened; the saves
// open their own transaction on it (db::RunWrite) and take their numbers under the
// table's lock.

#include <QString>
#include <optional>

#include "database/Connection.h"

namespace orders {

struct Order {
  qint32 code = 0;
  QString customerName;
  QString customerTel;
  QString customerAdd;
  QString orderDate;
  QString orderTime;
  QString deliverDate;
  QString deliverTime;
  QString weight;
  double deposit = 0;
  QString getOrderName;
  QString note;
  qint32 picCode = 0;
  QString picPath;  // the catalogue item's file; empty when the order names no item
};

struct OrderItem {
  qint32 code = 0;
  QString path;
  QString name;
  QString note;
  qint32 position = 0;  // the browse position, column "Order"
};

enum class SaveResult {
  Saved,
  NoPicture,  // the picture code names no catalogue item
  Missing,    // the row to update is gone
};

// The largest Code + 1 of the table (1 when empty), as the window shows it before a
// save; the save settles the number again under the lock.
qint32 NextOrderCode(db::Connection& connection);
qint32 NextItemCode(db::Connection& connection);

// The order of that number with its item's path; an order whose item is gone (or that
// names none) is read with an empty path.
std::optional<Order> ReadOrder(db::Connection& connection, qint32 code);

// The path of a picture code, found through the saved orders that use it ("" when none does).
QString PicturePathOfOrders(db::Connection& connection, qint32 picCode);

// A new order: its number becomes the typed one, or the next free number when that is
// larger, taken under the table lock (order.code is set to the number saved); an update
// rewrites the row of order.code. One transaction either way.
SaveResult SaveOrder(db::Connection& connection, Order& order, bool update);

// Catalogue items: by code, the first position, a given position.
std::optional<OrderItem> ReadItem(db::Connection& connection, qint32 code);
std::optional<OrderItem> ReadFirstItem(db::Connection& connection);
std::optional<OrderItem> ReadItemAt(db::Connection& connection, qint32 position);

// A new item takes its code as SaveOrder does and the next browse position; an update
// rewrites path, name and note. One transaction.
SaveResult SaveItem(db::Connection& connection, OrderItem& item, bool update);

}  // namespace orders
