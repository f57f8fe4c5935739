#pragma once

// Small pieces the customer and supplier windows build themselves from.

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QVariant>

#include "core/MessageBox.h"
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

}  // namespace parties::ui
