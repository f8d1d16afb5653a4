#pragma once

// The stand-in notification service (tavrin-test-notification-service) as a
// test drives it: a process of its own on the session bus, read back and
// acted on over its test interface.

#include "standinprocess.h"

#include <QList>
#include <QString>
#include <QStringList>

class NotificationServiceProcess {
public:
    // A notification on screen.
    struct Shown {
        uint id = 0;
        QString summary;
        QString body;
        int urgency = 1; // 0 low, 1 normal, 2 critical
        bool resident = false;
        // The service was asked to play the new-order sound with it.
        bool sound = false;
    };
    // A Notify or CloseNotification the service received.
    struct Call {
        QString method;
        uint id = 0;
        QString summary;
        bool sound = false;
    };

    // Every capability the panel looks for, unless told otherwise.
    explicit NotificationServiceProcess(QStringList capabilities = {});

    // Starts the service and waits until it owns its name.
    [[nodiscard]] bool start();

    QList<Shown> shown() const;
    QStringList shownSummaries() const;
    QList<Call> calls() const;
    // The user closes a notification.
    void dismiss(uint id) const;
    // While held, Notify shows at once but its answer waits for the release.
    void holdReplies(bool hold) const;

private:
    StandInProcess m_process;
    QStringList m_capabilities;
};
