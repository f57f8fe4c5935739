/*
 * Gives a test a second catalogue by way of the program's shared connection, the schema or
 * attached file being made, filled and let go in one call.
 */
#include "support/Catalogues.h"

#include "core/MainModule.h"
#include "database/Connection.h"
#include "support/TestSupport.h"

namespace testsupport {

void MakeCatalogue(const ProgramFolder& folder, const QString& name, const QStringList& statements) {
  using MainModule::gConnection;
  if (UsePostgres()) {
    gConnection->Execute(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(name));
    gConnection->Execute(QStringLiteral("CREATE SCHEMA %1").arg(name));
  } else {
    gConnection->Execute(QStringLiteral("ATTACH DATABASE ? AS %1").arg(name),
                         {folder.DataFolder() + u'/' + name + QStringLiteral(".db")});
  }
  for (const QString& statement : statements) gConnection->Execute(statement);
  // The file keeps its tables after the detach; the name becomes free, so a later ATTACH under it
  // does not clash.
  if (!UsePostgres()) gConnection->Execute(QStringLiteral("DETACH DATABASE %1").arg(name));
}

void DropCatalogue(const QString& name) {
  if (UsePostgres()) MainModule::gConnection->Execute(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(name));
}

}  // namespace testsupport
