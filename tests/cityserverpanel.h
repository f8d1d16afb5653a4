#pragma once

// The panel's store, with stand-ins for the desktop's services and a manual
// clock, signed in to nothing yet against the real local city server, and a
// customer who places orders there: an evening at the counter, headless.

#include "devserver/devserverharness.h"
#include "fakes/fakeplatform.h"
#include "session/store.h"

#include <QDateTime>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QPointer>

#include <algorithm>
#include <memory>

struct CityServerPanel {
    DevServerProcess server;
    std::unique_ptr<ApiClient> customer;
    MemoryPreferences preferences;
    FakeNotifier notifier;
    FakeBadge badge;
    FakeSoundPlayer sound;
    ManualClock clock;
    MemoryAutostart autostart;
    FakeTicketPrinter ticketPrinter;
    QList<QPointer<QNetworkAccessManager>> managers; // of every client the store made
    std::unique_ptr<Store> store;

    // Starts the server with `seed` and makes the store, its server address
    // typed; false when the server did not start (server.failure() says why).
    bool start(const QJsonObject &seed)
    {
        if (!server.start(seed))
            return false;
        customer = std::make_unique<ApiClient>(server);
        clock.instant = double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
        preferences.serverURLValue = server.origin();
        store = std::make_unique<Store>(
            StoreServices{preferences, notifier, badge, sound, clock, autostart, ticketPrinter,
                          [this](const QUrl &base) {
                              auto client = std::make_shared<APIClient>(base, false);
                              // The network manager owns its cookie jar.
                              managers.append(qobject_cast<QNetworkAccessManager *>(
                                  client->cookieStorage()->parent()));
                              return client;
                          }});
        return true;
    }

    // Whether every request the store sent is answered and handled: the
    // client deletes each reply once the store is done with it.
    bool exchangesOver() const
    {
        return std::ranges::all_of(managers, [](const QPointer<QNetworkAccessManager> &manager) {
            return !manager || manager->findChildren<QNetworkReply *>().isEmpty();
        });
    }
};
