/*
 * Scripts a loopback server's replies and drives the fixture's store into the state a screen
 * needs. Most states take one path: reset() clears what the last one left, answer() registers
 * replies, and connectAndWait() gives the store the server's address and waits for a phase.
 * Replies must be registered after reset(), which drops all routes, and before connecting, which
 * asks for them. The waits go through waitFor(), which keeps the event loop running meanwhile.
 */
#include "screenharness.h"

#include <QAccessible>
#include <QDesktopServices>
#include <QJsonDocument>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

ScreenHarness::ScreenHarness(QObject *parent)
    : QObject(parent)
{
    renew();
    // Links are noted instead of opening a browser.
    QDesktopServices::setUrlHandler(u"http"_s, this, "openLink");
    QDesktopServices::setUrlHandler(u"https"_s, this, "openLink");
}

ScreenHarness::~ScreenHarness()
{
    QDesktopServices::unsetUrlHandler(u"http"_s);
    QDesktopServices::unsetUrlHandler(u"https"_s);
    // Members are destroyed after this body, so the store stops being the instance before
    // m_fixture frees it.
    Store::setInstance(nullptr);
}

void ScreenHarness::renew()
{
    // The old store is withdrawn before its fixture is destroyed, so the instance never points at
    // a freed store. The explicit reset of m_fixture matters too: make_unique alone would build
    // the new fixture while the old one still lived.
    Store::setInstance(nullptr);
    m_fixture.reset();
    m_fixture = std::make_unique<StoreFixture>();
    m_fixture->preferences.serverURLValue.reset();
    m_fixture->store->setServerText(QString());
    m_fixture->store->quitPanel = [this] { ++m_quitRequests; };
    Store::setInstance(m_fixture->store.get());
}

QString ScreenHarness::serverAddress() const
{
    return m_fixture->server.apiBase().toString();
}

void ScreenHarness::answer(const QString &path, const QString &body, int status, int delayMs)
{
    // Converted once and captured by value, because the handler runs for later requests, when
    // `body` may be gone.
    const QByteArray bytes = body.toUtf8();
    m_fixture->answer(path.toUtf8(), [bytes, status, delayMs](const StoreFixture::Request &) {
        return StoreFixture::Reply::json(status, bytes).after(delayMs);
    });
}

void ScreenHarness::hold(const QString &path)
{
    m_fixture->answer(path.toUtf8(),
                      [](const StoreFixture::Request &) { return StoreFixture::Reply::never(); });
}

// Counts from the last reset() or renew(), not over the harness's whole life.
int ScreenHarness::requestCount(const QString &path) const
{
    return int(m_fixture->requestsTo(path.toUtf8()).size());
}

QVariantMap ScreenHarness::lastRequest(const QString &path) const
{
    const QList<StoreFixture::Request> requests = m_fixture->requestsTo(path.toUtf8());
    return requests.isEmpty() ? QVariantMap() : requests.last().json().toVariantMap();
}

void ScreenHarness::advance(int milliseconds)
{
    m_fixture->clock.advance(std::chrono::milliseconds(milliseconds));
}

// Menu and settings screens

bool ScreenHarness::autostartOn() const
{
    return m_fixture->autostart.on;
}

void ScreenHarness::setAutostartWritable(bool writable)
{
    m_fixture->autostart.writable = writable;
}

void ScreenHarness::allowNotifications(bool allowed)
{
    m_fixture->notifier.allowed = allowed;
    store().notifications()->refresh();
    waitFor([this, allowed] { return store().notifications()->allowed() == allowed; });
}

// QDesktopServices calls this by its name, so it must stay invokable with a single QUrl.
void ScreenHarness::openLink(const QUrl &link)
{
    m_openedLinks.append(link.toString());
}

// Clears the living store instead of calling renew(), since an engine already built would keep the
// old one.
void ScreenHarness::reset()
{
    Store &store = this->store();
    // A sign-in on its way would finish on top of the next state.
    waitFor([&store] { return !store.signingIn(); });
    store.messages()->answerConfirm(false);
    store.orders()->dismissReason();
    store.changeServer();
    store.requestTab(Store::Tab::orders);
    store.setServerText(QString());
    m_fixture->preferences.placeValue.reset();
    m_fixture->routes.clear();
    m_fixture->server.forgetRequests();
    m_openedLinks.clear();
    m_quitRequests = 0;
    m_fixture->ticketPrinter.tickets.clear();
    // Lets a toast of the previous state expire.
    advance(5000);
}

bool ScreenHarness::connectAndWait(Store::Phase phase)
{
    Store &store = this->store();
    store.setServerText(serverAddress());
    store.connect();
    return waitFor([&store, phase] { return store.phase() == phase; });
}

bool ScreenHarness::showServer()
{
    reset();
    // Checked without waiting: changeServer() in reset() must already have brought the store here.
    return store().phase() == Store::Phase::server;
}

bool ScreenHarness::showSignIn()
{
    reset();
    answer(u"me"_s, u"{\"me\":null}"_s);
    return connectAndWait(Store::Phase::signIn);
}

bool ScreenHarness::showUnreachable(const QString &message)
{
    reset();
    // Built through QJsonDocument so that quotes or backslashes in `message` are escaped.
    answer(u"me"_s, QString::fromUtf8(QJsonDocument(QJsonObject{{u"error"_s, message}}).toJson()),
           500);
    return connectAndWait(Store::Phase::unreachable);
}

bool ScreenHarness::showNoPlaces()
{
    reset();
    answer(u"me"_s, u"{\"me\":{\"id\":\"u1\",\"username\":\"owner\"}}"_s);
    answer(u"business-panels"_s, u"{\"items\":[]}"_s);
    return connectAndWait(Store::Phase::noPlaces);
}

bool ScreenHarness::enterWorkspace(const QString &orders, bool staff)
{
    reset();
    QByteArray panels = m_fixture->panelsJson;
    // Swaps the roles through a placeholder. With owner and staff, the steps give swap and staff,
    // swap and owner, then staff and owner; replacing directly would leave both places with the
    // same role.
    if (staff) {
        panels.replace("\"role\":\"owner\"", "\"role\":\"swap\"");
        panels.replace("\"role\":\"staff\"", "\"role\":\"owner\"");
        panels.replace("\"role\":\"swap\"", "\"role\":\"staff\"");
    }
    answer(u"me"_s, u"{\"me\":{\"id\":\"u1\",\"username\":\"owner\"}}"_s);
    answer(u"business-panels"_s, QString::fromUtf8(panels));
    answer(u"business-orders"_s, orders.isEmpty() ? u"{\"items\":[],\"serverTime\":0}"_s : orders);
    store().start();
    Store &store = this->store();
    // The phase can be reached before the orders arrive, so they get a second wait, with its own 5
    // s, begun only if the first succeeds.
    return connectAndWait(Store::Phase::workspace) &&
           waitFor([&store] { return store.orders()->loaded(); });
}

bool ScreenHarness::editMenu()
{
    Store &store = this->store();
    store.requestTab(Store::Tab::menu);
    if (!waitFor([&store] { return !store.menu()->menu().isEmpty(); }))
        return false;
    const MenuItem &first = store.menu()->menu().first();
    store.menu()->setField(first.key.toString(), MenuEditor::Field::name, first.name + u" *"_s);
    return store.menu()->dirty();
}

QString ScreenHarness::order(const QString &id, const QString &status, const QString &number,
                             double updated)
{
    // The temporary byte arrays live until the full expression ends, so the pointers stay valid
    // throughout orderJson().
    return QString::fromUtf8(orderJson(id.toUtf8().constData(), status.toUtf8().constData(),
                                       number.toUtf8().constData(), updated));
}

QString ScreenHarness::orders(const QStringList &orders, double serverTime)
{
    QList<QByteArray> bodies;
    for (const QString &order : orders)
        bodies.append(order.toUtf8());
    return QString::fromUtf8(ordersJson(bodies, serverTime));
}

QString ScreenHarness::accessibleName(QObject *item)
{
    QAccessibleInterface *interface = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
    return interface ? interface->text(QAccessible::Name) : QString();
}

int ScreenHarness::accessibleRole(QObject *item)
{
    QAccessibleInterface *interface = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
    // -1 means no item or no interface, distinct from QAccessible::NoRole, which is 0.
    return interface ? int(interface->role()) : -1;
}

bool ScreenHarness::waitFor(const std::function<bool()> &done)
{
    // Tests `done` repeatedly while processing events, and returns early once it holds.
    return QTest::qWaitFor(done, 5000);
}
