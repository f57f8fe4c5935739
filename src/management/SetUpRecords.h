#pragma once

// The settings dialog's rows in the database (shop identity, the Types rows of its
// options, the pole display line, the cash registers), written from plain values on an
// open connection. Each writer runs in one transaction of its own: a failure leaves
// every row as it was and goes to the caller.

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>
#include <utility>

#include "database/Connection.h"

namespace SetUpRecords {

// The next free Counter of the Types rows of one TypeNo.
qint32 NewTypesCounter(db::Connection& connection, qint16 typeNo);

// The shop identity as typed; an existing row takes the texts as they are, a new row
// their trimmed texts (the registration number and background: trimmed always).
struct Company {
  QString name, phone, address, logo, registration, background;
};

// What one save of the dialog writes; an empty optional leaves its row as it is.
struct SetUpRows {
  std::optional<Company> company;
  std::optional<QString> receiptKind;   // Types 25, Code
  QString receiptCopies;                // Types 1001, Code
  std::optional<QString> receiptNote;   // Types 1005, Name
  std::optional<std::pair<QString, QString>> giftRule;  // Types 1009, Value1 and Value2
  std::optional<QString> display;       // the pole display line
  bool changeSaler = false;             // Types 100 exists while true
  QString salesKind;                    // Types 1002, Code
  QString saleCounting;                 // Types 1003, Code
  QString weightPrefix;                 // Types 1004, Code
};

// Writes the rows under the Types series lock.
void WriteSetUp(db::Connection& connection, const SetUpRows& rows);

// Adds a cash register named name (trimmed, not empty) under the Stations lock. False
// when a register of that name exists (nothing written); raises Overflow (6) when no
// station key is left.
bool AddStation(db::Connection& connection, const QString& name);
void DeleteStation(db::Connection& connection, int id);

}  // namespace SetUpRecords
