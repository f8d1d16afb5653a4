#pragma once

// The desktop's light or dark preference: the color-scheme setting of the XDG
// desktop portal, read without blocking and followed as it changes. Where no
// portal answers, the lightness of the application palette's window colour
// decides, and palette changes are followed instead.

#include <QDBusConnection>
#include <QObject>

class QDBusVariant;

class ColorScheme : public QObject {
    Q_OBJECT

public:
    explicit ColorScheme(const QDBusConnection &bus = QDBusConnection::sessionBus(),
                         QObject *parent = nullptr);

    bool dark() const { return m_dark; }
    // Whether the portal has answered; from then on only it decides.
    bool fromPortal() const { return m_fromPortal; }

    // The portal's color-scheme value: 1 prefers dark; 0 (no preference), 2
    // (light) and anything unreadable mean light.
    static bool isDark(const QVariant &portalValue);
    // Whether the application palette's window colour is a dark one.
    static bool paletteIsDark();

Q_SIGNALS:
    void darkChanged(bool dark);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private Q_SLOTS:
    void settingChanged(const QString &group, const QString &key, const QDBusVariant &value);

private:
    void read();
    void takePortalValue(const QVariant &value);
    void setDark(bool dark);

    QDBusConnection m_bus;
    bool m_dark = false;
    bool m_fromPortal = false;
};
