#pragma once

// An order's status as the server names it. The eight statuses the panel
// knows are read into a Kind; any other word is Kind::Other and is kept as
// it came, so that it is shown and sent back exactly as the server wrote it.

#include <QObject>
#include <QString>

QT_BEGIN_NAMESPACE
class QDebug;
QT_END_NAMESPACE

class OrderStatus {
    Q_GADGET

public:
    enum class Kind {
        Other,
        Submitted,
        Accepted,
        Preparing,
        Ready,
        Completed,
        Rejected,
        Cancelled,
        Expired,
    };
    Q_ENUM(Kind)

    OrderStatus() = default;
    // The server's word, matched exactly: "Submitted" is not "submitted".
    OrderStatus(const QString &text);
    OrderStatus(Kind kind);

    Kind kind() const { return m_kind; }
    // The word as the server wrote it, to send back unchanged.
    const QString &wire() const { return m_text; }

    bool operator==(const OrderStatus &) const = default;
    bool operator==(Kind kind) const { return m_kind == kind; }

private:
    Kind m_kind = Kind::Other;
    QString m_text;
};

// Written as the word it holds, as a QString is, for test failures and logs.
QDebug operator<<(QDebug debug, const OrderStatus &value);

Q_DECLARE_TYPEINFO(OrderStatus, Q_RELOCATABLE_TYPE);
