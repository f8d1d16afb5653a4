#pragma once

#include <QString>

#include <QCoroTask>

#include <chrono>
#include <functional>

// One notification as the panel posts it.
struct Notification {
    enum class Urgency { normal, critical };

    QString id;
    QString title;
    QString body;
    // Plays the new-order sound with it.
    bool sound = false;
    Urgency urgency = Urgency::normal;
    // Kept by the service until the user acts on it, where the service can.
    bool resident = false;
    // Closed by the panel after this long; zero leaves it to the service.
    std::chrono::milliseconds closeAfter{0};

    bool operator==(const Notification &) const = default;
};

// The desktop's notification service: asks for permission, reports whether it
// is given, posts a notification at once under an identifier (a newer one
// with the same identifier replaces the older one) and withdraws it again.
class Notifier {
public:
    virtual ~Notifier() = default;

    // Asks for permission (the desktop asks the user at most once).
    virtual QCoro::Task<bool> request() = 0;
    // Reads again whether notifications are allowed.
    virtual QCoro::Task<bool> refresh() = 0;
    // Plays the new-order sound when the notification asks for it, and shows
    // the notification when allowed.
    virtual void show(const Notification &notification) = 0;
    // The same with normal urgency, left to the service's own timing.
    void post(const QString &id, const QString &title, const QString &body, bool sound)
    {
        show({.id = id, .title = title, .body = body, .sound = sound});
    }
    // Withdraws the notification under `id`; one still on its way to the
    // service is withdrawn as soon as it gets there. An id with nothing shown
    // is left alone.
    virtual void close(const QString &id) = 0;

    // Run when the user clicks a notification, with its id.
    std::function<void(const QString &id)> onOpen;
    // Run when a notification went away without the panel closing it: the
    // user dismissed or clicked it, or the service let it expire. Not run for
    // those that went with a service that stopped.
    std::function<void(const QString &id)> onClosed;
    // Run when a notification service came up after the panel, or took over
    // from another, once it has been asked what it can do; `allowed` as
    // refresh() would tell. Nothing the panel posted before is on its screen.
    std::function<void(bool allowed)> onServiceAppeared;
};
