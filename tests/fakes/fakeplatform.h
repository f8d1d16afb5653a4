/*
 * Lets tests run the store without a desktop behind it. Calls land in public fields, which a test
 * reads afterwards or sets beforehand to steer an answer. The clock drives code that waits:
 * sleep() and repeat() only add to two lists, and advance() resumes the waits and runs the ticks
 * on the caller's stack, so what they do up to their next wait is done when it returns.
 */
#pragma once

// In-memory stand-ins for the desktop services, recording what the store
// asked of them.

#include "platform/autostart.h"
#include "platform/badge.h"
#include "platform/clock.h"
#include "platform/notifier.h"
#include "platform/preferences.h"
#include "platform/soundplayer.h"
#include "platform/ticketprinter.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTextDocument>

#include <coroutine>
#include <memory>
#include <optional>
#include <vector>

class FakeNotifier final : public Notifier {
public:
    struct Post {
        QString id;
        QString title;
        QString body;
        bool sound = false;
        bool operator==(const Post &) const = default;
    };

    bool allowed = true;
    int requests = 0;
    QList<Post> posts;
    // The same posts, whole.
    QList<Notification> shown;
    // The ids the store withdrew, in order.
    QStringList closed;
    // The ids posted and neither withdrawn nor dismissed since, oldest post first.
    QStringList onScreen;

    // The posts about orders: everything but the news of the connection.
    QList<Post> orderPosts() const
    {
        QList<Post> found;
        std::copy_if(posts.cbegin(), posts.cend(), std::back_inserter(found),
                     [](const Post &post) { return post.id != u"connection"; });
        return found;
    }
    // What was posted under `id`, in order.
    QList<Notification> shownAs(const QString &id) const
    {
        QList<Notification> found;
        std::copy_if(shown.cbegin(), shown.cend(), std::back_inserter(found),
                     [&id](const Notification &notification) { return notification.id == id; });
        return found;
    }

    QCoro::Task<bool> request() override
    {
        ++requests;
        co_return allowed;
    }
    QCoro::Task<bool> refresh() override { co_return allowed; }
    void show(const Notification &notification) override
    {
        posts.append({notification.id, notification.title, notification.body, notification.sound});
        shown.append(notification);
        // An id posted again gives up its old place first, so it is listed once and at the end:
        // posting a, b, a leaves b, a.
        onScreen.removeOne(notification.id);
        onScreen.append(notification.id);
    }
    void close(const QString &id) override
    {
        // Noted even when nothing is on screen under the id.
        closed.append(id);
        onScreen.removeOne(id);
    }
    // The user dismisses the notification under `id`.
    void dismiss(const QString &id)
    {
        // The id is gone before onClosed runs, so the handler sees the list without it, and a
        // second dismissal calls nothing.
        if (onScreen.removeOne(id) && onClosed)
            onClosed(id);
    }
};

class MemoryAutostart final : public Autostart {
public:
    bool on = false;
    bool writable = true;

    bool enabled() const override { return on; }
    bool setEnabled(bool wanted) override
    {
        // A refused change leaves the old state for enabled() to report.
        if (!writable)
            return false;
        on = wanted;
        return true;
    }
};

class FakeBadge final : public Badge {
public:
    std::optional<QString> label; // absent: no badge shown
    int clears = 0;

    void setLabel(const QString &text) override { label = text; }
    void clear() override
    {
        label.reset();
        ++clears;
    }
};

class FakeSoundPlayer final : public SoundPlayer {
public:
    QStringList played;
    void play(const QString &name) override { played.append(name); }
};

class FakeTicketPrinter final : public TicketPrinter {
public:
    // Every ticket offered, oldest first, as it would be printed.
    std::vector<std::unique_ptr<QTextDocument>> tickets;

    void print(std::unique_ptr<QTextDocument> ticket) override
    {
        tickets.push_back(std::move(ticket));
    }
    // The plain text of every ticket, oldest first.
    QStringList printed() const
    {
        QStringList texts;
        for (const std::unique_ptr<QTextDocument> &ticket : tickets)
            texts.append(ticket->toPlainText());
        return texts;
    }
};

// The setters store their value even while writableValue is false; that flag is only reported
// through writable().
class MemoryPreferences final : public Preferences {
public:
    std::optional<QString> serverURLValue;
    std::optional<QString> placeValue;
    std::optional<bool> soundValue;
    bool writableValue = true;
    bool toldOfBackgroundValue = false;
    QStringList quietPlacesValue;

    std::optional<QString> serverURL() const override { return serverURLValue; }
    void setServerURL(const QString &address) override { serverURLValue = address; }
    std::optional<QString> place() const override { return placeValue; }
    void setPlace(const QString &placeID) override { placeValue = placeID; }
    std::optional<bool> sound() const override { return soundValue; }
    void setSound(bool on) override { soundValue = on; }
    bool toldOfBackground() const override { return toldOfBackgroundValue; }
    void setToldOfBackground() override { toldOfBackgroundValue = true; }
    QStringList quietPlaces() const override { return quietPlacesValue; }
    void setQuietPlaces(const QStringList &placeIDs) override { quietPlacesValue = placeIDs; }
    bool writable() const override { return writableValue; }
};

// A clock that moves only when told to. Waits and ticks fall due as
// advance() passes their time, in time order.
class ManualClock final : public Clock {
public:
    double instant = 1'710'880'000; // 2024-03-19 20:26:40 UTC

    ~ManualClock() override;

    double now() const override { return instant; }
    QCoro::Task<> sleep(std::chrono::milliseconds duration) override;
    void repeat(std::chrono::milliseconds interval, QObject *context,
                std::function<void()> tick) override;

    // Stops at each due time on the way, with now() set to it: given a new one-second repeater,
    // 2500 ms ticks at +1 s and +2 s and ends at +2.5 s. At a stop, waits go before ticks, and a
    // wait added on the way still ends if it is due in time.
    void advance(std::chrono::milliseconds duration);
    qsizetype pendingSleeps() const { return m_sleepers.size(); }

private:
    struct Sleeper {
        double due;
        std::coroutine_handle<> handle;
    };
    // The interval must be above zero, or next would never pass the instant and advance() would
    // not end. Once the context is destroyed its QPointer is null and tick is no longer called.
    struct Repeater {
        double interval;
        double next;
        QPointer<QObject> context;
        std::function<void()> tick;
    };
    struct Awaiter {
        ManualClock *clock;
        double due;
        // Even a wait of zero suspends; it goes on at the next advance(), which may itself be of
        // zero length.
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> handle)
        {
            clock->m_sleepers.append({due, handle});
        }
        void await_resume() const noexcept {}
    };

    // A sleeper is taken out before its handle is resumed, as the resumed code may call sleep()
    // and append here.
    QList<Sleeper> m_sleepers;
    QList<Repeater> m_repeaters;
};
