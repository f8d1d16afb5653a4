#pragma once

// The staff at the counter: answers every open order one step at a time,
// through the store's own actions, as the order card's buttons and the
// reason sheet call them. Each order's fate is fixed when it is placed: most
// are accepted, prepared, made ready and handed over; every fifth is rejected
// and every seventh cancelled while it is prepared, both with a reason for the
// customer; every ninth is first accepted on another device, so that the
// panel's own answer meets the server's refusal and the order is answered on
// from the server's copy.

#include "apiclient.h"
#include "records.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <memory>

class Store;

class OrderDriver : public QObject {
    Q_OBJECT

public:
    // `otherDevice` is signed in as another member of the place.
    OrderDriver(Store &store, std::shared_ptr<APIClient> otherDevice,
                std::chrono::milliseconds pace, QObject *parent = nullptr);

    // Gives a newly placed order its fate; orders never expected are left alone.
    void expect(const QString &orderID);
    // The final status the order is meant to reach; empty for one never expected.
    QString intendedStatus(const QString &orderID) const;

    void start();
    void stop();
    // No answer of the other device is on its way.
    bool idle() const { return m_elsewhere.isEmpty(); }
    int acceptedElsewhere() const { return m_acceptedElsewhere; }
    // What went wrong on the way: a reason sheet that did not open, an
    // answer the other device could not give.
    const QStringList &problems() const { return m_problems; }

private:
    struct Plan {
        QString ending;
        bool acceptElsewhere = false;
    };

    static QString nextStatus(const QString &status, const Plan &plan);
    void step();
    void answer(const QString &orderID, const QString &status);
    void acceptElsewhere(const QString &orderID);

    Store &m_store;
    std::shared_ptr<APIClient> m_otherDevice;
    QTimer m_timer;
    QHash<QString, Plan> m_plans;
    QSet<QString> m_elsewhere; // being accepted on the other device
    int m_expected = 0;
    int m_acceptedElsewhere = 0;
    QStringList m_problems;
};
