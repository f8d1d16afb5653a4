#pragma once

// The desktop's notifications as the soak sees them: how many times each
// order was announced, and how many other notifications came (reminders of
// a deadline, news of the connection). Notifications are always allowed.

#include "features/orders/ordertexts.h"
#include "platform/notifier.h"

#include <QHash>
#include <QString>

class CountingNotifier final : public Notifier {
public:
    QHash<QString, int> posts;
    int reminders = 0;
    int connectionNews = 0;

    QCoro::Task<bool> request() override { co_return true; }
    QCoro::Task<bool> refresh() override { co_return true; }
    void show(const Notification &notification) override
    {
        if (notification.id == u"connection")
            ++connectionNews;
        else if (notification.title.endsWith(OrderTexts::reminderSuffix()))
            ++reminders;
        else
            ++posts[notification.id];
    }
    void close(const QString &) override {}
};
