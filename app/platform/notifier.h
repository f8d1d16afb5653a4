#pragma once

#include <QString>

#include <QCoroTask>

#include <functional>

// The desktop's notification service: asks for permission, reports whether it
// is given, and posts a notification at once under an identifier (a newer
// one with the same identifier replaces the older one).
class Notifier {
public:
    virtual ~Notifier() = default;

    // Asks for permission (the desktop asks the user at most once).
    virtual QCoro::Task<bool> request() = 0;
    // Reads again whether notifications are allowed.
    virtual QCoro::Task<bool> refresh() = 0;
    // Plays the new-order sound when `sound` is set, and shows the
    // notification when allowed.
    virtual void post(const QString &id, const QString &title, const QString &body, bool sound) = 0;

    // Run when the user clicks a notification.
    std::function<void()> onOpen;
};
