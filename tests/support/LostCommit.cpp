#include "support/LostCommit.h"

#include "core/MainModule.h"
#include "database/Connection.h"
#include "platform/ErrObject.h"

namespace testsupport {

QList<WindowSituation> WindowSituations(const QString& saved) {
  return {{LostCommit::ServerCommits, saved, true},
          {LostCommit::EndedWhileHeld, NotStoredBox(), false},
          {LostCommit::ServerGone, UnsettledBox(), false}};
}

namespace {

const QString kNoServer = QStringLiteral("خطا در برقراري ارتباط با سرور بانک اطلاعاتي");

// Long enough for any settle; the settle ends the held COMMIT well before.
constexpr int kHoldMs = 8000;

QString CatalogueOf(const QString& connectionString) {
  db::Connection cn;
  cn.Open(connectionString);
  return cn.Catalogue();
}

}  // namespace

const char* LostCommitName(LostCommit situation) {
  switch (situation) {
    case LostCommit::ServerCommits:
      return "the server commits";
    case LostCommit::EndedWhileHeld:
      return "the held COMMIT is ended";
    case LostCommit::ServerGone:
      return "the server stays away";
  }
  return "";
}

QString NotStoredBox() { return kNoServer + u'\n' + QStringLiteral("اطلاعات ثبت نشد"); }
QString UnsettledBox() {
  return kNoServer + u'\n' + QStringLiteral("پس از برقراري ارتباط دوباره ثبت کنيد؛ دو بار ثبت نمي شود");
}
QString UnknownBox() { return kNoServer + u'\n' + QStringLiteral("پس از برقراري ارتباط، ثبت شدن اطلاعات را بررسي کنيد"); }

LostCommitRig::LostCommitRig() : direct_(MainModule::gConnectionString) {
  const QString catalogue = CatalogueOf(direct_);
  hold_ = std::make_unique<CommitHold>(direct_, QStringLiteral("SaveKeys"));
  MainModule::gConnectionString = relay_.ConnectionString(catalogue);
  db::Connection warm;  // this thread's session through the relay, its schema checked
  warm.Open(MainModule::gConnectionString);
}

LostCommitRig::~LostCommitRig() {
  Disarm();
  MainModule::gConnectionString = direct_;
}

bool LostCommitRig::Arm(LostCommit situation) {
  switch (situation) {
    case LostCommit::ServerCommits:
      relay_.SetMode(CommitRelay::Mode::CutNextCommit);
      break;
    case LostCommit::EndedWhileHeld:
      if (!hold_->Hold(kHoldMs)) return false;
      relay_.SetMode(CommitRelay::Mode::CutNextCommit);
      break;
    case LostCommit::ServerGone:
      relay_.SetMode(CommitRelay::Mode::CutNextCommitThenRefuse);
      break;
  }
  return true;
}

void LostCommitRig::Disarm() {
  hold_->Release();
  relay_.SetMode(CommitRelay::Mode::PassThrough);
}

ServerKillRig::ServerKillRig() : direct_(MainModule::gConnectionString) {
  if (!cluster_.Running()) error_ = cluster_.Error();
}

ServerKillRig::~ServerKillRig() {
  if (stopper_.joinable()) stopper_.join();
  hold_.reset();
  MainModule::gConnectionString = direct_;
}

bool ServerKillRig::Use(const QString& catalogue) {
  if (!cluster_.Running()) return false;
  MainModule::gConnectionString = cluster_.ConnectionString(catalogue);
  try {
    db::Connection warm;  // makes the catalogue and checks its schema
    warm.Open(MainModule::gConnectionString);
    hold_ = std::make_unique<CommitHold>(MainModule::gConnectionString, QStringLiteral("SaveKeys"));
  } catch (const platform::RuntimeError& e) {
    error_ = e.Err().Description;
    return false;
  }
  return true;
}

bool ServerKillRig::Arm() {
  if (!hold_ || !hold_->Hold(kHoldMs)) {
    if (hold_) error_ = hold_->Error();
    return false;
  }
  stopped_ = false;
  stopper_ = std::thread([this] {
    const bool held = hold_->WaitForWaiters(1, kHoldMs);
    // The look-ups' connection belongs to this thread: closed before it ends.
    db::CloseAllSessions();
    if (held) stopped_ = cluster_.StopImmediate();
  });
  return true;
}

bool ServerKillRig::Restart() {
  if (stopper_.joinable()) stopper_.join();
  hold_->Release();
  if (!stopped_) {
    error_ = QStringLiteral("the server was not stopped: ") + cluster_.Error();
    return false;
  }
  if (!cluster_.Start()) {
    error_ = cluster_.Error();
    return false;
  }
  return true;
}

}  // namespace testsupport
