#pragma once

#include "session/confirmview.h"

#include <QObject>
#include <QString>
#include <QUuid>

#include <QCoroTask>

#include <functional>
#include <optional>

class Clock;

// The short message at the foot of the window and the one pending yes/no
// question, shared by every screen.
class Messages : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString toast READ toastText NOTIFY toastChanged)
    Q_PROPERTY(ConfirmView confirm READ confirmView NOTIFY confirmChanged)

public:
    // A pending yes/no question; `action` runs when the user confirms.
    struct Confirm {
        QUuid id;
        QString message;
        std::function<void()> action;
    };

    explicit Messages(Clock &clock, QObject *parent = nullptr);

    const std::optional<QString> &toast() const { return m_toast; }
    const std::optional<Confirm> &confirm() const { return m_confirm; }

    // Shows `text` for four seconds, replacing the message shown before.
    void show(const QString &text);
    // Asks `message`; `action` runs only when the user says yes.
    void ask(const QString &message, std::function<void()> action);
    // The answer to the pending question: true runs its action.
    Q_INVOKABLE void answerConfirm(bool proceed);

Q_SIGNALS:
    void toastChanged();
    void confirmChanged();

private:
    QCoro::Task<> expireToast(QString text);
    void setConfirm(std::optional<Confirm> confirm);
    QString toastText() const { return m_toast.value_or(QString()); }
    ConfirmView confirmView() const;

    Clock &m_clock;
    std::optional<QString> m_toast;
    std::optional<Confirm> m_confirm;
};
