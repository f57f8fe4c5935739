#pragma once

// The server out of reach under an open window, and back: on PostgreSQL the shared
// connection string runs through a relay whose links are cut and new ones refused; on
// SQLite the data folder is put behind a plain file, so no catalogue can be opened.

#include <QString>
#include <memory>

#include "support/CommitRelay.h"

namespace testsupport {

class ProgramFolder;

class ServerOutOfReach {
 public:
  // Points the shared connection string at the relay (PostgreSQL); nothing is cut yet.
  explicit ServerOutOfReach(ProgramFolder& folder);
  // Gives the shared connection string back as it was.
  ~ServerOutOfReach();
  ServerOutOfReach(const ServerOutOfReach&) = delete;
  ServerOutOfReach& operator=(const ServerOutOfReach&) = delete;

  bool Relayed() const { return relay_ != nullptr; }
  void Cut();
  void Mend();

 private:
  ProgramFolder& folder_;
  QString before_;
  QString reachable_;
  std::unique_ptr<CommitRelay> relay_;
};

}  // namespace testsupport
