#pragma once

#include <QObject>

#include <functional>

class Notifier;
class Preferences;
class QWindow;

// Closing the window leaves the panel running, which nothing on screen shows
// on a desktop without a tray. The first time the window is closed while a
// place is watched, a notification says so and tells how to quit; never again
// after that.
class BackgroundNotice : public QObject {
    Q_OBJECT

public:
    BackgroundNotice(QWindow &window, Preferences &preferences, Notifier &notifier,
                     std::function<bool()> watching, QObject *parent = nullptr);

    static QString title();
    static QString body();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void windowClosed();

    QWindow &m_window;
    Preferences &m_preferences;
    Notifier &m_notifier;
    std::function<bool()> m_watching;
};
