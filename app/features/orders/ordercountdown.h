#pragma once

#include "orderstatus.h"

#include <QObject>
#include <QPointer>
#include <QString>

class CountdownClock;

// An order card's reply countdown. The card sets the order's status and
// deadline and the shared clock; the countdown then keeps its text current,
// once a second, for as long as the order waits for an answer.
class OrderCountdown : public QObject {
    Q_OBJECT
    Q_PROPERTY(CountdownClock *clock READ clock WRITE setClock NOTIFY inputChanged)
    Q_PROPERTY(OrderStatus::Kind status READ status WRITE setStatus NOTIFY inputChanged)
    Q_PROPERTY(double replyBy READ replyBy WRITE setReplyBy NOTIFY inputChanged)
    // Off while the card cannot be seen: the clock then need not tick for it.
    Q_PROPERTY(bool running READ running WRITE setRunning NOTIFY inputChanged)
    // Shown only for a waiting order, urgent from the last minute on.
    Q_PROPERTY(bool waiting READ waiting NOTIFY changed)
    Q_PROPERTY(bool urgent READ urgent NOTIFY changed)
    // The order still waits, but its deadline has passed: it can no longer
    // be answered.
    Q_PROPERTY(bool expired READ expired NOTIFY changed)
    // The whole text, "· ۱:۱۵ تا پایان مهلت پاسخ", and the same in three
    // words so that the digits can be drawn in cells of equal width.
    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(QString lead READ lead NOTIFY changed)
    // Empty once the deadline has passed.
    Q_PROPERTY(QString digits READ digits NOTIFY changed)
    Q_PROPERTY(QString rest READ rest NOTIFY changed)
    // The time left in words for a screen reader, "۲ دقیقه و ۵ ثانیه تا
    // پایان مهلت"; empty unless the order waits.
    Q_PROPERTY(QString spoken READ spoken NOTIFY changed)

public:
    // From a minute before the deadline the countdown is drawn as urgent.
    static constexpr qint64 urgentSeconds = 60;

    explicit OrderCountdown(QObject *parent = nullptr);
    ~OrderCountdown() override;

    CountdownClock *clock() const { return m_clock; }
    void setClock(CountdownClock *clock);
    OrderStatus::Kind status() const { return m_status; }
    void setStatus(const OrderStatus &status);
    double replyBy() const { return m_replyBy; }
    void setReplyBy(double replyBy);
    bool running() const { return m_running; }
    void setRunning(bool running);

    bool waiting() const { return m_shown.waiting; }
    bool urgent() const { return m_shown.urgent; }
    bool expired() const { return m_shown.expired; }
    QString text() const { return m_shown.text; }
    QString lead() const { return m_shown.lead; }
    QString digits() const { return m_shown.digits; }
    QString rest() const { return m_shown.rest; }
    QString spoken() const { return m_shown.spoken; }

Q_SIGNALS:
    void inputChanged();
    void changed();

private:
    struct Shown {
        bool waiting = false;
        bool urgent = false;
        bool expired = false;
        QString text;
        QString lead;
        QString digits;
        QString rest;
        QString spoken;

        bool operator==(const Shown &) const = default;
    };

    void follow();
    void update();

    QPointer<CountdownClock> m_clock;
    OrderStatus::Kind m_status = OrderStatus::Kind::Other;
    double m_replyBy = 0;
    bool m_running = true;
    bool m_holding = false;
    Shown m_shown;
};
