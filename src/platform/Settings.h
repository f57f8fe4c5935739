#pragma once

// Per-user settings addressed by application name, section and key, kept in one
// INI file per application (<app>.ini) in the settings folder. Names are compared
// without regard to case; values are Unicode text and come back unchanged.

#include <QLatin1String>
#include <QString>
#include <functional>

namespace platform {

// The application names the settings live under.
inline constexpr QLatin1String kAppName("Kodrana");
inline constexpr QLatin1String kBranchAppName("Ridevivoduzoro");

// DOVRIN_SETTINGS_DIR when set, else ~/.config/Dovrin.
QString SettingsFolder();

// The stored value, or defaultValue when the key is missing (a stored empty text is
// returned as empty text).
QString GetSetting(const QString& app, const QString& section, const QString& key,
                   const QString& defaultValue = {});

// Stores the value and writes the file at once. An existing key or section keeps the
// spelling it was first saved with. Raises error 75 only when the file does not hold
// the value afterwards; a line of the file that cannot be parsed is handed to the
// fault logger once per file and does not fail the write.
void SaveSetting(const QString& app, const QString& section, const QString& key, const QString& value);

// Removes one key, or the whole section when key is empty. Missing names are ignored.
void DeleteSetting(const QString& app, const QString& section, const QString& key = {});

// Where a settings file that holds an unreadable line is told (the error log).
using SettingsFaultLogger = std::function<void(const QString& description)>;
void SetSettingsFaultLogger(SettingsFaultLogger logger);

// Forgets the cached files, so the next call reads them from disk again.
void ClearSettingsCache();

}  // namespace platform
