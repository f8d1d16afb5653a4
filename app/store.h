#pragma once

#include "apiclient.h"
#include "models/menugroupsmodel.h"
#include "models/recordlistmodel.h"
#include "orderflow.h"
#include "orderwatch.h"
#include "placescope.h"
#include "records.h"
#include "storeviews.h"

#include <QAbstractItemModel>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QUrl>
#include <QUuid>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class Badge;
class Clock;
class Notifier;
class Preferences;
class QJSEngine;
class QQmlEngine;
class SoundPlayer;

// What the store needs from the desktop, handed in by whoever builds it.
struct StoreServices {
    Preferences &preferences;
    Notifier &notifier;
    Badge &badge;
    SoundPlayer &sound;
    Clock &clock;
    // Builds the server client for a base address; by default one that keeps
    // the sign-in in the shared persistent cookie store.
    std::function<std::shared_ptr<APIClient>(const QUrl &)> makeClient;
};

// The one state object of the panel. Screens read its properties and call
// its operations; every field belongs to the main thread. Server work runs as
// coroutines started on the main thread, and every result is checked against
// the place generation before it changes anything.
class Store : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(Phase phase READ phase NOTIFY phaseChanged)
    Q_PROPERTY(QString unreachableMessage READ unreachableMessage NOTIFY phaseChanged)
    Q_PROPERTY(QString serverText READ serverText WRITE setServerText NOTIFY serverTextChanged)
    Q_PROPERTY(AccountView me READ meView NOTIFY meChanged)
    Q_PROPERTY(QAbstractItemModel *places READ placesModel CONSTANT)
    Q_PROPERTY(QString placeID READ placeIDText NOTIFY placeChanged)
    Q_PROPERTY(PlaceView place READ placeView NOTIFY placeChanged)
    Q_PROPERTY(bool isOwner READ isOwner NOTIFY placeChanged)
    Q_PROPERTY(Tab tab READ tab NOTIFY tabChanged)
    Q_PROPERTY(QList<int> tabs READ tabList NOTIFY placeChanged)
    Q_PROPERTY(QString toast READ toastText NOTIFY toastChanged)
    Q_PROPERTY(ConfirmView confirm READ confirmView NOTIFY confirmChanged)
    Q_PROPERTY(ReasonRequestView reasonRequest READ reasonRequestView NOTIFY reasonRequestChanged)
    Q_PROPERTY(bool signingIn READ signingIn NOTIFY signingInChanged)
    Q_PROPERTY(QAbstractItemModel *active READ activeModel CONSTANT)
    Q_PROPERTY(int waiting READ waiting NOTIFY activeChanged)
    Q_PROPERTY(QAbstractItemModel *history READ historyModel CONSTANT)
    Q_PROPERTY(bool historyShown READ historyShown NOTIFY historyChanged)
    Q_PROPERTY(bool historyMore READ historyMore NOTIFY historyChanged)
    Q_PROPERTY(QStringList busy READ busyList NOTIFY busyChanged)
    Q_PROPERTY(double skew READ skew NOTIFY skewChanged)
    Q_PROPERTY(bool offline READ offline NOTIFY offlineChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY loadedChanged)
    Q_PROPERTY(bool sound READ sound WRITE setSound NOTIFY soundChanged)
    Q_PROPERTY(
        bool notificationsAllowed READ notificationsAllowed NOTIFY notificationsAllowedChanged)
    Q_PROPERTY(QAbstractItemModel *menu READ menuModel CONSTANT)
    Q_PROPERTY(bool menuDirty READ menuDirty NOTIFY menuChanged)
    Q_PROPERTY(bool savingMenu READ savingMenu NOTIFY savingMenuChanged)
    Q_PROPERTY(SalesSummaryView sales READ salesView NOTIFY salesChanged)
    Q_PROPERTY(QAbstractItemModel *salesDays READ salesDaysModel CONSTANT)
    Q_PROPERTY(QAbstractItemModel *salesTopItems READ salesTopItemsModel CONSTANT)
    Q_PROPERTY(QAbstractItemModel *salesOrders READ salesOrdersModel CONSTANT)
    Q_PROPERTY(
        QDateTime salesFrom READ salesFromTime WRITE setSalesFromTime NOTIFY salesFromChanged)
    Q_PROPERTY(QDateTime salesTo READ salesToTime WRITE setSalesToTime NOTIFY salesToChanged)
    Q_PROPERTY(OrderingView ordering READ orderingView NOTIFY orderingChanged)
    Q_PROPERTY(QAbstractItemModel *staff READ staffModel CONSTANT)
    // Menu, sales and settings screens
    Q_PROPERTY(QAbstractItemModel *menuGroups READ menuGroupsModel CONSTANT)
    Q_PROPERTY(QStringList menuCategories READ menuCategories NOTIFY menuChanged)
    Q_PROPERTY(QUrl publicMenuLink READ publicMenuLink NOTIFY placeChanged)
    Q_PROPERTY(QUrl qrLink READ qrLink NOTIFY placeChanged)
    Q_PROPERTY(qint64 replyMinutes READ replyMinutes NOTIFY orderingChanged)
    Q_PROPERTY(int replyStepperValue READ replyStepperValue NOTIFY orderingChanged)
    // Workspace frame
    Q_PROPERTY(QString placeRoleName READ placeRoleName NOTIFY placeChanged)
    Q_PROPERTY(QVariantList placeChoices READ placeChoices NOTIFY placesChanged)
    Q_PROPERTY(int placeIndex READ placeIndex NOTIFY placeChanged)
    Q_PROPERTY(QString newOrderBanner READ newOrderBanner NOTIFY activeChanged)

public:
    enum class Phase { unreachable, loading, server, signIn, noPlaces, workspace };
    Q_ENUM(Phase)

    enum class Tab { orders, menu, sales, settings };
    Q_ENUM(Tab)

    // A pending yes/no question; `action` runs when the user confirms.
    struct Confirm {
        QUuid id;
        QString message;
        std::function<void()> action;
    };

    // A pending request for the reason of a rejection or cancellation.
    struct ReasonRequest {
        QUuid id;
        Order order;
        OrderFlow::Action action;
    };

    explicit Store(StoreServices services, QObject *parent = nullptr);
    ~Store() override;

    // The instance built by main(), handed to QML as its singleton.
    static Store *create(QQmlEngine *, QJSEngine *);
    static void setInstance(Store *store);

    static QString tabRawValue(Tab tab);
    Q_INVOKABLE static QString tabTitle(Tab tab);

    // Sign-in and phases.
    Phase phase() const { return m_phase; }
    QString unreachableMessage() const { return m_unreachableMessage; }
    QString serverText() const { return m_serverText; }
    void setServerText(const QString &text);
    const std::optional<Me> &me() const { return m_me; }
    const QList<Panel> &places() const { return m_places.records(); }
    const std::optional<QString> &placeID() const { return m_placeID; }
    std::optional<Panel> place() const;
    bool isOwner() const;
    Tab tab() const { return m_tab; }
    QList<Tab> tabs() const;
    const std::optional<QString> &toast() const { return m_toast; }
    const std::optional<Confirm> &confirm() const { return m_confirm; }
    const std::optional<ReasonRequest> &reasonRequest() const { return m_reasonRequest; }
    bool signingIn() const { return m_signingIn; }
    std::shared_ptr<APIClient> client() const { return m_client; }

    Q_INVOKABLE void connect();
    QCoro::Task<> boot();
    Q_INVOKABLE void retryBoot();
    Q_INVOKABLE void saveServer();
    Q_INVOKABLE void signIn(const QString &username, const QString &password);
    Q_INVOKABLE void signOut();
    Q_INVOKABLE void requestPlace(const QString &id);
    Q_INVOKABLE void requestTab(Store::Tab tab);
    // Back to the address screen, from the unreachable and sign-in screens.
    Q_INVOKABLE void changeServer();
    // Entry screens: whether a typed text is empty once spaces and tabs are trimmed.
    Q_INVOKABLE static bool blank(const QString &text);

    // Tasks, messages and confirmations.
    void show(const QString &text);
    // Tells the user when the last change of a setting could not be saved.
    void reportUnsavedPreferences();
    void guardDirty(std::function<void()> action);
    // The answer to the pending question: true runs its action.
    Q_INVOKABLE void answerConfirm(bool proceed);

    // Orders.
    const QList<Order> &active() const { return m_active.records(); }
    int waiting() const;
    const std::optional<QList<Order>> &history() const { return m_history; }
    bool historyMore() const { return m_historyMore; }
    const QSet<QString> &busy() const { return m_busy; }
    double skew() const { return m_skew; }
    bool offline() const { return m_offline; }
    bool loaded() const { return m_loaded; }
    bool sound() const { return m_sound; }
    void setSound(bool on);
    // The orders screen's sound button: flips the setting and plays the
    // new-order sound once when it is turned on.
    Q_INVOKABLE void toggleSound();
    bool notificationsAllowed() const { return m_notificationsAllowed; }

    // Starts the five-second poll and the notification click handler; called
    // once at launch, before connect().
    void start();
    QCoro::Task<> poll();
    // The second half of a poll: applies a current reply of open orders.
    void applyPoll(const OrdersReply &reply);
    Q_INVOKABLE void showOrders();
    void act(const Order &order, const OrderFlow::Action &action);
    // An order card's answer button: the card's own order (its `record`
    // role, whichever list it shows) and the target status.
    Q_INVOKABLE void act(const Order &order, const QString &status);
    // The same for an open order, by its id.
    void act(const QString &orderID, const QString &status);
    void send(const Order &order, const QString &status, const std::optional<QString> &reason);
    // The reason sheet's answer; an empty reason does nothing.
    Q_INVOKABLE void sendReason(const QString &reason);
    Q_INVOKABLE void dismissReason();
    Q_INVOKABLE void toggleHistory();
    Q_INVOKABLE void loadMoreHistory();
    void announce(const OrderWatch::Notice &notice, const QList<Order> &waiting);
    // Reads again whether notifications are allowed (the window became active).
    Q_INVOKABLE void refreshNotifications();
    // Seconds left to answer a waiting order, on the server's clock.
    Q_INVOKABLE qint64 secondsLeft(const QString &orderID) const;

    // Menu.
    const QList<MenuItem> &menu() const { return m_menu.records(); }
    const QList<MenuItem> &savedMenu() const { return m_savedMenu; }
    const QString &revision() const { return m_revision; }
    bool menuDirty() const { return menu() != m_savedMenu; }
    // A save is on its way; another one waits until it has landed.
    bool savingMenu() const { return m_savingMenu; }
    Q_INVOKABLE void loadMenu();
    Q_INVOKABLE void reloadMenu();
    enum class Field { name, price };
    Q_ENUM(Field)
    Q_INVOKABLE QString field(const QString &key, Store::Field which) const;
    Q_INVOKABLE void setField(const QString &key, Store::Field which, const QString &text);
    Q_INVOKABLE bool add(const QString &name, const QString &price, const QString &category);
    Q_INVOKABLE void remove(const QString &key);
    Q_INVOKABLE void saveMenu();
    Q_INVOKABLE void setAvailable(const QString &key, bool available);

    // Sales.
    const std::optional<Sales> &sales() const { return m_sales; }
    double salesFrom() const { return m_salesFrom; }
    double salesTo() const { return m_salesTo; }
    void setSalesFrom(double instant);
    void setSalesTo(double instant);
    Q_INVOKABLE void loadSales(const QString &from, const QString &to);
    Q_INVOKABLE void showSalesToday();
    Q_INVOKABLE void showSalesThisWeek();
    Q_INVOKABLE void showSalesRange();

    // Settings.
    const std::optional<Ordering> &ordering() const { return m_ordering; }
    const QList<StaffMember> &staff() const { return m_staff.records(); }
    Q_INVOKABLE void loadSettings();
    Q_INVOKABLE void setOpen(const QString &value);
    Q_INVOKABLE void setOrdering(bool enabled);
    Q_INVOKABLE void setReply(int minutes);
    Q_INVOKABLE void setStaff(const QString &username, const QString &role);

    // Workspace frame
    // How a place's role is shown: owner, staff, or anyone else.
    Q_INVOKABLE static QString roleName(const QString &role);
    QString placeRoleName() const;
    // The place switcher's items, {id, text} with the text "title — role name".
    QVariantList placeChoices() const;
    // The chosen place's row in `places`; -1 with no place chosen.
    int placeIndex() const;
    // The new-order banner is shown while orders wait for an answer and the
    // user is not already looking at the current orders.
    Q_INVOKABLE static bool showsNewOrderBanner(int waiting, Store::Tab tab, bool historyShown);
    QString newOrderBanner() const;
    // A tab's button text; the orders tab carries the waiting count.
    Q_INVOKABLE static QString tabLabel(Store::Tab tab, int waiting);
    // The reply countdown of an order card at this moment. Shown only for a
    // waiting order, urgent from the last minute on.
    Q_INVOKABLE CountdownView countdown(const QString &status, double replyBy) const;
    // A reason for the customer is at most this many user-perceived characters.
    static constexpr int reasonLimit = 200;
    Q_INVOKABLE static QString limitReason(const QString &reason);
    Q_INVOKABLE static bool canSendReason(const QString &reason);

    // Menu, sales and settings screens.
    QStringList menuCategories() const;
    // The public menu page and its QR code for the chosen place, built from
    // the server's base address; empty without a client or a place.
    QUrl publicMenuLink() const;
    QUrl qrLink() const;
    // The reply deadline in whole minutes as the status line shows it, and
    // the value the stepper starts from (at least 1).
    qint64 replyMinutes() const;
    int replyStepperValue() const;
    // The width in points of a day's bar in the sales report.
    Q_INVOKABLE double dayBarWidth(double value) const;

    // Opens or brings forward the main window; installed by the shell.
    std::function<void()> openWindow;

Q_SIGNALS:
    void phaseChanged();
    void serverTextChanged();
    void meChanged();
    void placesChanged();
    void placeChanged();
    void tabChanged();
    void toastChanged();
    void confirmChanged();
    void reasonRequestChanged();
    void signingInChanged();
    void activeChanged();
    void historyChanged();
    void busyChanged();
    void skewChanged();
    void offlineChanged();
    void loadedChanged();
    void soundChanged();
    void notificationsAllowedChanged();
    void menuChanged();
    void savingMenuChanged();
    void salesChanged();
    void salesFromChanged();
    void salesToChanged();
    void orderingChanged();
    void staffChanged();

private:
    // A piece of server work for the current place: it gets the client, the
    // place id and a test telling whether its result is still wanted, and
    // ends with nothing or with the error to report.
    using Work = std::function<QCoro::Task<std::optional<APIError>>(
        std::shared_ptr<APIClient>, QString, std::function<bool()>)>;

    // Phases and places.
    static std::optional<Panel> findPlace(const QList<Panel> &places, const QString &id);
    struct ListedPlace {
        QList<Panel> places;
        Panel chosen;
    };
    // The account's places as the server lists them now, with the chosen one.
    // Nothing when the answer is no longer wanted, or when the chosen place
    // is not listed any more: then the sign-in check runs instead.
    QCoro::Task<APIResult<std::optional<ListedPlace>>>
    listChosenPlace(std::shared_ptr<APIClient> client, QString placeID,
                    std::function<bool()> isCurrent);
    void setPhase(Phase phase, const QString &message = {});
    void setMe(const std::optional<Me> &me);
    void setPlaces(const QList<Panel> &places);
    void setTab(Tab tab);
    void leave();
    void select(const QString &id);
    void loadTab();
    QCoro::Task<> signInTask(QString username, QString password);
    QCoro::Task<> requestNotifications();

    // Tasks.
    void run(Work work);
    QCoro::Task<> runTask(Work work);
    void report(const APIError &error, qint64 generation);
    QCoro::Task<> expireToast(QString text);
    void setConfirm(std::optional<Confirm> confirm);
    std::function<bool()> currentTest(qint64 generation) const;

    // Orders.
    void setActive(const QList<Order> &orders);
    void setHistory(const std::optional<QList<Order>> &history, bool more);
    void setBusy(const QString &orderID, bool busy);
    void setOffline(bool offline);
    void setLoaded(bool loaded);
    void setSkew(double skew);
    void setNotificationsAllowed(bool allowed);
    void showBadge(qsizetype waiting);
    QCoro::Task<> sendTask(Order order, QString status, std::optional<QString> reason);
    void loadHistory(std::optional<double> before);
    std::optional<Order> findOrder(const QString &orderID) const;

    // Menu.
    void setMenu(const QList<MenuItem> &menu);
    void setSavedMenu(const QList<MenuItem> &menu, const QString &revision);
    void setSavingMenu(bool saving);

    // Sales.
    void setSales(const std::optional<Sales> &sales);

    // Settings.
    void setOrderingValue(const std::optional<Ordering> &ordering);
    void setStaffList(const QList<StaffMember> &staff);
    void setting(const QString &confirmation, Work work);

    // Properties for QML.
    QString placeIDText() const { return m_placeID.value_or(QString()); }
    AccountView meView() const { return AccountView::of(m_me); }
    PlaceView placeView() const { return PlaceView::of(place()); }
    // The tabs as the values of Tab, in bar order.
    QList<int> tabList() const;
    QString toastText() const { return m_toast.value_or(QString()); }
    ConfirmView confirmView() const;
    ReasonRequestView reasonRequestView() const;
    QAbstractItemModel *placesModel() { return &m_places; }
    QAbstractItemModel *activeModel() { return &m_active; }
    QAbstractItemModel *historyModel() { return &m_historyModel; }
    bool historyShown() const { return m_history.has_value(); }
    QStringList busyList() const { return {m_busy.cbegin(), m_busy.cend()}; }
    QAbstractItemModel *menuModel() { return &m_menu; }
    SalesSummaryView salesView() const { return SalesSummaryView::of(m_sales); }
    QAbstractItemModel *salesDaysModel() { return &m_salesDays; }
    QAbstractItemModel *salesTopItemsModel() { return &m_salesTopItems; }
    QAbstractItemModel *salesOrdersModel() { return &m_salesOrders; }
    QDateTime salesFromTime() const;
    QDateTime salesToTime() const;
    void setSalesFromTime(const QDateTime &time);
    void setSalesToTime(const QDateTime &time);
    OrderingView orderingView() const { return OrderingView::of(m_ordering); }
    QAbstractItemModel *staffModel() { return &m_staff; }
    QAbstractItemModel *menuGroupsModel() { return &m_menuGroups; }
    QUrl publicLink(const QString &path) const;

    StoreServices m_services;

    Phase m_phase = Phase::loading;
    QString m_unreachableMessage;
    QString m_serverText;
    std::optional<Me> m_me;
    RecordListModel<Panel> m_places;
    std::optional<QString> m_placeID;
    Tab m_tab = Tab::orders;
    std::optional<QString> m_toast;
    std::optional<Confirm> m_confirm;
    std::optional<ReasonRequest> m_reasonRequest;
    bool m_signingIn = false;

    RecordListModel<Order> m_active;
    std::optional<QList<Order>> m_history;
    RecordListModel<Order> m_historyModel;
    bool m_historyMore = false;
    QSet<QString> m_busy;
    double m_skew = 0;
    bool m_offline = false;
    bool m_loaded = false;
    bool m_sound = false;
    bool m_notificationsAllowed = false;

    RecordListModel<MenuItem> m_menu;
    MenuGroupsModel m_menuGroups;
    QList<MenuItem> m_savedMenu;
    QString m_revision;
    bool m_savingMenu = false;

    std::optional<Sales> m_sales;
    RecordListModel<Sales::Day> m_salesDays;
    RecordListModel<Sales::TopItem> m_salesTopItems;
    RecordListModel<Order> m_salesOrders;
    double m_salesFrom = 0;
    double m_salesTo = 0;

    std::optional<Ordering> m_ordering;
    RecordListModel<StaffMember> m_staff;

    std::shared_ptr<APIClient> m_client;
    PlaceScope m_scope;
    PlaceScope m_actions;
    OrderWatch m_watch;
    bool m_polling = false;
    bool m_started = false;
};
