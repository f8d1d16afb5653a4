// The panel's settings file.

#include "settingspreferences.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace {

const QString serverURLKey = u"serverURL"_s;
const QString placeKey = u"place"_s;
const QString soundKey = u"sound"_s;
const QString toldOfBackgroundKey = u"toldOfBackground"_s;
const QString quietPlacesKey = u"quietPlaces"_s;

} // namespace

SettingsPreferences::SettingsPreferences()
    : SettingsPreferences(defaultFilePath())
{
}

SettingsPreferences::SettingsPreferences(const QString &filePath)
    : m_settings(filePath, QSettings::IniFormat)
{
}

QString SettingsPreferences::defaultFilePath()
{
    // A relative XDG_CONFIG_HOME is invalid and ignored, as the XDG base
    // directory rules ask.
    QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    // An unset variable reads as an empty string, which is not an absolute path either, so it
    // takes the same fallback.
    if (!QDir::isAbsolutePath(configHome))
        configHome = QDir::homePath() + u"/.config"_s;
    return configHome + u"/tavrin/panel.conf"_s;
}

std::optional<QString> SettingsPreferences::text(const QString &key) const
{
    const QVariant value = m_settings.value(key);
    // An invalid variant means the key is absent. A key stored with an empty string is still
    // returned as a value, so "never set" and "set to nothing" stay apart.
    if (!value.isValid())
        return std::nullopt;
    return value.toString();
}

std::optional<QString> SettingsPreferences::serverURL() const
{
    return text(serverURLKey);
}

void SettingsPreferences::setServerURL(const QString &address)
{
    write(serverURLKey, address);
}

std::optional<QString> SettingsPreferences::place() const
{
    return text(placeKey);
}

void SettingsPreferences::setPlace(const QString &placeID)
{
    write(placeKey, placeID);
}

std::optional<bool> SettingsPreferences::sound() const
{
    // Anything but the two words (a hand-edited file) counts as never set.
    const std::optional<QString> stored = text(soundKey);
    // A bool turns into the word "true" or "false" whether it comes from memory or from the file.
    // The comparison is exact: "True" or "1" gives no value.
    if (stored == u"true"_s)
        return true;
    if (stored == u"false"_s)
        return false;
    return std::nullopt;
}

void SettingsPreferences::setSound(bool on)
{
    write(soundKey, on);
}

bool SettingsPreferences::toldOfBackground() const
{
    // A missing key compares unequal, so the answer is false until the first write.
    return text(toldOfBackgroundKey) == u"true"_s;
}

void SettingsPreferences::setToldOfBackground()
{
    write(toldOfBackgroundKey, true);
}

QStringList SettingsPreferences::quietPlaces() const
{
    return m_settings.value(quietPlacesKey).toStringList();
}

void SettingsPreferences::setQuietPlaces(const QStringList &placeIDs)
{
    write(quietPlacesKey, placeIDs);
}

bool SettingsPreferences::writable() const
{
    // The status remembers a sync that failed; isWritable() also covers a file nothing has been
    // written to yet.
    return m_settings.status() == QSettings::NoError && m_settings.isWritable();
}

void SettingsPreferences::write(const QString &key, const QVariant &value)
{
    m_settings.setValue(key, value);
    // setValue() alone changes only the copy in memory. Syncing here saves it at once and updates
    // the status that writable() reads.
    m_settings.sync();
}
