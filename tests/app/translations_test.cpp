// Qt's own buttons and dialogs speak Persian once the program's translator is set up.

#include <QApplication>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <gtest/gtest.h>

#include "app/QtTranslations.h"

namespace {

// Persian: Arabic-script letters and no Latin ones (the mnemonic '&' aside).
bool IsPersian(const QString& text) {
  // A Latin letter ends the check at once, while digits and punctuation pass unnoticed. Text
  // without a letter of the Arabic block, an empty string included, gives false, so an untitled
  // button or dialog fails the test.
  bool arabic = false;
  for (const QChar c : text) {
    if (c.unicode() >= 0x0600 && c.unicode() <= 0x06FF) arabic = true;
    if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')) return false;
  }
  return arabic;
}

TEST(QtTranslations, StandardButtonsAndThePrinterDialogReadInPersian) {
  // This has to run before the translator is installed: it shows that the Persian found later
  // comes from the set-up and not from the environment. The '&' marking a shortcut letter is
  // removed, because a platform may put one into "OK".
  ASSERT_EQ(QMessageBox(QMessageBox::NoIcon, {}, {}, QMessageBox::Ok).button(QMessageBox::Ok)->text().remove(u'&'),
            QStringLiteral("OK"))
      << "English before the set-up";

  const QString loaded = app::InstallQtTranslations(*QCoreApplication::instance());
  ASSERT_FALSE(loaded.isEmpty()) << "qtbase_fa.qm (qt6-translations-l10n) in none of "
                                 << app::QtTranslationFolders().join(u' ').toStdString();
  EXPECT_TRUE(loaded.endsWith(QStringLiteral("/qtbase_fa.qm"))) << loaded.toStdString();

  QMessageBox box(QMessageBox::Information, QStringLiteral("توجه!"), QStringLiteral("آيا ادامه مي دهيد ؟"),
                  QMessageBox::Ok | QMessageBox::Cancel | QMessageBox::Yes | QMessageBox::No);
  const struct {
    QMessageBox::StandardButton button;
    const char* english;
  } buttons[] = {{QMessageBox::Ok, "OK"}, {QMessageBox::Cancel, "Cancel"}, {QMessageBox::Yes, "Yes"},
                 {QMessageBox::No, "No"}};
  for (const auto& b : buttons) {
    // The trace names the button in a failure, since the Persian text printed alone would not tell
    // which one it was.
    SCOPED_TRACE(b.english);
    ASSERT_NE(box.button(b.button), nullptr);
    const QString text = box.button(b.button)->text().remove(u'&');
    EXPECT_TRUE(IsPersian(text)) << text.toStdString();
  }

  QPrinter printer;
  QPrintDialog dialog(&printer);
  EXPECT_TRUE(IsPersian(dialog.windowTitle())) << dialog.windowTitle().toStdString();
}

}  // namespace
