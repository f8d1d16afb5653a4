#pragma once

#include "features/menu/menueditor.h"
#include "features/orders/notifications.h"
#include "features/orders/openorders.h"
#include "features/orders/orderhistory.h"
#include "features/sales/salesreport.h"
#include "features/settings/placesettings.h"
#include "features/watch/placewatches.h"
#include "models/recordlistmodel.h"
#include "records.h"
#include "session/accountview.h"
#include "session/messages.h"
#include "session/placecontext.h"
#include "session/placeview.h"
#include "session/storeservices.h"

#include <QAbstractItemModel>
#include <QList>
#include <QObject>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class QJSEngine;
class QQmlEngine;

// The session of the panel: the server address, signing in and out, the
// account's places, the chosen place and tab, and the rules that span the
// features (the unsaved-menu question on leaving, bringing the orders
// forward). Each feature of the workspace is an object of its own, reached
// through the store. Every field belongs to the main thread; server work runs
// as coroutines started on the main thread.
class Store : public QObject {
    Q_OBJECT

    Q_PROPERTY(Phase phase READ phase NOTIFY phaseChanged)
    Q_PROPERTY(QString unreachableMessage READ unreachableMessage NOTIFY phaseChanged)
    Q_PROPERTY(QString serverText READ serverText WRITE setServerText NOTIFY serverTextChanged)
    Q_PROPERTY(bool signingIn READ signingIn NOTIFY signingInChanged)
    Q_PROPERTY(AccountView me READ meView NOTIFY meChanged)
    Q_PROPERTY(QAbstractItemModel *places READ placesModel CONSTANT)
    Q_PROPERTY(PlaceView place READ placeView NOTIFY placeChanged)
    // The chosen place's row in `places`; -1 with no place chosen.
    Q_PROPERTY(int placeIndex READ placeIndex NOTIFY placeChanged)
    Q_PROPERTY(Tab tab READ tab NOTIFY tabChanged)
    // The tabs as the values of Tab, in bar order.
    Q_PROPERTY(QList<int> tabs READ tabList NOTIFY placeChanged)

    Q_PROPERTY(Messages *messages READ messages CONSTANT)
    Q_PROPERTY(OpenOrders *orders READ orders CONSTANT)
    Q_PROPERTY(OrderHistory *history READ history CONSTANT)
    Q_PROPERTY(Notifications *notifications READ notifications CONSTANT)
    Q_PROPERTY(MenuEditor *menu READ menu CONSTANT)
    Q_PROPERTY(SalesReport *sales READ sales CONSTANT)
    Q_PROPERTY(PlaceSettings *settings READ settings CONSTANT)
    Q_PROPERTY(PlaceWatches *watches READ watches CONSTANT)

public:
    enum class Phase { unreachable, loading, server, signIn, noPlaces, workspace };
    Q_ENUM(Phase)

    enum class Tab { orders, menu, sales, settings };
    Q_ENUM(Tab)

    explicit Store(StoreServices services, QObject *parent = nullptr);
    ~Store() override;

    // The instance built by main(), handed to QML as its singleton.
    static Store *create(QQmlEngine *, QJSEngine *);
    static void setInstance(Store *store);

    Phase phase() const { return m_phase; }
    QString unreachableMessage() const { return m_unreachableMessage; }
    QString serverText() const { return m_serverText; }
    void setServerText(const QString &text);
    bool signingIn() const { return m_signingIn; }
    const std::optional<Me> &me() const { return m_me; }
    const QList<Panel> &places() const { return m_places.records(); }
    const std::optional<QString> &placeID() const { return m_context.placeID(); }
    const std::optional<Panel> &place() const { return m_context.place(); }
    bool isOwner() const { return m_context.isOwner(); }
    int placeIndex() const;
    Tab tab() const { return m_tab; }
    QList<Tab> tabs() const;
    std::shared_ptr<APIClient> client() const { return m_context.client(); }

    Messages *messages() { return &m_messages; }
    OpenOrders *orders() { return &m_orders; }
    OrderHistory *history() { return &m_history; }
    Notifications *notifications() { return &m_notifications; }
    MenuEditor *menu() { return &m_menu; }
    SalesReport *sales() { return &m_sales; }
    PlaceSettings *settings() { return &m_settings; }
    PlaceWatches *watches() { return &m_watches; }
    const MenuEditor *menu() const { return &m_menu; }

    // Starts the five-second poll and the notification click handler; called
    // once at launch, before connect().
    void start();
    Q_INVOKABLE void connect();
    QCoro::Task<> boot();
    Q_INVOKABLE void retryBoot();
    Q_INVOKABLE void saveServer();
    Q_INVOKABLE void signIn(const QString &username, const QString &password);
    Q_INVOKABLE void signOut();
    // The sign-out button: while a place is watched, asks first, since no
    // new order is announced after it.
    Q_INVOKABLE void requestSignOut();
    // The window's "quit the panel": the shell's quit check, which asks only
    // with unsaved menu edits.
    Q_INVOKABLE void requestQuit();
    // Back to the address screen, from the unreachable and sign-in screens.
    Q_INVOKABLE void changeServer();
    Q_INVOKABLE void requestPlace(const QString &id);
    Q_INVOKABLE void requestTab(Store::Tab tab);
    // The open orders to the front: the orders tab without the history.
    Q_INVOKABLE void showOrders();
    // The open orders of a place of the account, chosen first if it is not
    // (asking first when menu edits would be lost).
    void showOrdersOf(const QString &placeID);
    // Runs `action` at once, or after the user agreed to lose unsaved menu edits.
    void guardDirty(std::function<void()> action);

    // Entry screens: whether a typed text is empty once spaces and tabs are trimmed.
    Q_INVOKABLE static bool blank(const QString &text);
    Q_INVOKABLE static QString tabTitle(Store::Tab tab);
    // A tab's button text; the orders tab carries the waiting count.
    Q_INVOKABLE static QString tabLabel(Store::Tab tab, int waiting);
    // The new-order banner is shown while orders wait for an answer and the
    // user is not already looking at the current orders.
    Q_INVOKABLE static bool showsNewOrderBanner(int waiting, Store::Tab tab, bool historyShown);

    // Opens or brings forward the main window; installed by the shell.
    std::function<void()> openWindow;
    // Quits the panel through the quit check; installed by the shell.
    std::function<void()> quitPanel;

Q_SIGNALS:
    void phaseChanged();
    void serverTextChanged();
    void signingInChanged();
    void meChanged();
    void placesChanged();
    void placeChanged();
    void tabChanged();

private:
    void setPhase(Phase phase, const QString &message = {});
    void setMe(const std::optional<Me> &me);
    void setPlaces(const QList<Panel> &places);
    void setTab(Tab tab);
    void leave();
    void select(const QString &id);
    void loadTab();
    // The background watches follow the session: its client, places, chosen
    // place and phase.
    void followPlaces();
    // The switcher's counts follow the waiting orders of every place.
    void refreshPlaceCounts();
    int waitingAt(const QString &placeID) const;
    void setSigningIn(bool signingIn);
    // Drops whatever a boot or sign-in for the address so far brings.
    void forgetAddress();
    QCoro::Task<> signInTask(QString username, QString password);
    AccountView meView() const { return AccountView::of(m_me); }
    PlaceView placeView() const { return PlaceView::of(place()); }
    QAbstractItemModel *placesModel() { return &m_places; }
    QList<int> tabList() const;

    StoreServices m_services;
    // Moves on with every new server address (and back to the address
    // screen), so that a boot or sign-in begun for an earlier address drops
    // its result when it lands.
    PlaceScope m_address;
    Phase m_phase = Phase::loading;
    QString m_unreachableMessage;
    QString m_serverText;
    bool m_signingIn = false;
    std::optional<Me> m_me;
    RecordListModel<Panel> m_places;
    Tab m_tab = Tab::orders;

    Messages m_messages;
    PlaceContext m_context;
    Notifications m_notifications;
    OpenOrders m_orders;
    OrderHistory m_history;
    MenuEditor m_menu;
    SalesReport m_sales;
    PlaceSettings m_settings;
    PlaceWatches m_watches;
};
