#pragma once

#include "badge.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <optional>

// The count of waiting orders on the panel's launcher icon, sent as the
// com.canonical.Unity.LauncherEntry Update signal that KDE Plasma and the
// GNOME docks read, and offered to the tray icon as labelChanged().
class LauncherBadge final : public QObject, public Badge {
    Q_OBJECT

public:
    explicit LauncherBadge(const QDBusConnection &bus = QDBusConnection::sessionBus(),
                           QObject *parent = nullptr);

    // `label` is the count as the store writes it, in Persian digits grouped
    // by threes. The launcher shows a number, so the digits of the label (of
    // any script; separators are skipped) are read into one; a label without
    // digits hides the count on the launcher.
    void setLabel(const QString &label) override;
    void clear() override;

    // The label shown, empty when there is none.
    QString label() const { return m_label; }

    // The number written by the digits of `label`; absent without digits or
    // when it is too large.
    static std::optional<qint64> countOf(const QString &label);

Q_SIGNALS:
    void labelChanged(const QString &label);

private:
    void update(const QVariantMap &properties);
    void showLabel(const QString &label);

    QDBusConnection m_bus;
    QString m_label;
};
