#pragma once

// One soak run: the local city server with a place of its own, the panel's
// store with its screens loaded offscreen, customers ordering every few
// seconds and the staff answering every order to the end. Afterwards it
// checks what the server and the desktop saw, and how the panel's memory
// and processor time went.

#include "countingnotifier.h"
#include "customers.h"
#include "devserver/devserverharness.h"
#include "fakes/fakeplatform.h"
#include "orderaudit.h"
#include "orderdriver.h"
#include "platform/systemclock.h"

#include <QMap>
#include <QObject>
#include <QQmlApplicationEngine>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class Store;

struct SoakOptions {
    std::chrono::milliseconds duration{60'000}; // of ordering; the answering goes on after
    std::chrono::milliseconds orderEvery{3'000};
};

class SoakRun : public QObject {
    Q_OBJECT

public:
    explicit SoakRun(SoakOptions options, QObject *parent = nullptr);
    ~SoakRun() override;

    // Runs the soak and prints its summary; 0 when every check passed.
    QCoro::Task<int> run();

private:
    QCoro::Task<bool> setUp();
    bool loadScreens();
    QCoro::Task<bool> enterWorkspace();
    // Waits until the condition holds; the failure is noted when it never does.
    QCoro::Task<bool> reach(std::function<bool()> condition, QString failure);
    void watchStore();
    QCoro::Task<> soak();
    bool finished() const;
    QCoro::Task<> audit();
    void judgeMemory();
    void printSummary() const;
    void fail(const QString &what);

    SoakOptions m_options;
    DevServerProcess m_server;
    MemoryPreferences m_preferences;
    CountingNotifier m_notifier;
    FakeBadge m_badge;
    FakeSoundPlayer m_sound;
    SystemClock m_clock;
    MemoryAutostart m_autostart;
    FakeTicketPrinter m_ticketPrinter;
    std::unique_ptr<Store> m_store;
    // Declared after the store: the screens go before the store they show.
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    std::shared_ptr<APIClient> m_otherDevice;
    std::unique_ptr<Customers> m_customers;
    std::unique_ptr<OrderDriver> m_driver;

    OrderAudit m_audit;
    int m_conflictNotices = 0;
    QMap<QString, int> m_otherToasts; // text → times shown
    int m_offlineSpells = 0;
    qint64 m_frames = 0;
    std::chrono::milliseconds m_warmUp{0};
    std::optional<qint64> m_residentAfterWarmUp;
    std::optional<qint64> m_residentAtEnd;
    double m_cpuSeconds = 0;
    double m_wallSeconds = 0;
    QStringList m_failures;
};
