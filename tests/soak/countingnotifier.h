#pragma once

// The desktop's notifications as the soak sees them: how many times each
// identifier was posted. Notifications are always allowed.

#include "platform/notifier.h"

#include <QHash>
#include <QString>

class CountingNotifier final : public Notifier {
public:
    QHash<QString, int> posts;

    QCoro::Task<bool> request() override { co_return true; }
    QCoro::Task<bool> refresh() override { co_return true; }
    void post(const QString &id, const QString &, const QString &, bool) override { ++posts[id]; }
};
