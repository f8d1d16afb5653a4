#pragma once

#include "preferences.h"

#include <QSettings>
#include <QString>

// The settings in an INI file, by default
// $XDG_CONFIG_HOME/tavrin/panel.conf (~/.config/tavrin/panel.conf when the
// variable is unset). Every change is written at once; when the file cannot
// be written the value is kept for this run and writable() turns false.
class SettingsPreferences final : public Preferences {
public:
    SettingsPreferences();
    explicit SettingsPreferences(const QString &filePath);

    static QString defaultFilePath();

    std::optional<QString> serverURL() const override;
    void setServerURL(const QString &address) override;

    std::optional<QString> place() const override;
    void setPlace(const QString &placeID) override;

    std::optional<bool> sound() const override;
    void setSound(bool on) override;

    bool toldOfBackground() const override;
    void setToldOfBackground() override;

    QStringList quietPlaces() const override;
    void setQuietPlaces(const QStringList &placeIDs) override;

    // False when the file cannot be written (its folder is created for the
    // check) or once a change could not be saved to it.
    bool writable() const override;
    QString filePath() const { return m_settings.fileName(); }

private:
    std::optional<QString> text(const QString &key) const;
    void write(const QString &key, const QVariant &value);

    QSettings m_settings;
};
