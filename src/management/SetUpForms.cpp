/*
 * Turns saved setting values into dialog choices and dialog controls back into saved text, driven
 * by a SettingKey row: its form picks the conversion, its control names the widget or widgets, and
 * its choices hold the option texts or a fallback value. ChoiceIndex goes from value to option,
 * TextFor from control to text. Both format numbers with PlainNumber, so a number reads the same
 * in either direction. Nothing is stored here: TextFor hands back a Written, whose outcome tells
 * the caller to save, to leave the key alone or to send the user back to a box.
 */
#include "management/SetUpForms.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

#include "core/Numeric.h"
#include "core/TextRoutines.h"

namespace SetUpForms {

using mduPublicMethod::SettingKey;
using mduPublicMethod::WrittenForm;

// The order of entries matters: the port forms in TextFor save the position plus one. In a list of
// Com entries alone Com1 is saved as 1, but behind a leading USB entry it would be saved as 2.
QStringList PortItems(const QString& control) {
  QStringList items;
  int last = 8;
  if (control == u"cmbGSMModemPort" || control == u"cmbPasargadPos") last = 12;
  if (control == u"cmbRFIDCard") {
    items << QStringLiteral("USB");
    last = 10;
  }
  for (int i = 1; i <= last; ++i) items << QStringLiteral("Com%1").arg(i);
  return items;
}

QString PlainNumber(double value) {
  // Six fixed decimals, then the padding is cut: 2.5 goes "2.500000" to "2.5", and 3 goes
  // "3.000000", "3." to "3". Digits past the sixth place are rounded away, so a tiny negative
  // value ends as "-0", which the last line turns into "0".
  QString text = QString::number(value, 'f', 6);
  if (text.contains(u'.')) {
    while (text.endsWith(u'0')) text.chop(1);
    if (text.endsWith(u'.')) text.chop(1);
  }
  return text == u"-0" ? QStringLiteral("0") : text;
}

bool IsNoLimitText(const QString& trimmed) {
  return trimmed.simplified().compare(QLatin1String("100 Percent"), Qt::CaseInsensitive) == 0;
}

int ChoiceIndex(const SettingKey& row, const QVariant& value) {
  const QStringList choices = QString(row.choices).split(u'|');
  // Flags are settled by position before any text is compared, so their option texts play no part.
  if (value.typeId() == QMetaType::Bool) return value.toBool() ? 0 : 1;
  // Numbers pass through PlainNumber so that a double 2.0 matches an option written "2".
  const QString text = value.typeId() == QMetaType::QString ? value.toString() : PlainNumber(value.toDouble());
  for (int i = 0; i < choices.size(); ++i)
    if (choices[i].compare(text, Qt::CaseInsensitive) == 0) return i;
  return row.form == WrittenForm::ChoiceOrNone ? -1 : static_cast<int>(choices.size()) - 1;
}


// Qt keeps the checked button of an exclusive group checked, so both kinds of exclusivity are
// lifted around the change. The group gets back the setting it had before.
void ClearOption(QRadioButton* option) {
  QButtonGroup* group = option->group();
  const bool exclusive = group && group->exclusive();
  if (group) group->setExclusive(false);
  option->setAutoExclusive(false);
  option->setChecked(false);
  option->setAutoExclusive(true);
  if (group) group->setExclusive(exclusive);
}

namespace {

Written Write(const QString& text) { return {Outcome::Write, text, nullptr}; }
Written Refuse(QWidget* control) { return {Outcome::Refuse, {}, control}; }

}  // namespace

// Expects the dialog to hold a child of the right class under each name in row.control; the
// pointers found are used without a null test.
Written TextFor(const SettingKey& row, const QWidget& dialog) {
  const QString control(row.control);
  const auto box = [&] { return dialog.findChild<QLineEdit*>(control); };
  switch (row.form) {
    case WrittenForm::NotShown:
      return {};
    case WrittenForm::Flag:
      return Write(dialog.findChild<QCheckBox*>(control)->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    case WrittenForm::FlagWithBlank:
      // The blank before the digit is part of the saved text.
      return Write(dialog.findChild<QCheckBox*>(control)->isChecked() ? QStringLiteral(" 1") : QStringLiteral(" 0"));
    case WrittenForm::Text:
      return Write(box()->text().trimmed());
    case WrittenForm::RawText:
      return Write(box()->text());
    case WrittenForm::Port:
    case WrittenForm::PortOrEmpty: {
      const int index = dialog.findChild<QComboBox*>(control)->currentIndex();
      // An index below zero means nothing is selected: Port then saves "0", PortOrEmpty an empty
      // text.
      if (index < 0) return Write(row.form == WrittenForm::Port ? QStringLiteral("0") : QString());
      return Write(QString::number(index + 1));
    }
    case WrittenForm::Number: {
      const QString text = box()->text().trimmed();
      if (!Numeric::IsStrictNumber(text)) return Refuse(box());
      return Write(PlainNumber(Numeric::StrictNumber(text)));
    }
    case WrittenForm::Amount: {
      // Unlike Number, this form refuses nothing: an empty box counts as 0, and other text goes
      // through NumericPrefix.
      const QString text = MainModule::RemoveCommas(box()->text()).trimmed();
      return Write(text.isEmpty() ? QStringLiteral("0") : PlainNumber(Numeric::NumericPrefix(text)));
    }
    case WrittenForm::PositiveOr: {
      const double value = Numeric::NumericPrefix(box()->text());
      // Here row.choices is no option list but the text saved in place of zero or a negative
      // value.
      return Write(value > 0 ? PlainNumber(value) : QString(row.choices));
    }
    case WrittenForm::PositiveOrRaw: {
      const QString text = box()->text();
      if (!Numeric::IsStrictNumber(text.trimmed())) return Refuse(box());
      // A positive number is saved exactly as typed, outer blanks included; only the test uses the
      // trimmed text.
      return Write(Numeric::StrictNumber(text.trimmed()) > 0 ? text : QString(row.choices));
    }
    case WrittenForm::ListLimit: {
      const QString text = box()->text().trimmed();
      // Empty, "0" and "0.0" all mean no limit and are saved as the words IsNoLimitText
      // recognises. Other text is saved trimmed, numeric or not.
      const bool zero = text.isEmpty() || (Numeric::IsStrictNumber(text) && Numeric::StrictNumber(text) == 0);
      return Write(zero ? QStringLiteral("100 Percent") : text);
    }
    case WrittenForm::Choice:
    case WrittenForm::ChoiceOrNone: {
      // Button names and option texts are parallel lists: the second name writes the second text.
      const QStringList names = control.split(u'|');
      const QStringList choices = QString(row.choices).split(u'|');
      for (int i = 0; i < names.size(); ++i) {
        if (dialog.findChild<QRadioButton*>(names[i])->isChecked()) return Write(choices.value(i));
      }
      if (row.form == WrittenForm::ChoiceOrNone) return {};
      // With no button checked, Choice falls back to its last option, as ChoiceIndex does for an
      // unknown value.
      return Write(choices.last());
    }
    case WrittenForm::Station: {
      const QListWidget* list = dialog.findChild<QListWidget*>(control);
      const QListWidgetItem* item = list->currentItem();
      // A list can keep a current item after its selection is cleared, so both are tested before a
      // station is saved.
      if (!item || !item->isSelected()) return {};
      return Write(QString::number(item->data(Qt::UserRole).toInt()));
    }
  }
  return {};
}

}  // namespace SetUpForms
