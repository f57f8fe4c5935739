#pragma once

// The messages and box masks of the order window and the catalogue.

#include <QString>

#include "core/MessageBox.h"
#include "platform/MaskedBox.h"

namespace OrderTexts {

inline constexpr int kRtl = MessageBox::vbMsgBoxRight | MessageBox::vbMsgBoxRtlReading;
inline constexpr int kInfoBox = MessageBox::vbInformation | kRtl;

inline const QString kDateMask = QStringLiteral("9999/99/99;_");
inline const QString kTimeMask = QStringLiteral("99:99;_");
inline const QString kEmptyDate = QStringLiteral("____/__/__");
inline const QString kEmptyTime = QStringLiteral("__:__");

inline const QString kWarning = QStringLiteral("اخطار!");
inline const QString kEmpty =
    QStringLiteral("مقدار اين فيلد نمي تواند خالي باشد") + QLatin1Char('\n') + QStringLiteral("لطفآ مقدار را مشخص نمائيد");
inline const QString kNotValid =
    QStringLiteral("مقدار اين فيلد به درستي وارد نشده است") + QLatin1Char('\n') + QStringLiteral("مقدار را مجددا وارد نمائيد");
// A box's test message followed, on a line of its own, by the box's caption.
inline QString Naming(const QString& message, const QWidget* box) {
  const QString caption = platform::FieldCaption(box);
  return caption.isEmpty() ? message : message + QLatin1Char('\n') + caption;
}
inline const QString kUpdateQuestion = QStringLiteral("آيا اطلاعات موجود ويرايش شوند ؟");
inline const QString kNoPicture = QStringLiteral("تصوير به درستي انتخاب نشده است تصوير را مجدد انتخاب کنيد");
inline const QString kSaved = QStringLiteral("ثبت صورت پذيرفت");
inline const QString kNoPrinter =
    QStringLiteral("چاپگري براي چاپ سفارش پيدا نشد") + QLatin1Char('\n') + QStringLiteral("لطفا چاپگر پيش فرض را مشخص نماييد");
inline const QString kPrintFailed = QStringLiteral("چاپ سفارش با شکست مواجه شد") + QLatin1Char('\n') +
                                    QStringLiteral("از آماده بودن چاپگر اطمينان حاصل کنيد!");
// A row to update that another station deleted meanwhile.
inline const QString kRowGone = QStringLiteral("Either BOF or EOF is True, or the current record has been deleted.");

}  // namespace OrderTexts
