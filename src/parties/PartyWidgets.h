#pragma once

// Small pieces the customer and supplier windows build themselves from.

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QVariant>
#include <optional>

#include "core/MessageBox.h"
#include "parties/PartyRecords.h"
#include "platform/Controls.h"

namespace platform {
class Grid;
}

namespace parties::ui {

inline const QString kWarning = QStringLiteral("اخطار!");
inline const QString kAttention = QStringLiteral("توجه!");
inline const QString kDeleteQuestion = QStringLiteral("آيا براي حذف اطمينان داريد؟");
inline const QString kDone = QStringLiteral("عمليات با موفقيت انجام شد");
inline const QString kCannotDelete =
    QStringLiteral("شما قادر به حذف نمي باشيد") + QLatin1Char('\n') + QStringLiteral("ابتدا کليه وابستگي ها را حذف نمائيد");
inline const QString kEmptyDate = QStringLiteral("____/__/__");
inline const QString kDoubleClickNote = QStringLiteral("*براي ديدن اطلاعات بيشتر دوبار كليك كنيد*");

constexpr int kRtl = MessageBox::vbMsgBoxRight | MessageBox::vbMsgBoxRtlReading;
constexpr int kInfo = MessageBox::vbInformation | kRtl;

QLineEdit* NewBox(QWidget* parent, const char* name, const QString& toolTip = {});
using platform::NewButton;
// A label with its buddy at (row, col) and the field beside it, spanning span columns.
QLabel* AddField(QGridLayout* grid, int row, int col, const QString& caption, QWidget* field, int span = 1);
// A grid as the lists use it: whole-row selection, the user's sorting.
platform::Grid* NewList(QWidget* parent, const char* name);
// Column 0 of the data rows gets 1..n.
void NumberRows(platform::Grid& grid);
// The whole number in the cell (thousands separators removed), 0 outside the data rows.
qint32 CellCounter(const platform::Grid& grid, int row, int col);
// A date box with the mask "####/##/##": its text, "" while it shows no digit.
QString DateText(const QLineEdit* box);
void SetDateText(QLineEdit* box, const QString& text);
// A NULL integer parameter.
inline QVariant NullInt() { return QVariant(QMetaType::fromType<int>()); }

// What a window's deletion of a party reports under and how it refuses.
struct PartyDeletion {
  QString CheckRoutine;   // a failed guard is reported under it
  QString DeleteRoutine;  // a failed deletion is reported under it
  int RefusedStyle = kInfo;  // the box kCannotDelete
  QString RefusedTitle;
};

// The deletion of the party counter from a customer or supplier window, on the shared
// connection: the guard (CanYouDelete), refused with kCannotDelete; the question
// kDeleteQuestion; the deletion (DeleteParty, its guard checked again under the locks),
// refused with the same box. The connection is closed before each box. The deletion's
// status; none when nothing was deleted for a reason already shown (no connection, an
// error, the guard's refusal) or the question was not answered OK.
std::optional<DeleteStatus> DeletePartyAsked(QWidget* form, qint32 counter, const PartyDeletion& deletion);

}  // namespace parties::ui
