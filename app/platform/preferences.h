#pragma once

#include <QString>

#include <optional>

// The three settings the panel keeps on the device, and nothing else.
class Preferences {
public:
    virtual ~Preferences() = default;

    virtual std::optional<QString> serverURL() const = 0;
    virtual void setServerURL(const QString &address) = 0;

    virtual std::optional<QString> place() const = 0;
    virtual void setPlace(const QString &placeID) = 0;

    virtual std::optional<bool> sound() const = 0;
    virtual void setSound(bool on) = 0;

    // False once a change could not be kept on the device (a read-only or
    // full folder); every value still holds for this run.
    virtual bool writable() const { return true; }
};
