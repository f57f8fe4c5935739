#pragma once

// The query object through which list and search windows fill their grids.

#include <QString>

#include "database/Connection.h"
#include "database/Recordset.h"

namespace platform {
class Grid;
}

class MyClass {
 public:
  MyClass();

  db::RecordsetPtr Rs;
  db::ConnectionPtr Cn;

  // Runs a SELECT into Rs. True when it ran; on an error other than the three
  // absorbed ones the result is false: a lost connection shows the connection box, any
  // other error a box "<number>=<description>".
  bool Execute(const QString& sql, qint16 cursorType, qint32 lockType);
  bool RecordsExists() const { return recordsExist_; }

 private:
  bool recordsExist_ = false;
};

// Fills a grid from a result set: row 0 holds the field names, the data follows;
// the grid keeps its own copy of the rows.
void SetDataSource(platform::Grid& grid, const db::Recordset& rs);
