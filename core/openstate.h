#pragma once

// The open state a place is told to take: open or closed for a while, or
// by its opening hours again. Any other word is Kind::Other and is sent as
// it was given.

#include <QObject>
#include <QString>

QT_BEGIN_NAMESPACE
class QDebug;
QT_END_NAMESPACE

class OpenState {
    Q_GADGET

public:
    enum class Kind { Other, Open, Closed, Schedule };
    Q_ENUM(Kind)

    OpenState() = default;
    OpenState(const QString &text);
    OpenState(Kind kind);

    Kind kind() const { return m_kind; }
    // The word the server takes.
    const QString &wire() const { return m_text; }

    bool operator==(const OpenState &) const = default;
    bool operator==(Kind kind) const { return m_kind == kind; }

private:
    Kind m_kind = Kind::Other;
    QString m_text;
};

// Written as the word it holds, as a QString is, for test failures and logs.
QDebug operator<<(QDebug debug, const OpenState &value);

Q_DECLARE_TYPEINFO(OpenState, Q_RELOCATABLE_TYPE);
