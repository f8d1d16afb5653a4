#pragma once

// An account's role at a place as the server names it: owner or staff, or
// none to take an account's access away. Any other word is Kind::Other and
// is kept as it came, so that nothing the server said is lost.

#include <QObject>
#include <QString>

QT_BEGIN_NAMESPACE
class QDebug;
QT_END_NAMESPACE

class PlaceRole {
    Q_GADGET

public:
    enum class Kind { Other, Owner, Staff, None };
    Q_ENUM(Kind)

    PlaceRole() = default;
    // The server's word, matched exactly: "Owner" is not "owner".
    PlaceRole(const QString &text);
    PlaceRole(Kind kind);

    Kind kind() const { return m_kind; }
    // The word as the server wrote it, to send back unchanged.
    const QString &wire() const { return m_text; }

    bool operator==(const PlaceRole &) const = default;
    bool operator==(Kind kind) const { return m_kind == kind; }

private:
    Kind m_kind = Kind::Other;
    QString m_text;
};

// Written as the word it holds, as a QString is, for test failures and logs.
QDebug operator<<(QDebug debug, const PlaceRole &value);

Q_DECLARE_TYPEINFO(PlaceRole, Q_RELOCATABLE_TYPE);
