/*
 * Finds Qt's Persian catalogue in a cleaned list of folders and installs the first copy that
 * loads, so the order of the list decides which copy wins.
 */
#include "app/QtTranslations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

namespace app {

namespace {
const QString kCatalogue = QStringLiteral("qtbase_fa");
}

QStringList QtTranslationFolders() {
  QStringList folders{QLibraryInfo::path(QLibraryInfo::TranslationsPath), QStringLiteral("/usr/share/qt6/translations"),
                      QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("translations"))};
  for (QString& folder : folders) folder = QDir::cleanPath(folder);
  folders.removeAll(QString());
  // A "." entry would tie the search to the directory the program was started from.
  folders.removeAll(QStringLiteral("."));
  folders.removeDuplicates();
  return folders;
}

QString InstallQtTranslations(QCoreApplication& application) {
  for (const QString& folder : QtTranslationFolders()) {
    auto* translator = new QTranslator(&application);
    // A translator that did not load or install is deleted at once, not left as a child of the
    // application.
    if (translator->load(kCatalogue, folder) && QCoreApplication::installTranslator(translator))
      return translator->filePath();
    delete translator;
  }
  return {};
}

}  // namespace app
