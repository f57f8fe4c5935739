// Deleting a party from the customer window and from the supplier window: the guard
// before the question, the question, the guard again when the party came into use
// after it, and each window's boxes; a deletion whose COMMIT fails keeps the form.

#include <QLineEdit>
#include <gtest/gtest.h>

#include "core/ConnectionScope.h"
#include "core/MainModule.h"
#include "core/SharedState.h"
#include "parties/PartyRecords.h"
#include "parties/RegisterWindows.h"
#include "parties/WindowDriver.h"
#include "parties/frmSources.h"
#include "platform/Grid.h"
#include "support/TestSupport.h"

using namespace MainModule;
using namespace partytest;

namespace {

// Takes a party through deletion in each of the two windows and compares the boxes shown, the row
// left in Types and the connection level afterwards. A table holds what differs between the
// windows, so one loop of cases serves both, while the fixture adds parties, puts them in use and
// opens each window in its own way. A responder put in front of the recorder can bring the party
// into use while the question is still unanswered, which is how the second guard is reached. The
// last test makes COMMIT itself fail through a deferred trigger, so it runs on PostgreSQL only.
const QString kQuestion = QStringLiteral("آيا براي حذف اطمينان داريد؟");
const QString kCannotDelete =
    QStringLiteral("شما قادر به حذف نمي باشيد") + QLatin1Char('\n') + QStringLiteral("ابتدا کليه وابستگي ها را حذف نمائيد");
const QString kDeleted = QStringLiteral("عمليات حذف با موفقيت انجام شد");
constexpr int kRtl = MessageBox::vbMsgBoxRight | MessageBox::vbMsgBoxRtlReading;

// How one window deletes: its class, its list and the list's Counter column, its button,
// the refusal box's style and title, and the boxes after a deletion.
struct Window {
  const char* name;
  qint16 typeNo;
  const char* list;
  // Pick compares the text of this column with the party's Counter, so it must follow any change
  // in the grid's layout.
  int counterCol;
  const char* button;
  int refusedStyle;
  QString refusedTitle;
  QStringList afterDeletion;
};

// The customer window shows nothing after a deletion, hence its empty list; the supplier window
// adds one box. The second test takes kWindows[0] as the customer window, so the order matters.
const Window kWindows[] = {
    {"frmCustomers", parties::kCustomer, "Grid1", 8, "cmdDel", MessageBox::vbCritical | kRtl, QStringLiteral("اخطار!"), {}},
    {"frmSources", parties::kSupplier, "Grid2", 8, "btnDelete", MessageBox::vbInformation | kRtl, QString(), {kDeleted}},
};

class PartyDeletion : public testsupport::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    parties::RegisterWindows();
    gListLimit = QStringLiteral(" 100 ");
  }
  void TearDown() override {
    for (const Window& w : kWindows) delete WindowRegistry::Existing(QString::fromLatin1(w.name));
    DatabaseTest::TearDown();
  }

  void Exec(const QString& sql, const QVariantList& params = {}) {
    // The scope covers this one statement, so the test holds no connection level of its own when
    // ConnectionLevels() is expected to be 0.
    ConnectionScope scope;
    gConnection->Execute(sql, params);
  }
  int Count(const QString& sql, const QVariantList& params = {}) { return Scalar(sql, params).toInt(); }

  qint32 AddParty(qint16 typeNo, const QString& name) {
    ConnectionScope scope;
    parties::NewParty party;
    party.TypeNo = typeNo;
    party.Name = name;
    party.Family = QStringLiteral("Family");
    return parties::InsertParty(*gConnection, party).Counter;
  }
  // An invoice header whose CompanyID is the party's Counter is what makes it count as in use.
  // Code is MAX + 1, with COALESCE giving 0 for an empty table, so the first header gets 1 and the
  // next 2.
  void UseParty(qint32 counter) {
    Exec(QStringLiteral("INSERT INTO Whs_QTYDocH (Code, DocNo, TransType, CompanyID, DocSum) "
                        "VALUES ((SELECT COALESCE(MAX(Code), 0) + 1 FROM Whs_QTYDocH), '1', 2, ?, 100)"),
         {counter});
  }

  // Shows the window listing its parties and runs the script in it.
  void InWindow(const Window& w, const std::function<void(QWidget*)>& script) {
    const QString name = QString::fromLatin1(w.name);
    if (w.typeNo == parties::kCustomer) {
      // The customer window runs modally, so the script has to run from inside RunModal; its kind
      // goes in as the TypeNo property.
      QWidget caller;
      caller.setObjectName(QStringLiteral("frmMain"));
      RunModal(name, [&] { Openers::ShowModal(name, &caller, {{QStringLiteral("TypeNo"), w.typeNo}}); }, script);
      return;
    }
    // The supplier window is shown without a modal loop. Its kind is set before the setup, and the
    // script waits until the window is exposed.
    auto* window = qobject_cast<frmSources*>(WindowRegistry::Instance(name));
    ASSERT_NE(window, nullptr);
    window->SetTypeNo(w.typeNo);
    window->frmSourceSetup();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    script(window);
  }

  // Picks the party in the list as the user does (a double click loads it).
  static void Pick(QWidget* window, const Window& w, qint32 counter) {
    auto* grid = Child<platform::Grid>(window, w.list);
    // Starting at FixedRows passes over the heading rows.
    for (int row = grid->FixedRows(); row < grid->Rows(); ++row)
      if (grid->TextMatrix(row, w.counterCol).toInt() == counter) {
        DoubleClickRow(grid, row);
        return;
      }
    ADD_FAILURE() << "party " << counter << " not listed";
  }
};

TEST_F(PartyDeletion, BothWindowsAskCheckTwiceAndTellInTheirOwnBoxes) {
  // Before means an invoice exists when the button is clicked, so no question may appear.
  // AfterQuestion writes the invoice while the question is open.
  enum class Use { None, Before, AfterQuestion };
  const struct {
    const char* what;
    Use use;
    int answer;
    bool gone;
  } cases[] = {
      {"in use: refused before the question", Use::Before, 0, false},
      {"the question cancelled", Use::None, MessageBox::vbCancel, false},
      {"in use after the question: refused under the locks", Use::AfterQuestion, MessageBox::vbOK, false},
      {"deleted", Use::None, MessageBox::vbOK, true},
  };
  for (const Window& w : kWindows) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(w.name) + ": " + c.what);
      const qint32 counter = AddParty(w.typeNo, QString::fromLatin1(c.what).left(20));
      if (c.use == Use::Before) UseParty(counter);
      QList<MessageBox::BoxRecord> shown;
      // Declared ahead of its assignment because the lambda passes other boxes on to it:
      // SetResponder returns the responder it replaces. The lambda holds references to locals of
      // this round, so the old responder is put back before the round ends.
      MessageBox::Responder recorder;
      recorder = MessageBox::SetResponder([&](const MessageBox::BoxRecord& record) {
        shown.append(record);
        // The invoice is written before the answer is returned, so the party is already in use
        // when the window goes on after OK.
        if (record.prompt == kQuestion && c.use == Use::AfterQuestion) UseParty(counter);
        if (record.prompt == kQuestion) return MessageBox::BoxAnswer{c.answer, {}};
        return recorder(record);
      });
      InWindow(w, [&](QWidget* window) {
        Pick(window, w, counter);
        // Drops boxes from opening and loading; only those caused by the button are compared.
        shown.clear();
        Click(window, w.button);
      });
      MessageBox::SetResponder(recorder);

      QStringList prompts;
      for (const MessageBox::BoxRecord& box : shown) prompts << box.prompt;
      // In use after the question gives the question and then the refusal. Cancel gives the
      // question alone, and a deletion adds the window's own list, which is empty for customers.
      QStringList expected;
      if (c.use != Use::Before) expected << kQuestion;
      if (c.use != Use::None) expected << kCannotDelete;
      if (c.gone) expected += w.afterDeletion;
      EXPECT_EQ(prompts, expected);
      for (const MessageBox::BoxRecord& box : shown) {
        if (box.prompt != kCannotDelete) continue;
        EXPECT_EQ(box.style, w.refusedStyle);
        EXPECT_EQ(box.title, w.refusedTitle);
      }
      EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Types WHERE Counter = ?"), {counter}), c.gone ? 0 : 1);
      EXPECT_EQ(ConnectionLevels(), 0);
    }
  }
}

// The COMMIT of the customer's deletion fails: the error is reported and the window
// keeps the customer it shows, as nothing was deleted.
TEST_F(PartyDeletion, ACustomerWhoseDeletionDidNotCommitStaysShown) {
  {
    ConnectionScope scope;
    // The skip leaves the whole test. On PostgreSQL the block ends here and closes the scope
    // before the window opens.
    if (gConnection->GetBackend() != db::Backend::PostgreSQL) GTEST_SKIP() << "a deferred trigger refuses the COMMIT";
  }
  const qint32 counter = AddParty(parties::kCustomer, QStringLiteral("Kept"));
  Exec(QStringLiteral("CREATE FUNCTION refuse_party_deletion() RETURNS trigger AS $$ BEGIN "
                      "RAISE EXCEPTION 'refused at COMMIT'; END $$ LANGUAGE plpgsql"));
  // Being deferred, the trigger fires at COMMIT: the DELETE itself succeeds, and the failure comes
  // only after the deletion seemed done.
  Exec(QStringLiteral("CREATE CONSTRAINT TRIGGER refuse_party_deletion AFTER DELETE ON Types DEFERRABLE INITIALLY DEFERRED "
                      "FOR EACH ROW EXECUTE FUNCTION refuse_party_deletion()"));
  InWindow(kWindows[0], [&](QWidget* window) {
    Pick(window, kWindows[0], counter);
    ASSERT_EQ(Child<QLineEdit>(window, "txtName")->text(), QStringLiteral("Kept"));
    boxes->Clear();
    boxes->Answer(MessageBox::vbOK);
    Click(window, "cmdDel");
    EXPECT_EQ(boxes->Prompts().value(0), kQuestion);
    EXPECT_EQ(boxes->Count(), 2) << "the question, then the error";
    EXPECT_TRUE(folder->ErrorLog().contains(QStringLiteral("cmdDel_Click")));
    EXPECT_EQ(Child<QLineEdit>(window, "txtName")->text(), QStringLiteral("Kept")) << "the form kept";
  });
  // The failed COMMIT undid the DELETE, so the row is still there.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Types WHERE Counter = ?"), {counter}), 1);
  EXPECT_EQ(ConnectionLevels(), 0);
}

}  // namespace
