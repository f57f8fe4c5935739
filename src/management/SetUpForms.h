#pragma once

// The settings dialog's conversions between a key's saved text and its control:
// the entries of the port lists, which option of a group a saved value chooses, and
// the text a control writes in its key's form.

#include <QString>
#include <QStringList>
#include <QVariant>

#include "core/SettingsKeys.h"

class QRadioButton;
class QWidget;

namespace SetUpForms {

// The entries of a port list: "Com1".."Com8", "Com1".."Com12" (GSM modem, Pasargad),
// or "USB" then "Com1".."Com10" (the RFID card reader).
QStringList PortItems(const QString& control);
// A number as plain decimal text, without thousands separators or exponent.
QString PlainNumber(double value);
// "100 Percent" in any letter case, blanks between the words ignored.
bool IsNoLimitText(const QString& trimmed);
// The option of a Choice row that the getter's value chooses; -1 for none. A flag
// chooses the first option when on and the second when off; a text or number the
// option of that text (letter case ignored), else the last option (Choice) or none
// (ChoiceOrNone).
int ChoiceIndex(const mduPublicMethod::SettingKey& row, const QVariant& value);
// Clears an option button even inside an exclusive group.
void ClearOption(QRadioButton* option);

enum class Outcome { Write, Skip, Refuse };
struct Written {
  Outcome outcome = Outcome::Skip;
  QString text;                // Write: the text for the key
  QWidget* control = nullptr;  // Refuse: the box to correct
};
// The text the row's control writes, found among dialog's children by name.
Written TextFor(const mduPublicMethod::SettingKey& row, const QWidget& dialog);

}  // namespace SetUpForms
