#pragma once

#include <QString>

#include "database/Ado.h"

namespace db {

// A connection string of "Key=Value;" pairs read into its parts.
//   Provider=QSQLITE;Data Source=<folder>;Initial Catalog=<name>;
//   Provider=QPSQL;Data Source=host[:port]/database;Initial Catalog=<schema>;User ID=..;Password=..;
struct ConnectionInfo {
  Backend backend = Backend::SQLite;
  QString dataSource;
  QString catalogue;
  QString user;
  QString password;
  // PostgreSQL parts of Data Source.
  QString host;
  int port = 5432;
  QString database;

  // Throws platform::RuntimeError on an unknown provider or a bad value.
  static ConnectionInfo Parse(const QString& connectionString);
};

// A catalogue name is a plain database name: a letter or "_" then letters, digits or "_".
bool IsPlainCatalogueName(const QString& name);

}  // namespace db
