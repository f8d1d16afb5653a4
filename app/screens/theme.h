#pragma once

// The palette, the type sizes and the font of every screen, as the QML
// singleton Theme of Tavrin. Each colour has a light and a dark value and
// follows `dark` live; the four accent colours come from the city edition.

#include "orderstatus.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <future>

class ColorScheme;

class Theme : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    // Writable so that tests and the screenshots can choose the appearance;
    // otherwise it follows the desktop.
    Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY darkChanged)

    Q_PROPERTY(QColor bg READ bg NOTIFY darkChanged)
    Q_PROPERTY(QColor surface READ surface NOTIFY darkChanged)
    Q_PROPERTY(QColor border READ border NOTIFY darkChanged)
    Q_PROPERTY(QColor ink READ ink NOTIFY darkChanged)
    Q_PROPERTY(QColor muted READ muted NOTIFY darkChanged)
    Q_PROPERTY(QColor success READ success NOTIFY darkChanged)
    Q_PROPERTY(QColor warning READ warning NOTIFY darkChanged)
    Q_PROPERTY(QColor danger READ danger NOTIFY darkChanged)
    Q_PROPERTY(QColor info READ info NOTIFY darkChanged)
    Q_PROPERTY(QColor accent READ accent NOTIFY darkChanged)
    Q_PROPERTY(QColor onAccent READ onAccent NOTIFY darkChanged)
    Q_PROPERTY(QColor accentText READ accentText NOTIFY darkChanged)
    Q_PROPERTY(QColor accentSoft READ accentSoft NOTIFY darkChanged)

    Q_PROPERTY(QString city READ city CONSTANT)
    Q_PROPERTY(QString cityName READ cityName CONSTANT)

    // Pixel sizes of the named text sizes.
    Q_PROPERTY(int largeTitle READ largeTitle CONSTANT)
    Q_PROPERTY(int title2 READ title2 CONSTANT)
    Q_PROPERTY(int title3 READ title3 CONSTANT)
    Q_PROPERTY(int body READ body CONSTANT)
    Q_PROPERTY(int caption READ caption CONSTANT)
    Q_PROPERTY(QString fontFamily READ fontFamily CONSTANT)

public:
    explicit Theme(QObject *parent = nullptr);

    // Registers the bundled Vazirmatn faces and makes them the application
    // font. Call once the application object exists, before any screen.
    static void installFonts();
    // Registers the bundled faces with the font database; any thread may.
    static void registerFonts();
    // The faces are being registered elsewhere: installFonts waits for
    // `registration` instead of registering them itself.
    static void awaitFonts(std::shared_future<void> registration);
    // The desktop preference every Theme created from now on follows.
    static void followColorScheme(ColorScheme *scheme);

    bool dark() const { return m_dark; }
    void setDark(bool dark);

    QColor bg() const;
    QColor surface() const;
    QColor border() const;
    QColor ink() const;
    QColor muted() const;
    QColor success() const;
    QColor warning() const;
    QColor danger() const;
    QColor info() const;
    QColor accent() const;
    QColor onAccent() const;
    QColor accentText() const;
    QColor accentSoft() const;

    // The colour of an order status in the light or dark palette. It takes
    // the appearance as an argument so that a binding, status(s, Theme.dark),
    // is evaluated again when the desktop switches.
    Q_INVOKABLE static QColor status(OrderStatus::Kind status, bool dark);

    static QString city();
    static QString cityName();
    static QString fontFamily();

    static constexpr int largeTitle() { return 26; }
    static constexpr int title2() { return 20; }
    static constexpr int title3() { return 16; }
    static constexpr int body() { return 14; }
    static constexpr int caption() { return 12; }

Q_SIGNALS:
    void darkChanged();

private:
    bool m_dark = false;
};
