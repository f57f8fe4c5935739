// The transfer file of the centre's sends: its bytes (against a fixed file the
// branch's import also reads), its safety against texts and failed writes, and the
// window that picks the documents and marks them sent.

#include <QDir>
#include <QFile>
#include <QProgressBar>
#include <QPushButton>
#include <QComboBox>
#include <QTest>
#include <gtest/gtest.h>

#include "branchsend/TransferFile.h"
#include "branchsend/frmTransFactor.h"
#include "core/MainModule.h"
#include "core/SharedState.h"
#include "platform/CodePage.h"
#include "platform/ErrObject.h"
#include "platform/Grid.h"
#include "platform/Settings.h"
#include "support/TestSupport.h"

using namespace MainModule;

namespace {

// The exact texts Grid1 shows in column 2 for a sent and an unsent document; the window test
// compares them letter by letter.
const QString kSent = QStringLiteral("ارسال شده");
const QString kNotSent = QStringLiteral("ارسال نشده");

// Fixture that seeds the same three documents before each test and keeps the transfer file under
// the test's own folder, so a test may change rows or files without affecting the next one.
class Transfer : public testsupport::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    platform::ClearSettingsCache();
    base = folder->FilePath(QStringLiteral("Documents"));
    // TransferFilePath builds its result from this setting, so it must be saved before a test asks
    // for the path.
    platform::SaveSetting(platform::kAppName, QStringLiteral("TransferFile"), QStringLiteral("BaseFolder"), base);
    ASSERT_TRUE(OpenConnection());
    // The golden documents: two sends to branch 2 (the first with three lines and a
    // comma in its note, the second sent before, with a line break in its note) and
    // one send to branch 3. Fixed keys, numbers, dates and times.
    Exec(QStringLiteral("INSERT INTO tblCenterBranches (ID, Name, TypeNo) VALUES (1, 'مركز', 1), "
                        "(2, 'شعبه يك', 2), (3, 'شعبه دو', 2)"));
    // Atf doubles as the sent flag: NULL is unsent, '1' is sent, so only document 2 starts as
    // sent. Its sum follows from its line and charges: 3000 - 100 discount + 50 Sarbar = 2950. The
    // note with the line break is bound as a parameter because a plain SQL literal has no \r\n
    // escape.
    Exec(QStringLiteral(
        "INSERT INTO Whs_QTYDocHInternal (Code, DocNo, TransType, CompanyID, DocDate, UserID, DocSum, Discount, "
        "DocTime, Sarbar, ReceivedPrice, StationID, Note, SalesType, Atf) VALUES "
        "(1, '1', 2, 2, '1403/05/10', 1, 5500, 0, '10:15:00', 0, 5500, 1, 'ارسال فوري, شعبه مركزي', 1, NULL), "
        "(2, '2', 2, 2, '1403/05/11', 2, 2950, 100, '11:30:05', 50, 2950, 1, ?, 2, '1'), "
        "(3, '3', 2, 3, '1403/05/11', 1, 8000, 0, '12:00:00', 0, 8000, 2, NULL, 1, NULL)"),
         {QStringLiteral("دو\r\nخط")});
    // Price is Qty times Fee, for example 1.5 * 2000 = 3000. The documents have 3, 1 and 1 lines,
    // the 5 that the golden test expects.
    Exec(QStringLiteral("INSERT INTO Whs_QTYDocDInternal (Code, EAN_Code, Qty, Fee, Price) VALUES "
                        "(1, '100', 2, 1000, 2000), (1, '200', 1.5, 2000, 3000), (1, '300', 1, 500, 500), "
                        "(2, '100', 3, 1000, 3000), (3, '200', 4, 2000, 8000)"));
    CloseConnection();
  }

  // Runs on the shared connection, so OpenConnection must have succeeded first.
  void Exec(const QString& sql, const QVariantList& params = {}) { gConnection->Execute(sql, params); }

  // One entry per document in Code order, with '-' standing for NULL so that an unsent document
  // can be compared as text.
  QStringList SentFlags() {
    return Rows(QStringLiteral("SELECT COALESCE(Atf, '-') AS Atf FROM Whs_QTYDocHInternal ORDER BY Code"));
  }

  // A file that cannot be opened gives the same empty result as an empty file, so callers that
  // compare contents must rule that out themselves.
  static QByteArray Read(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
  }

  QString base;
};

TEST_F(Transfer, GoldenFileByteForByte) {
  ASSERT_TRUE(OpenConnection());
  const QString path = branchsend::TransferFilePath();
  const branchsend::TransferResult result =
      branchsend::WriteTransferFile(*gConnection, {1, 2, 3}, path, platform::TransferCodePage());
  CloseConnection();
  EXPECT_EQ(result.lines, 5);
  EXPECT_EQ(path, QDir(base).filePath(QStringLiteral("Pelunor/RptFactors.txt")));

  const QByteArray golden = Read(QStringLiteral(DOVRIN_TEST_DATA_DIR "/RptFactors_golden.txt"));
  // Without this check, a missing golden file and a missing output would both read as empty and
  // compare equal.
  ASSERT_FALSE(golden.isEmpty());
  const QByteArray written = Read(path);
  EXPECT_EQ(written, golden) << platform::FromCodePage(written, QStringLiteral("CP1256")).toStdString();
  // Every line has 21 fields and the documents are marked sent.
  for (const QByteArray& line : written.split('\n'))
    if (!line.isEmpty()) {
      // 21 fields need 20 commas; the comma in document 1's note would make 21 if it were written
      // as it stands. The piece after the last line break is empty and is skipped.
      EXPECT_EQ(line.count(','), 20) << line.toStdString();
    }
  EXPECT_EQ(SentFlags(), (QStringList{"1", "1", "1"}));
}

TEST_F(Transfer, TextFieldsNeverShiftOrSplitALine) {
  ASSERT_TRUE(OpenConnection());
  // The note holds a comma, a lone \n and a lone \r: the comma must become a semicolon and each
  // break a space, giving "a;b c d".
  Exec(QStringLiteral("UPDATE Whs_QTYDocHInternal SET Note = ?, DocNo = ? WHERE Code = 3"),
       {QStringLiteral("a,b\nc\rd"), QStringLiteral("3")});
  Exec(QStringLiteral("UPDATE Whs_QTYDocDInternal SET EAN_Code = 'X,1', QtyR = 2 WHERE Code = 3"));
  const QStringList lines = branchsend::TransferLines(*gConnection, 3);
  CloseConnection();
  ASSERT_EQ(lines.size(), 1);
  const QStringList fields = lines[0].split(u',');
  ASSERT_EQ(fields.size(), 21);
  EXPECT_EQ(fields[7], QStringLiteral("a;b c d"));
  EXPECT_EQ(fields[15], QStringLiteral("X;1"));
  // QtyR comes after the article code, so finding it at index 17 shows that the comma in 'X,1'
  // moved nothing.
  EXPECT_EQ(fields[17], QStringLiteral("2"));
}

TEST_F(Transfer, AFailedWriteLeavesTheOldFileAndTheFlags) {
  ASSERT_TRUE(OpenConnection());
  // A folder where the file should be: the rename cannot replace it.
  const QString blocked = QDir(base).filePath(QStringLiteral("Blocked/RptFactors.txt"));
  ASSERT_TRUE(QDir().mkpath(blocked));
  // Documents 1 and 3 are both unsent, so a flag set before the write had succeeded would show up
  // in the last check.
  EXPECT_THROW(branchsend::WriteTransferFile(*gConnection, {1, 3}, blocked, QStringLiteral("CP1256")),
               platform::RuntimeError);
  // An unknown code page fails before anything is written.
  const QString path = branchsend::TransferFilePath();
  // The failed write above went to another folder, and QFile does not create parent folders.
  ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
  {
    // The inner block closes the file, so its bytes are on disk and no open handle is in the way
    // of the next call.
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old\r\n");
  }
  EXPECT_THROW(branchsend::WriteTransferFile(*gConnection, {1}, path, QStringLiteral("NO-SUCH-PAGE")),
               platform::RuntimeError);
  CloseConnection();
  EXPECT_EQ(Read(path), QByteArray("old\r\n"));
  EXPECT_EQ(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files), QStringList{"RptFactors.txt"})
      << "a temporary file was left behind";
  EXPECT_EQ(SentFlags(), (QStringList{"-", "1", "-"}));
}

TEST_F(Transfer, WindowSendsTheTickedDocumentsOfTheBranch) {
  frmTransFactor window;
  window.frmTransFactorSetup();
  window.show();
  // Only the two TypeNo 2 rows are offered; the centre itself, TypeNo 1, is left out.
  ASSERT_EQ(window.cboCustomer->count(), 2);
  EXPECT_EQ(window.cboCustomer->currentText(), QStringLiteral("شعبه يك"));
  platform::Grid* grid = window.Grid1;
  // Row 0 is the header, so the two documents of branch 2 are rows 1 and 2.
  ASSERT_EQ(grid->Rows(), 3);
  EXPECT_EQ(grid->TextMatrix(1, 0), QStringLiteral("1"));
  EXPECT_EQ(grid->TextMatrix(1, 2), kNotSent);
  EXPECT_EQ(grid->TextMatrix(2, 2), kSent);
  EXPECT_EQ(grid->TextMatrix(1, 3), QStringLiteral("1"));
  EXPECT_EQ(grid->TextMatrix(1, 4), QStringLiteral("1403/05/10"));
  EXPECT_EQ(grid->TextMatrix(1, 5), QStringLiteral("شعبه يك"));

  // Nothing ticked.
  QTest::mouseClick(window.cmdSave, Qt::LeftButton);
  ASSERT_EQ(boxes->Count(), 1);
  EXPECT_EQ(boxes->Prompts()[0], QStringLiteral("هيچ موردي براي ارسال انتخاب نشده است"));
  EXPECT_FALSE(QFile::exists(branchsend::TransferFilePath()));

  // The double click shows a document's lines.
  grid->SetRow(1);
  emit grid->cellDoubleClicked(1, 3);
  EXPECT_EQ(window.Grid2->Rows(), 4);
  EXPECT_EQ(window.Grid2->TextMatrix(2, 1), QStringLiteral("200"));

  // Ticking the sent one asks first; No writes nothing.
  window.ToggleRow(1);
  window.ToggleRow(2);
  boxes->Clear();
  // The click runs the whole save before it returns, so the answer must be queued beforehand.
  boxes->Answer(MessageBox::vbNo);
  QTest::mouseClick(window.cmdSave, Qt::LeftButton);
  ASSERT_EQ(boxes->Count(), 1);
  EXPECT_EQ(boxes->Prompts()[0], QStringLiteral("1مورد از موارد انتخاب شده قبلا ارسال شده است , آيا دوباره ارسال شود؟"));
  EXPECT_FALSE(QFile::exists(branchsend::TransferFilePath()));

  // Only the first: written, marked, the grid reloaded without ticks.
  window.ToggleRow(2);
  boxes->Clear();
  QTest::mouseClick(window.cmdSave, Qt::LeftButton);
  ASSERT_EQ(boxes->Count(), 1);
  EXPECT_EQ(boxes->Prompts()[0], QStringLiteral("عمليات با موفقيت انجام شد"));
  const QByteArray file = Read(branchsend::TransferFilePath());
  EXPECT_EQ(file.count("\r\n"), 3);
  // The seventh field is empty because it carries Atf as it was before this send marked the
  // document.
  EXPECT_TRUE(file.startsWith("1,1,2,2,1403/05/10,1,,"));
  // The bar ends at the number of lines written, 3, not at the single document.
  EXPECT_EQ(window.ProgressBar1->value(), 3);
  EXPECT_EQ(SentFlags(), (QStringList{"1", "1", "-"}));
  EXPECT_EQ(grid->TextMatrix(1, 2), kSent);
  // The next step depends on this: with a tick left over, ToggleRow(2) would clear it instead of
  // setting it.
  EXPECT_EQ(window.AnySelected(), 0);

  // A second send replaces the file: now the second document alone, sent again with Yes.
  window.ToggleRow(2);
  boxes->Clear();
  boxes->Answer(MessageBox::vbYes);
  QTest::mouseClick(window.cmdSave, Qt::LeftButton);
  const QString second = platform::FromCodePage(Read(branchsend::TransferFilePath()), QStringLiteral("CP1256"));
  // Comparing the whole content proves that the three earlier lines are gone. The \r\n in the note
  // became one space, Atf is now 1, and the unset QtyR leaves an empty field between quantity 3
  // and fee 1000.
  EXPECT_EQ(second, QStringLiteral("2,2,2,2,1403/05/11,2,1,دو خط,2950,100,11:30:05,1,2,50,2950,100,3,,1000,3000,4\r\n"));
}

TEST_F(Transfer, WindowWithoutBranchesSaysSo) {
  ASSERT_TRUE(OpenConnection());
  // The branches must go before the setup call, which fills the list. The centre's row stays, yet
  // the list is empty and the grid has only its header.
  Exec(QStringLiteral("DELETE FROM tblCenterBranches WHERE TypeNo = 2"));
  CloseConnection();
  frmTransFactor window;
  window.frmTransFactorSetup();
  ASSERT_EQ(boxes->Count(), 1);
  EXPECT_EQ(boxes->Prompts()[0], QStringLiteral(" هيچ مشتري يا شعبه اي در سيستم تعريف نشده است"));
  EXPECT_EQ(window.cboCustomer->count(), 0);
  EXPECT_EQ(window.Grid1->Rows(), 1);
}

}  // namespace
