#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The settings the panel keeps on the device: the three the user chooses,
// and what the panel has already told the user once.
class Preferences {
public:
    virtual ~Preferences() = default;

    virtual std::optional<QString> serverURL() const = 0;
    virtual void setServerURL(const QString &address) = 0;

    virtual std::optional<QString> place() const = 0;
    virtual void setPlace(const QString &placeID) = 0;

    virtual std::optional<bool> sound() const = 0;
    virtual void setSound(bool on) = 0;

    // Whether the user was told that a closed window leaves the panel running.
    virtual bool toldOfBackground() const = 0;
    virtual void setToldOfBackground() = 0;

    // The places whose orders are not announced while they are not on screen.
    virtual QStringList quietPlaces() const = 0;
    virtual void setQuietPlaces(const QStringList &placeIDs) = 0;

    // False once a change could not be kept on the device (a read-only or
    // full folder); every value still holds for this run.
    virtual bool writable() const { return true; }
};
