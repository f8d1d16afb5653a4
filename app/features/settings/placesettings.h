#pragma once

#include "apiclient.h"
#include "features/settings/orderingview.h"
#include "models/recordlistmodel.h"
#include "openstate.h"
#include "records.h"

#include <QAbstractItemModel>
#include <QObject>
#include <QUrl>

#include <QCoroTask>

#include <functional>
#include <optional>

class PlaceContext;
struct PlaceCall;

// The chosen place's settings: open state, online ordering, the reply
// deadline, staff access, and the links to its public menu.
class PlaceSettings : public QObject {
    Q_OBJECT
    Q_PROPERTY(OrderingView ordering READ orderingView NOTIFY orderingChanged)
    // The reply deadline in whole minutes as the status line shows it, and
    // the value the stepper starts from (at least 1).
    Q_PROPERTY(qint64 replyMinutes READ replyMinutes NOTIFY orderingChanged)
    Q_PROPERTY(int replyStepperValue READ replyStepperValue NOTIFY orderingChanged)
    Q_PROPERTY(QAbstractItemModel *staff READ staffModel CONSTANT)
    // The public menu page and its QR code, built from the server's base
    // address; empty without a client or a place.
    Q_PROPERTY(QUrl publicMenuLink READ publicMenuLink NOTIFY linksChanged)
    Q_PROPERTY(QUrl qrLink READ qrLink NOTIFY linksChanged)

public:
    explicit PlaceSettings(PlaceContext &context, QObject *parent = nullptr);

    const std::optional<Ordering> &ordering() const { return m_ordering; }
    const QList<StaffMember> &staff() const { return m_staff.records(); }
    qint64 replyMinutes() const { return replyMinutesOf(m_ordering); }
    int replyStepperValue() const { return stepperValueOf(m_ordering); }
    static qint64 replyMinutesOf(const std::optional<Ordering> &ordering);
    static int stepperValueOf(const std::optional<Ordering> &ordering);
    QUrl publicMenuLink() const;
    QUrl qrLink() const;

    Q_INVOKABLE void load();
    // Open or closed for a while, or by the opening hours again; a forced
    // state holds for two hours.
    Q_INVOKABLE void setOpen(OpenState::Kind state) { setOpen(OpenState(state)); }
    void setOpen(const OpenState &state);
    Q_INVOKABLE void setOrdering(bool enabled);
    Q_INVOKABLE void setReply(int minutes);
    Q_INVOKABLE void setStaff(const QString &username, PlaceRole::Kind role)
    {
        setStaff(username, PlaceRole(role));
    }
    void setStaff(const QString &username, const PlaceRole &role);
    // Takes the account's access away once the user has said yes to it.
    Q_INVOKABLE void removeStaff(const QString &username);

    // The place was left.
    void clear();

Q_SIGNALS:
    void orderingChanged();
    void staffChanged();
    void linksChanged();

private:
    using Change = std::function<QCoro::Task<APIResult<void>>(PlaceCall)>;
    // Sends a change, then confirms it and reads the settings again.
    void change(const QString &confirmation, Change send);
    void setOrderingValue(const std::optional<Ordering> &ordering);
    void setStaffList(const QList<StaffMember> &staff);
    OrderingView orderingView() const { return OrderingView::of(m_ordering); }
    QAbstractItemModel *staffModel() { return &m_staff; }
    QUrl publicLink(const QString &path) const;

    PlaceContext &m_context;
    std::optional<Ordering> m_ordering;
    RecordListModel<StaffMember> m_staff;
};
