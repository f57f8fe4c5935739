/*
 * Keeps one open QSettings per folder and application in a shared map, each with an index that
 * leads from case-folded names to the spelling in the file. Reading, saving and deleting take
 * CacheMutex, get their Store from StoreFor and hold the lock to the end. Section and key are
 * escaped, joined with a slash and folded to find the stored path, which is then handed to
 * QSettings. A change ends in Store::Sync, which writes the file and rebuilds the index; a read
 * does not sync.
 */
#include "platform/Settings.h"

#include <QDir>
#include <QHash>
#include <QSet>
#include <QMutex>
#include <QMutexLocker>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <map>
#include <memory>

#include "platform/ErrObject.h"

namespace platform {
namespace {

constexpr int kPathFileAccessError = 75;

SettingsFaultLogger& FaultLogger() {
  static SettingsFaultLogger logger;
  return logger;
}

// QSettings treats "/" and "\" as group separators; names may contain them, so
// they are escaped (with "%" itself) before they reach QSettings.
QString EncodeName(const QString& name) {
  // "A/B" becomes "A%2FB", while a name that is literally "A%2FB" becomes "A%252FB", so the two
  // stay apart.
  QString out;
  out.reserve(name.size());
  for (QChar ch : name) {
    if (ch == u'%')
      out += QLatin1String("%25");
    else if (ch == u'/')
      out += QLatin1String("%2F");
    else if (ch == u'\\')
      out += QLatin1String("%5C");
    else
      out += ch;
  }
  return out;
}

QString Fold(const QString& name) { return name.toCaseFolded(); }

// One application's file with an index from case-folded names to stored names.
struct Store {
  std::unique_ptr<QSettings> file;
  QHash<QString, QString> groups;  // folded group -> stored group
  QHash<QString, QString> keys;    // folded "group/key" -> stored "group/key"

  // For the path "Ports/COM1" groups gets "ports" -> "Ports" and keys gets "ports/com1" ->
  // "Ports/COM1"; a path without a slash belongs to the empty group. Where a file holds names that
  // differ only in case, the first one in allKeys() is the one used.
  void Reindex() {
    groups.clear();
    keys.clear();
    const QStringList all = file->allKeys();
    for (const QString& path : all) {
      const qsizetype slash = path.lastIndexOf(u'/');
      const QString group = slash < 0 ? QString() : path.left(slash);
      const QString foldedGroup = Fold(group);
      if (!groups.contains(foldedGroup)) groups.insert(foldedGroup, group);
      const QString folded = Fold(path);
      if (!keys.contains(folded)) keys.insert(folded, path);
    }
  }

  QString StoredGroup(const QString& encodedSection) const {
    return groups.value(Fold(encodedSection), encodedSection);
  }

  // Writes the file. A QSettings keeps the first error it met for good, so after one
  // the store reopens the file; a line it could not parse is reported once per file
  // and does not fail the write. The write fails only when the file does not hold the
  // value afterwards.
  void Sync(const QString& writtenPath = {}, const QString& writtenValue = {}) {
    file->sync();
    const QSettings::Status status = file->status();
    if (status != QSettings::NoError) {
      const QString path = file->fileName();
      file = std::make_unique<QSettings>(path, QSettings::IniFormat);
      // Either object may have met the bad line: the old one while syncing, or the new one while
      // loading the file.
      if (status == QSettings::FormatError || file->status() == QSettings::FormatError) ReportUnreadableLine(path);
      // A save is judged by reading the value back, so it also succeeds when an unwritable file
      // already held that text. A deletion passes no path and fails only on an access error.
      const bool reached = writtenPath.isEmpty() ? file->status() != QSettings::AccessError
                                                 : file->value(writtenPath).toString() == writtenValue;
      if (!reached)
        throw RuntimeError(kPathFileAccessError, QStringLiteral("Path/File access error: %1").arg(path),
                           QStringLiteral("Settings"));
    }
    // sync() can also bring in keys that another process wrote, so the whole index is rebuilt, not
    // just the changed entry.
    Reindex();
  }

  // Runs while SaveSetting or DeleteSetting holds CacheMutex. That mutex is not recursive, so a
  // logger must not call back into the settings: it would wait for its own thread.
  static void ReportUnreadableLine(const QString& path) {
    static QSet<QString> reported;
    if (reported.contains(path)) return;
    reported.insert(path);
    if (FaultLogger()) FaultLogger()(QStringLiteral("The settings file %1 holds a line that cannot be read.").arg(path));
  }
};

QMutex& CacheMutex() {
  static QMutex mutex;
  return mutex;
}

std::map<QString, Store>& Cache() {
  static std::map<QString, Store> cache;
  return cache;
}

// The file of an application: an existing <app>.ini in any letter case, else a new one.
QString IniPath(const QString& folder, const QString& app) {
  const QString wanted = Fold(app + QLatin1String(".ini"));
  const QDir dir(folder);
  const QStringList files = dir.entryList({QStringLiteral("*.ini"), QStringLiteral("*.INI")}, QDir::Files);
  for (const QString& name : files) {
    // The application "App" thus opens an existing "APP.ini" instead of starting a second file
    // beside it.
    if (Fold(name) == wanted) return dir.filePath(name);
  }
  QString fileName = app;
  fileName.replace(u'/', u'_').replace(u'\\', u'_');
  return dir.filePath(fileName + QLatin1String(".ini"));
}

// The caller must hold CacheMutex for as long as it uses the reference. std::map keeps its
// elements in place, so adding another application does not move this one; ClearSettingsCache
// destroys it. The folder is part of the key, so a changed settings folder gets a store of its
// own.
Store& StoreFor(const QString& app) {
  const QString folder = SettingsFolder();
  const QString cacheKey = folder + u'\n' + Fold(app);
  auto& cache = Cache();
  auto it = cache.find(cacheKey);
  if (it != cache.end()) return it->second;
  QDir().mkpath(folder);
  Store store;
  store.file = std::make_unique<QSettings>(IniPath(folder, app), QSettings::IniFormat);
  store.Reindex();
  return cache.emplace(cacheKey, std::move(store)).first->second;
}

QString PathOf(const QString& group, const QString& encodedKey) {
  return group.isEmpty() ? encodedKey : group + u'/' + encodedKey;
}

QString ToText(const QVariant& value) {
  // QSettings reads an unquoted a,b in an INI file as a list, and toString() on a list of several
  // items gives empty text.
  if (value.typeId() == QMetaType::QStringList) return value.toStringList().join(u',');
  return value.toString();
}

}  // namespace

QString SettingsFolder() {
  const QString fromEnv = qEnvironmentVariable("DOVRIN_SETTINGS_DIR");
  if (!fromEnv.isEmpty()) return QDir::cleanPath(fromEnv);
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1String("/Dovrin");
}

QString GetSetting(const QString& app, const QString& section, const QString& key, const QString& defaultValue) {
  QMutexLocker lock(&CacheMutex());
  Store& store = StoreFor(app);
  const auto it = store.keys.constFind(Fold(PathOf(EncodeName(section), EncodeName(key))));
  if (it == store.keys.constEnd()) return defaultValue;
  return ToText(store.file->value(*it));
}

void SaveSetting(const QString& app, const QString& section, const QString& key, const QString& value) {
  QMutexLocker lock(&CacheMutex());
  Store& store = StoreFor(app);
  const QString encodedKey = EncodeName(key);
  const QString encodedSection = EncodeName(section);
  // With "Ports/COM1" stored, saving ports/com1 overwrites that entry, and saving ports/com2
  // creates "Ports/com2": the known section keeps its spelling and the new key brings its own.
  const QString path = store.keys.value(Fold(PathOf(encodedSection, encodedKey)),
                                        PathOf(store.StoredGroup(encodedSection), encodedKey));
  store.file->setValue(path, value);
  store.Sync(path, value);
}

void DeleteSetting(const QString& app, const QString& section, const QString& key) {
  QMutexLocker lock(&CacheMutex());
  Store& store = StoreFor(app);
  const QString encodedSection = EncodeName(section);
  if (key.isEmpty()) {
    const auto it = store.groups.constFind(Fold(encodedSection));
    if (it == store.groups.constEnd()) return;
    // remove() with an empty name would clear the whole file, so this case needs its own branch.
    if (it->isEmpty()) {
      // The root section: remove its own keys only, not the other sections.
      const QStringList rootKeys = store.file->childKeys();
      for (const QString& k : rootKeys) store.file->remove(k);
    } else {
      store.file->remove(*it);
    }
  } else {
    const auto it = store.keys.constFind(Fold(PathOf(encodedSection, EncodeName(key))));
    if (it == store.keys.constEnd()) return;
    store.file->remove(*it);
  }
  store.Sync();
}

void SetSettingsFaultLogger(SettingsFaultLogger logger) { FaultLogger() = std::move(logger); }

void ClearSettingsCache() {
  // The lock ensures that no other call still holds a reference to a Store being destroyed.
  QMutexLocker lock(&CacheMutex());
  Cache().clear();
}

}  // namespace platform
