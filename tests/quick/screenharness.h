#pragma once

// One store for the screens: wired to the fake desktop services and to a
// loopback server (tests/storefixture.h), and driven into the states that
// the screens show. The Quick tests reach it as the QML singleton `Harness`
// of the module Tavrin.Test; the screenshot tool calls it from C++.

#include "storefixture.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>

class ScreenHarness : public QObject {
    Q_OBJECT
    // The loopback server's base address, acceptable to the store.
    Q_PROPERTY(QString serverAddress READ serverAddress CONSTANT)

public:
    explicit ScreenHarness(QObject *parent = nullptr);
    ~ScreenHarness() override;

    // Replaces the store by a new one in the loading phase, with no answers
    // set and no address, and makes it the QML Store of every engine made
    // from now on (an engine keeps the store it first saw).
    void renew();
    StoreFixture &fixture() { return *m_fixture; }
    Store &store() { return *m_fixture->store; }
    QString serverAddress() const;

    // Answers every request whose last path segment is `path` ("me",
    // "login", "logout", "business-panels", "business-orders",
    // "order-status", …) with `body`, `delayMs` later.
    Q_INVOKABLE void answer(const QString &path, const QString &body, int status = 200,
                            int delayMs = 0);
    // Requests to `path` get no answer until the store is renewed.
    Q_INVOKABLE void hold(const QString &path);
    Q_INVOKABLE int requestCount(const QString &path) const;
    // The JSON body of the latest request to `path`; empty without one.
    Q_INVOKABLE QVariantMap lastRequest(const QString &path) const;

    // Moves the fake clock on: a toast goes after 4 s, a poll ticks every 5 s.
    Q_INVOKABLE void advance(int milliseconds);

    // Each of these first ends whatever the store was doing (question,
    // reason request, place and remembered place, tab, sign-in, answers
    // set), then brings it to a phase and waits, up to 5 s, until it is
    // there. False if it never got there.
    Q_INVOKABLE bool showServer();
    Q_INVOKABLE bool showSignIn();
    Q_INVOKABLE bool showUnreachable(const QString &message);
    Q_INVOKABLE bool showNoPlaces();
    // Signed in as the owner of "cafe" (titled "کافه", with a two-item menu)
    // and staff of "diner"; "cafe" is chosen and `orders`, a reply of
    // business-orders (see orders()), is loaded. With `staff`, the roles are
    // the other way round, so that the first place is a staff one.
    Q_INVOKABLE bool enterWorkspace(const QString &orders = {}, bool staff = false);
    // In the workspace: switches to the menu tab, waits for the menu and
    // renames its first item without saving, so that leaving asks first.
    Q_INVOKABLE bool editMenu();

    // An order and a reply of open orders as the server sends them.
    Q_INVOKABLE static QString order(const QString &id, const QString &status,
                                     const QString &number = QStringLiteral("1"),
                                     double updated = 0);
    Q_INVOKABLE static QString orders(const QStringList &orders, double serverTime = 0);

    // What assistive technology is told about an item.
    Q_INVOKABLE static QString accessibleName(QObject *item);
    Q_INVOKABLE static int accessibleRole(QObject *item);

    // Menu and settings screens
    // Makes the fake desktop allow system notifications or not, and has the
    // store read it again.
    Q_INVOKABLE void allowNotifications(bool allowed);
    // The fake desktop's autostart entry: whether it is there, and whether
    // its folder can be written.
    Q_INVOKABLE bool autostartOn() const;
    Q_INVOKABLE void setAutostartWritable(bool writable);
    // The plain text of every ticket the screens sent to the printer, oldest
    // first.
    Q_INVOKABLE QStringList printedTickets() const { return m_fixture->ticketPrinter.printed(); }
    // The web addresses the screens asked the desktop to open, oldest first.
    Q_INVOKABLE QStringList openedLinks() const { return m_openedLinks; }
    // How often the window asked the shell to quit.
    Q_INVOKABLE int quitRequests() const { return m_quitRequests; }

private Q_SLOTS:
    void openLink(const QUrl &link);

private:
    void reset();
    bool connectAndWait(Store::Phase phase);
    static bool waitFor(const std::function<bool()> &done);

    std::unique_ptr<StoreFixture> m_fixture;
    QStringList m_openedLinks;
    int m_quitRequests = 0;
};
