#pragma once

#include <QObject>
#include <QRandomGenerator>
#include <QTimer>

namespace DevServer {

// Plays the customers of the demo: every few seconds a random order for a
// random place that is open and takes online orders, so that the panel shows
// new orders arriving. Each tick also lets overdue orders expire.
class Simulator : public QObject {
    Q_OBJECT

public:
    Simulator(int intervalSeconds, QObject *parent = nullptr);

private:
    void tick();

    QTimer m_timer;
    QRandomGenerator m_random;
};

} // namespace DevServer
