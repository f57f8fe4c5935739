#pragma once

// Qt's own Persian texts (standard buttons, file, input and printer dialogs).

#include <QString>
#include <QStringList>

class QCoreApplication;

namespace app {

// The folders searched for qtbase_fa.qm, in order: Qt's own translations folder, the
// Debian folder of qt6-translations-l10n, and translations/ beside the executable.
QStringList QtTranslationFolders();

// Installs qtbase_fa from the first folder that holds it; the translator belongs to
// the application. Returns the file loaded, "" when none was found (Qt then keeps
// its English texts).
QString InstallQtTranslations(QCoreApplication& application);

}  // namespace app
