// The grouping code of the goods window: picking level values, composing the code,
// cutting a typed code into its levels, and loading a good's saved levels.

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/ConnectionScope.h"
#include "core/MainModule.h"
#include "core/MessageBox.h"
#include "core/SharedState.h"
#include "core/mduCodePara.h"
#include "goods/frmGood.h"

using namespace MainModule;
using MessageBox::MsgBox;

namespace {

// Combined with an icon constant in the message boxes below, so that the Persian text is
// right-aligned and read from right to left.
constexpr int kRightToLeft = MessageBox::vbMsgBoxRight | MessageBox::vbMsgBoxRtlReading;

// The picker opens 800 twips right of and 900 twips below its level button's corner.
constexpr int kPickerOffsetX = 800 / 15;
// At 15 twips to the pixel, integer division makes the offsets 53 pixels across and 60 down.
constexpr int kPickerOffsetY = 900 / 15;

}  // namespace

// A level can be picked only after the one above it, whose value becomes the parent of the choices
// offered. The button for level 3, for example, calls CommandsRoutine(53, LevelValueID[2]).
void frmGood::LevelButton_Click(int level) {
  const QString routine = QStringLiteral("cmd") + QString::number(level) + QStringLiteral("_Click");
  try {
    if (level == 1) {
      QPalette palette = txtComplexeCode->palette();
      palette.setColor(QPalette::Base, QApplication::palette().color(QPalette::ToolTipBase));
      txtComplexeCode->setPalette(palette);
      // Level 1 has nothing above it, so the parent is 0.
      CommandsRoutine(51, 0);
      return;
    }
    if (LevelBox(level - 1)->text().trimmed().isEmpty()) {
      MsgBox(QStringLiteral("ابتدا سطوح بالايي را انتخاب نماييد!"), MessageBox::vbCritical | kRightToLeft);
      return;
    }
    CommandsRoutine(50 + level, LevelValueID[static_cast<size_t>(level - 1)]);
  } catch (const platform::RuntimeError& e) {
    MessageBox::ReportFormError(e.Err(), this, routine);
  }
}

// Opens the picker for button 50 + level and takes over the choice, which arrives in ListId,
// ListCode and ListCodeDesc while the modal window is open.
void frmGood::CommandsRoutine(int buttonNumber, double parent) {
  const int level = buttonNumber - 50;
  // Also guards the arrays below, which are indexed by the level itself, from 1 to kLevels.
  if (level < 1 || level > kLevels) return;
  const QPushButton* button = cmdLevel[static_cast<size_t>(level)];
  const QPoint corner = button->mapToGlobal(QPoint(0, 0)) + QPoint(kPickerOffsetX, kPickerOffsetY);
  Openers::ShowModal(QStringLiteral("frmParametersList"), this,
                     {{QStringLiteral("btnNumber"), buttonNumber},
                      {QStringLiteral("WithOutLink"), level == 1},
                      {QStringLiteral("Parent"), parent},
                      {QStringLiteral("Caption"), lblLevel[static_cast<size_t>(level)]->text()},
                      {QStringLiteral("Position"), corner}});
  // A ListId of 0 means that nothing was chosen, and every level keeps its value.
  if (ListId != 0) {
    // Deeper values were picked under the former parent and no longer fit: a new choice at level 2
    // empties level 3 and all below it.
    for (int deeper = level + 1; deeper <= kLevels; ++deeper) {
      LevelValueID[static_cast<size_t>(deeper)] = 0;
      LevelBox(deeper)->clear();
      LevelValueCode[static_cast<size_t>(deeper)].clear();
    }
    LevelValueID[static_cast<size_t>(level)] = ListId;
    // The "0" stands in for blanks because an empty box makes LevelButton_Click refuse the next
    // level, and an empty code makes MakeGood stop there.
    LevelBox(level)->setText(ListCodeDesc.isEmpty() ? QStringLiteral("0") : ListCodeDesc);
    LevelValueCode[static_cast<size_t>(level)] = ListCode.isEmpty() ? QStringLiteral("0") : ListCode;
    // Composed only after the deeper codes are cleared, or the code would still contain them.
    txtComplexeCode->setText(MakeGood());
  }
  // Runs after a cancelled picker too, so an old choice is not taken for the answer of the next
  // one.
  ClearListChoice();
}

QString frmGood::MakeGood() {
  try {
    QString code;
    for (int level = 1; level <= kLevels; ++level) {
      const QString& part = LevelValueCode[static_cast<size_t>(level)];
      // The code is an unbroken run from level 1: with levels 1, 2 and 4 filled, only 1 and 2
      // enter it.
      if (part.isEmpty()) break;
      // The kinds are numbered 500 + level, so level 2 takes its width from kind 502. Padding to
      // that width keeps the pieces separable when the code is later cut by digit counts.
      code += mduCodePara::PadLevelCode(part, GetLen(500 + level));
    }
    return code;
  } catch (const platform::RuntimeError& e) {
    MessageBox::ReportFormError(e.Err(), this, QStringLiteral("MakeGood"));
    // After a failure the result is empty, and CommandsRoutine then empties the code box.
    return {};
  }
}

// Reports its own errors and answers 0, so the catch in MakeGood does not see a failed width
// lookup.
int frmGood::GetLen(int typeNo) {
  try {
    return mduCodePara::DigitQty(static_cast<qint16>(typeNo));
  } catch (const platform::RuntimeError& e) {
    MessageBox::ReportFormError(e.Err(), this, QStringLiteral("GetLen"));
    return 0;
  }
}

void frmGood::cmdRelatedPara_Click() {
  try {
    // The related parameters are opened by barcode, so the good has to be stored first.
    if (BarcodeExists()) {
      const QString barcode = txtBarcode->text().trimmed();
      Openers::ShowModal(QStringLiteral("frmRelatedPara"), this, {{QStringLiteral("Barcode"), barcode}});
      return;
    }
    MsgBox(QStringLiteral(" !ابتدا كالا را ثبت نماييد "), MessageBox::vbInformation | kRightToLeft,
           QStringLiteral("اخطار!"));
  } catch (const platform::RuntimeError& e) {
    MessageBox::ReportFormError(e.Err(), this, QStringLiteral("cmdRelatedPara_Click"));
  }
}

// Counter of the value of that kind whose code is the piece; 0 for an empty piece or none.
double frmGood::GetID(const QString& code, int typeNo) {
  const QString piece = code.trimmed();
  if (piece.isEmpty()) return 0;
  // Needs gConnection open, which GetLevelID provides through WithConnection. If several values
  // share a code the lowest Counter wins.
  gSQL = QStringLiteral("SELECT Counter FROM Types WHERE TypeNo = ? AND Code = ? ORDER BY Counter LIMIT 1");
  const db::RecordsetPtr rs = gConnection->Execute(gSQL, {typeNo, piece});
  return rs->Eof() ? 0 : rs->Fields(0).Double();
}

// Trimmed name of the value of that kind whose code is the piece; "" for an empty piece or none.
QString frmGood::GetParaTxt(const QString& code, int typeNo) {
  const QString piece = code.trimmed();
  if (piece.isEmpty()) return {};
  // The same condition and order as in GetID, so the name shown and the Counter saved come from
  // the same row.
  gSQL = QStringLiteral("SELECT Name FROM Types WHERE TypeNo = ? AND Code = ? ORDER BY Counter LIMIT 1");
  const db::RecordsetPtr rs = gConnection->Execute(gSQL, {typeNo, piece});
  return rs->Eof() ? QString() : rs->Fields(0).Text().trimmed();
}

// The value of every level that the code box designates, for the save.
void frmGood::GetLevelID() {
  // Zeroed first, so that without a connection the save finds no value rather than those of an
  // earlier code.
  DecodedLevelID.fill(0);
  WithConnection(this, QStringLiteral("GetLevelID"), [&] {
    const QString code = txtComplexeCode->text().trimmed();
    // Read once for all levels, then used to cut each piece from the code.
    const mduCodePara::Digits digits = mduCodePara::ReadCodeDigits();
    for (int level = 1; level <= kLevels; ++level)
      DecodedLevelID[static_cast<size_t>(level)] = GetID(mduCodePara::LevelPiece(code, level, digits), 500 + level);
  });
}

// The names of the values that the code box designates, level by level.
void frmGood::FilltxtOnly() {
  // Separates two ways of not finishing: an error, already reported by the handler, and a missing
  // connection, which raises none and has the boxes cleared below.
  bool failed = false;
  const bool ran = RunOnConnection(
      [&] {
        const QString code = txtComplexeCode->text().trimmed();
        const mduCodePara::Digits digits = mduCodePara::ReadCodeDigits();
        for (int level = 1; level <= kLevels; ++level)
          LevelBox(level)->setText(GetParaTxt(mduCodePara::LevelPiece(code, level, digits), 500 + level));
      },
      [&](const platform::RuntimeError& e) {
        failed = true;
        MessageBox::ReportFormError(e.Err(), this, QStringLiteral("FilltxtOnly"));
      });
  // Without a connection no level has a name.
  if (!ran && !failed)
    for (int level = 1; level <= kLevels; ++level) LevelBox(level)->clear();
}

// Reads the good and all its level values in one query, joining Types once per level under the
// aliases t1, t2 and so on.
void frmGood::FirstSetPara(const QString& barcode) {
  WithConnection(this, QStringLiteral("FirstSetPara"), [&] {
    QString select = QStringLiteral("SELECT g.ID");
    QString joins;
    for (int level = 1; level <= kLevels; ++level) {
      const QString n = QString::number(level);
      // arg() replaces every %1 at once; level 2 adds "t2.Name AS Name2, t2.Counter AS Counter2,
      // t2.Code AS Code2".
      select += QStringLiteral(", t%1.Name AS Name%1, t%1.Counter AS Counter%1, t%1.Code AS Code%1").arg(n);
      // A LEFT JOIN keeps the good in the result even when some of its levels have no value.
      joins += QStringLiteral(" LEFT JOIN Types t%1 ON t%1.Counter = g.LevelID%1").arg(n);
    }
    gSQL = select + QStringLiteral(" FROM Goods g") + joins + QStringLiteral(" WHERE g.EAN_Code = ? ORDER BY g.ID LIMIT 1");
    const db::RecordsetPtr rs = gConnection->Execute(gSQL, {barcode.trimmed()});
    for (int level = 1; level <= kLevels; ++level) {
      const QString n = QString::number(level);
      const size_t k = static_cast<size_t>(level);
      // No good has this barcode: each level is emptied, so nothing of the good shown before
      // remains.
      if (rs->Eof()) {
        LevelBox(level)->clear();
        LevelValueID[k] = 0;
        LevelValueCode[k].clear();
        continue;
      }
      // Name, Counter and code are set together, as after a pick, so the level buttons and
      // MakeGood can continue from the loaded good.
      LevelBox(level)->setText(rs->Text(QStringLiteral("Name") + n).trimmed());
      LevelValueID[k] = rs->Double(QStringLiteral("Counter") + n);
      LevelValueCode[k] = rs->Text(QStringLiteral("Code") + n).trimmed();
    }
  });
}

// Leaving the code box: a blank code clears every level; another code shows its names.
void frmGood::txtComplexeCode_LostFocus() {
  try {
    // Spaces alone count as blank, and clear() removes them from the box.
    if (txtComplexeCode->text().trimmed().isEmpty()) {
      txtComplexeCode->clear();
      ClearLevelState();
      return;
    }
    FilltxtOnly();
  } catch (const platform::RuntimeError& e) {
    MessageBox::ReportFormError(e.Err(), this, QStringLiteral("txtComplexCode_LostFocus"));
  }
}

// The chosen grouping becomes a new good: the code is its barcode, the level names its name.
void frmGood::btnMoveData_Click() {
  try {
    // The code is about to become a barcode, so one that already exists is refused before any
    // field changes.
    if (ISExistEan_Code(txtComplexeCode->text())) {
      MsgBox(QStringLiteral("کد وارده تکراري مي باشد!"), MessageBox::vbInformation | kRightToLeft);
      return;
    }
    QString name;
    for (int level = 1; level <= kLevels; ++level) {
      const QString part = LevelBox(level)->text().trimmed();
      // Empty levels leave no double space: "A", "" and "B" give "A B". The first part gets a
      // leading space, which the next trimmed() removes.
      if (!part.isEmpty()) name = name.trimmed() + QLatin1Char(' ') + part;
    }
    txtName->setText(name.trimmed());
    txtBarcode->setText(txtComplexeCode->text());
    txtCost->setFocus(Qt::OtherFocusReason);
  } catch (const platform::RuntimeError& e) {
    MessageBox::ReportFormError(e.Err(), this, QStringLiteral("btnMoveData_Click"));
  }
}
