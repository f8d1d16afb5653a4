#pragma once

// A store wired to fake desktop services and to a loopback server whose
// answers each test sets per path.

#include "fakes/fakeplatform.h"
#include "httptestserver.h"
#include "session/store.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <memory>

class StoreFixture {
public:
    using Reply = HttpTestServer::Reply;
    using Request = HttpTestServer::Request;
    using Route = std::function<Reply(const Request &)>;

    StoreFixture()
    {
        preferences.serverURLValue = server.apiBase().toString();
        // The tests of one place see only its polls: the account's second
        // place ("diner") is not watched in the background unless a test
        // turns it on (preferences.quietPlacesValue.clear()).
        preferences.quietPlacesValue = {QStringLiteral("diner")};
        server.fallback = [this](const Request &request) {
            const QByteArray name = request.path.mid(request.path.lastIndexOf('/') + 1);
            const auto route = routes.constFind(name);
            return route == routes.cend() ? Reply::json(404, R"({"error":"nope"})")
                                          : (*route)(request);
        };
        store = std::make_unique<Store>(
            StoreServices{preferences, notifier, badge, sound, clock, autostart, ticketPrinter,
                          [this](const QUrl &base) {
                              auto client = std::make_shared<APIClient>(base, false);
                              watchReplies(*client);
                              return client;
                          }});
    }

    // Waits until every request to `path` (the last path segment) the store
    // sent is answered in full and the store has handled the answer; a
    // request the handling sends on elsewhere has then begun too.
    [[nodiscard]] bool repliesArrived(const QByteArray &path)
    {
        return QTest::qWaitFor(
            [&] { return server.repliesOwed('/' + path) == 0 && !clientAwaits(path); });
    }

    // Answers every request to `path` (the last path segment) with `body`.
    void answer(const QByteArray &path, const QByteArray &body, int status = 200)
    {
        routes.insert(path, [body, status](const Request &) { return Reply::json(status, body); });
    }
    void answer(const QByteArray &path, Route route) { routes.insert(path, std::move(route)); }

    QList<Request> requestsTo(const QByteArray &path) const
    {
        QList<Request> found;
        for (const Request &request : server.requests()) {
            if (request.path.endsWith('/' + path))
                found.append(request);
        }
        return found;
    }

    // Signs in as the owner of two places and waits for the workspace with
    // the first place's open orders loaded.
    void enterWorkspace(const QByteArray &orders = R"({"items":[],"serverTime":0})")
    {
        enterWorkspace([orders](const Request &) { return Reply::json(200, orders); });
    }
    // The same with open orders answered by `orders`, as for each place.
    void enterWorkspace(Route orders)
    {
        answer("me", R"({"me":{"id":"u1","username":"owner"}})");
        answer("business-panels", panelsJson);
        answer("business-orders", std::move(orders));
        store->start();
        store->connect();
        QTRY_VERIFY(store->phase() == Store::Phase::workspace);
        QTRY_VERIFY(store->orders()->loaded());
    }

    // Lets replies already on their way arrive.
    static void settle() { QTest::qWait(60); }

    QByteArray panelsJson = R"({"items":[
        {"id":"cafe","role":"owner","revision":"r1","data":{"title":"کافه","menu_items":[
            {"id":"m1","name":"چای","price":"25000","category":"نوشیدنی","available":true},
            {"id":"m2","name":"کیک","price":950,"category":"شیرینی","available":false}]}},
        {"id":"diner","role":"staff","revision":"r9","data":{"title":"رستوران","menu_items":[]}}]})";

    HttpTestServer server;
    QList<QPointer<QNetworkAccessManager>> managers; // of every client the store made
    QHash<QByteArray, Route> routes;
    MemoryPreferences preferences;
    FakeNotifier notifier;
    FakeBadge badge;
    FakeSoundPlayer sound;
    ManualClock clock;
    MemoryAutostart autostart;
    FakeTicketPrinter ticketPrinter;
    std::unique_ptr<Store> store;

private:
    // The client's network manager owns its cookie jar, and each reply until
    // the reply is deleted, which the client does once the store has handled
    // it.
    void watchReplies(const APIClient &client)
    {
        auto *manager = qobject_cast<QNetworkAccessManager *>(client.cookieStorage()->parent());
        if (!manager)
            qFatal("the client's network manager is out of sight");
        managers.append(manager);
    }

    bool clientAwaits(const QByteArray &path) const
    {
        for (const QNetworkAccessManager *manager : managers) {
            if (!manager)
                continue;
            for (const QNetworkReply *reply : manager->findChildren<QNetworkReply *>()) {
                if (reply->url().path().toUtf8().endsWith('/' + path))
                    return true;
            }
        }
        return false;
    }
};

// A JSON order as the server sends it.
inline QByteArray orderJson(const char *id, const char *status, const char *number = "1",
                            double updated = 0)
{
    using namespace Qt::StringLiterals;
    const QJsonObject line{{u"id"_s, u"l1"_s},
                           {u"name"_s, u"a"_s},
                           {u"qty"_s, 2},
                           {u"price"_s, 400},
                           {u"lineTotal"_s, 800}};
    const QJsonObject order{{u"id"_s, QString::fromLatin1(id)},
                            {u"number"_s, QString::fromLatin1(number)},
                            {u"status"_s, QString::fromLatin1(status)},
                            {u"total"_s, 950},
                            {u"updated"_s, updated},
                            {u"items"_s, QJsonArray{line}}};
    return QJsonDocument(order).toJson(QJsonDocument::Compact);
}

inline QByteArray ordersJson(const QList<QByteArray> &orders, double serverTime = 0)
{
    QByteArray body = R"({"items":[)";
    for (qsizetype i = 0; i < orders.size(); ++i)
        body += (i ? "," : "") + orders[i];
    return body + R"(],"serverTime":)" + QByteArray::number(serverTime, 'f', 3) + "}";
}
