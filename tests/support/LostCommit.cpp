/*
 * Puts a write through a COMMIT whose answer is lost and checks that its data ends up stored whole
 * and once. LostCommitRig sends the program's connection string through a CommitRelay and uses a
 * CommitHold on the direct one; Arm sets one situation up, the write runs, and Disarm lets the
 * COMMIT finish before results are read. ServerKillRig stops a cluster of its own under a held
 * COMMIT, in the order Use, Arm, write, Restart. The functions at the end boil a document down to
 * a short text to compare.
 */
#include "support/LostCommit.h"

#include <gtest/gtest.h>

#include <optional>

#include "core/MainModule.h"
#include "database/Connection.h"
#include "database/WriteLocks.h"
#include "platform/ErrObject.h"
#include "support/ShopState.h"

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

// The error a write raised, if it raised one.
std::optional<platform::ErrObject> ErrorOf(const std::function<void()>& write) {
  try {
    write();
  } catch (const platform::RuntimeError& e) {
    return e.Err();
  }
  return std::nullopt;
}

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

// The second lines tell the user, in turn, that the data was not saved, to save again after
// reconnecting without fear of a double, and to check after reconnecting whether it was saved.
QString NotStoredBox() { return kNoServer + u'\n' + QStringLiteral("اطلاعات ثبت نشد"); }
QString UnsettledBox() {
  return kNoServer + u'\n' + QStringLiteral("پس از برقراري ارتباط دوباره ثبت کنيد؛ دو بار ثبت نمي شود");
}
QString UnknownBox() { return kNoServer + u'\n' + QStringLiteral("پس از برقراري ارتباط، ثبت شدن اطلاعات را بررسي کنيد"); }

LostCommitRig::LostCommitRig() : direct_(MainModule::gConnectionString) {
  const QString catalogue = CatalogueOf(direct_);
  hold_ = std::make_unique<CommitHold>(direct_, QStringLiteral("SaveKeys"));
  MainModule::gConnectionString = relay_.ConnectionString(catalogue);
  // Opened while the relay still passes everything on: the schema check's own COMMIT would use up
  // a one-shot cut.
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
      relay_.SetMode(CommitRelay::Mode::CutNextAnswer);
      break;
    case LostCommit::EndedWhileHeld:
      // The hold comes before the mode, so a failed one leaves the relay passing through.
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
  // The lock goes first, as a COMMIT still waiting for it could not finish below.
  hold_->Release();
  relay_.SetMode(CommitRelay::Mode::PassThrough);
  // A writer that gave up without reaching the server leaves its cut COMMIT finishing
  // there: what the test reads next is its outcome.
  relay_.WaitForCutServers(kHoldMs);
}

void TryEverySituation(LostCommitRig& rig, const LostCommitWriter& writer) {
  using MainModule::CloseConnection;
  using MainModule::OpenConnection;
  const LostCommit situations[] = {LostCommit::EndedWhileHeld, LostCommit::ServerCommits, LostCommit::ServerGone};
  // Document n goes with situation n, so a wrong count would run past the list or leave a document
  // out.
  ASSERT_EQ(writer.documents.size(), 3) << writer.name;
  for (int n = 0; n < 3; ++n) {
    const LostCommit cut = situations[n];
    const qint64 code = writer.documents[n];
    SCOPED_TRACE(std::string(writer.name) + ", " + LostCommitName(cut));
    const QString before = writer.state(code);
    ASSERT_TRUE(OpenConnection());
    const int cutBefore = rig.CommitsCut();
    ASSERT_TRUE(rig.Arm(cut)) << rig.HoldError().toStdString();
    const std::optional<platform::ErrObject> err = ErrorOf([&] { writer.write(code); });
    rig.Disarm();
    CloseConnection();
    EXPECT_EQ(rig.CommitsCut(), cutBefore + 1) << "the write's COMMIT was the one cut";
    switch (cut) {
      case LostCommit::ServerCommits:
        // The answer was lost but the write must still succeed: no error may reach the caller.
        EXPECT_FALSE(err.has_value()) << err->Description.toStdString();
        break;
      case LostCommit::EndedWhileHeld:
        ASSERT_TRUE(err.has_value());
        EXPECT_TRUE(db::CommitNotStored(*err)) << err->Source.toStdString();
        EXPECT_EQ(writer.state(code), before) << "nothing written";
        ASSERT_TRUE(OpenConnection());
        // The document is unchanged, so a second write has to bring it to the same end state.
        EXPECT_FALSE(ErrorOf([&] { writer.write(code); }).has_value()) << "done again";
        CloseConnection();
        break;
      case LostCommit::ServerGone:
        ASSERT_TRUE(err.has_value());
        // The write cannot tell the outcome here, though the relay had passed the COMMIT on; hence
        // the state below is still the written one.
        EXPECT_TRUE(db::CommitUnknown(*err)) << err->Source.toStdString();
        break;
    }
    EXPECT_EQ(writer.state(code), writer.after(before)) << "written whole, once";
    const StockRecomputation stock = RecomputeStock();
    EXPECT_EQ(stock.kept, stock.recomputed);
  }
}

ServerKillRig::ServerKillRig() : direct_(MainModule::gConnectionString) {
  if (!cluster_.Running()) error_ = cluster_.Error();
}

ServerKillRig::~ServerKillRig() {
  // The thread uses hold_ and cluster_, so it ends first; hold_ then drops its trigger while
  // cluster_ still exists.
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
  // Restart must have joined the last thread, since assigning over a joinable one ends the
  // process. This one stops the server only once a COMMIT waits on the lock, which catches it
  // between sent and stored.
  stopper_ = std::thread([this] {
    const bool held = hold_->WaitForWaiters(1, kHoldMs);
    // The look-ups' connection belongs to this thread: closed before it ends.
    db::CloseAllSessions();
    if (held) stopped_ = cluster_.StopImmediate();
  });
  return true;
}

bool ServerKillRig::Restart() {
  // Joined before stopped_ is read, as the thread writes it.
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

QString StoredText(const QString& sql, const QVariantList& params) {
  EXPECT_TRUE(MainModule::OpenConnection());
  const QString text = MainModule::gConnection->Scalar(sql, params).toString();
  MainModule::CloseConnection();
  return text;
}

QString LinesAndTotal(qint64 code, bool internal) {
  const QString suffix = internal ? QStringLiteral("Internal") : QString();
  // For 3 lines adding up to 300, a Discount of 20 and a Sarbar of 5, a DocSum of 285 gives 285 -
  // 300 + 20 - 5 = 0 and the text 3/1; a difference of 0.01 or more gives 3/0.
  return StoredText(QStringLiteral("SELECT (SELECT COUNT(*) FROM Whs_QTYDocD%1 WHERE Code = h.Code) || '/' || CASE WHEN "
                                   "ABS(h.DocSum - (SELECT COALESCE(SUM(Price), 0) FROM Whs_QTYDocD%1 WHERE Code = h.Code) "
                                   "+ COALESCE(h.Discount, 0) - COALESCE(h.Sarbar, 0)) < 0.01 THEN 1 ELSE 0 END "
                                   "FROM Whs_QTYDocH%1 h WHERE h.Code = ?")
                        .arg(suffix),
                    {code});
}

QString NoteVoucherAndTotal(qint64 code) {
  // A document without voucher rows ends in 0: SUM over no rows is null, and the CASE falls to
  // ELSE.
  return StoredText(QStringLiteral("SELECT COALESCE(h.Note, '') || '/' || (SELECT COUNT(*) FROM tblDocumentD WHERE "
                                   "DocumentHID = h.DocumentHID) || '/' || CASE WHEN ABS(h.DocSum - (SELECT "
                                   "COALESCE(SUM(Price), 0) FROM Whs_QTYDocD WHERE Code = h.Code)) < 0.01 AND "
                                   "ABS(h.DocSum - (SELECT SUM(Debt) FROM tblDocumentD WHERE DocumentHID = h.DocumentHID)) "
                                   "< 0.01 AND ABS(h.DocSum - (SELECT SUM(Credit) FROM tblDocumentD WHERE DocumentHID = "
                                   "h.DocumentHID)) < 0.01 THEN 1 ELSE 0 END FROM Whs_QTYDocH h WHERE h.Code = ?"),
                    {code});
}

}  // namespace testsupport
