/*
 * Makes opening the shared connection fail on demand by changing gConnectionString, then lets it
 * work again. The constructor records two strings: before_, which the destructor restores, and
 * reachable_, which Mend restores after a cut.
 */
#include "support/ServerOutOfReach.h"

#include <QFile>
#include <stdexcept>

#include "core/MainModule.h"
#include "support/TestSupport.h"

namespace testsupport {

ServerOutOfReach::ServerOutOfReach(ProgramFolder& folder) : folder_(folder), before_(MainModule::gConnectionString) {
  if (UsePostgres()) {
    relay_ = std::make_unique<CommitRelay>();
    MainModule::gConnectionString = relay_->ConnectionString(folder_.Catalogue());
  }
  reachable_ = MainModule::gConnectionString;
}

ServerOutOfReach::~ServerOutOfReach() { MainModule::gConnectionString = before_; }

void ServerOutOfReach::Cut() {
  if (relay_) {
    relay_->SetMode(CommitRelay::Mode::Refuse);
    relay_->CloseAll();
    return;
  }
  QFile blocker(folder_.FilePath(QStringLiteral("blocker")));
  if (!blocker.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write the blocking file");
  // A path below a plain file cannot be a directory, so neither opening nor creating a database
  // there can succeed.
  MainModule::gConnectionString.replace(folder_.DataFolder(), blocker.fileName() + QStringLiteral("/Data"));
}

void ServerOutOfReach::Mend() {
  if (relay_) relay_->SetMode(CommitRelay::Mode::PassThrough);
  MainModule::gConnectionString = reachable_;
}

}  // namespace testsupport
